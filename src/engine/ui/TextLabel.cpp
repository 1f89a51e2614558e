/*
 * Registers TextLabel as a component; its data is in the header.
 */
#include "engine/ui/TextLabel.h"

namespace engine {
DS_REGISTER_COMPONENT(TextLabel);
}
