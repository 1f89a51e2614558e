/*
 * Registers the light component; its data and behaviour are in the header.
 */
#include "engine/render/Light.h"

namespace engine {
DS_REGISTER_COMPONENT(Light);
}
