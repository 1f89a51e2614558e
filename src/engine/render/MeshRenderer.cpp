/*
 * Registers the mesh renderer component; its fields are in the header.
 */
#include "engine/render/MeshRenderer.h"

namespace engine {
DS_REGISTER_COMPONENT(MeshRenderer);
}
