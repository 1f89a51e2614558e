/*
 * Registers the zone component, whose fields are described in its header.
 */
#include "game/vehicle/InteractionObjController.h"

namespace game {

DS_REGISTER_COMPONENT(InteractionObjController);

}  // namespace game
