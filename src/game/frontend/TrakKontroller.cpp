#include "game/frontend/TrakKontroller.h"

namespace game {

void TrakKontroller::SetDetails() {}

void TrakKontroller::Describe(engine::Description<TrakKontroller>& d) {
    d.Field("rakeTrakId", &TrakKontroller::rakeTrakId).Operation("SetDetails", &TrakKontroller::SetDetails);
}

DS_REGISTER_COMPONENT(TrakKontroller);

}  // namespace game
