/*
 * Registers Image as a component; its behaviour is in the header.
 */
#include "engine/ui/Image.h"

namespace engine {
DS_REGISTER_COMPONENT(Image);
}
