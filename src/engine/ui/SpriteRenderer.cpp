/*
 * Registers SpriteRenderer as a component; its data is in the header.
 */
#include "engine/ui/SpriteRenderer.h"

namespace engine {
DS_REGISTER_COMPONENT(SpriteRenderer);
}
