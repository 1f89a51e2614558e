#pragma once
// The package's on-screen dashboard with the game's sport mode: more torque and later shifts.
#include "vehiclekit/view/Dashboard.h"

namespace game {

class GameDashboard : public vehiclekit::Dashboard {
public:
    bool isSport = false;

    // Toggles sport mode on the player's vehicle.
    void EnableSport();
    bool GetDrivingMode() const { return isSport; }

    static void Describe(engine::Description<GameDashboard>& d) {
        DescribeDashboard(d);
        d.Field("isSport", &GameDashboard::isSport)
            .Operation("EnableSport", &GameDashboard::EnableSport);
    }
};

}  // namespace game
