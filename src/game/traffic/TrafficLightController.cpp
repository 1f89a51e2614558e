/*
 * Toggles pass, matches the lamps to it and tells its position to hold or release cars.
 */
#include "game/traffic/TrafficLightController.h"

#include "game/traffic/TrafficPositionController.h"

namespace game {

void TrafficLightController::FirstFrame() {
    SetTraficPositionStatus();
}

void TrafficLightController::SetTraficPositionStatus() {
    // Flipped first, as the lamps and the position follow the new value.
    pass = !pass;
    if (green) green->SetActive(pass);
    if (red) red->SetActive(!pass);
    if (tpc) {
        // Red also forbids movement, which stops a car already in the position at once instead of
        // letting it crawl on.
        if (pass)
            tpc->DecelerateCar(false, true);
        else
            tpc->DecelerateCar(true, false);
    }
}

void TrafficLightController::Describe(engine::Description<TrafficLightController>& d) {
    d.Field("tpc", &TrafficLightController::tpc)
        .Field("pass", &TrafficLightController::pass)
        .Field("green", &TrafficLightController::green)
        .Field("red", &TrafficLightController::red)
        .Operation("SetTraficPositionStatus", &TrafficLightController::SetTraficPositionStatus);
}

DS_REGISTER_COMPONENT(TrafficLightController);

}  // namespace game
