/*
 * Builds a speed text from a template and writes it to a label; Refresh records the unit it used,
 * and PerFrame rebuilds the text only when the setting no longer matches that record.
 */
#include "game/frontend/SpeedTextController.h"

#include "engine/core/Text.h"
#include "engine/scene/World.h"
#include "vehiclekit/setup/VehicleSettings.h"

namespace game {

namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search resumes past the inserted text, so a replacement is not scanned again. `from`
    // must not be empty, or the loop would never end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

std::string SpeedTextController::Format(const std::string& format, float kmh, bool mph) {
    std::string out = format;
    ReplaceAll(out, "{speed}", engine::text::Rounded(mph ? kmh * vehiclekit::kMphPerKmh : kmh));
    ReplaceAll(out, "{unit}", mph ? "mph" : "km/h");
    return out;
}

void SpeedTextController::Refresh() {
    const bool mph =
        vehiclekit::VehicleSettings::Of(GetWorld()).Unit() == vehiclekit::SpeedUnit::MPH;
    shownUnit_ = mph;
    engine::TextLabel* target = label ? label.Get() : GetComponent<engine::TextLabel>();
    if (target) target->SetText(Format(format, speed, mph));
}

void SpeedTextController::PerFrame() {
    const bool mph =
        vehiclekit::VehicleSettings::Of(GetWorld()).Unit() == vehiclekit::SpeedUnit::MPH;
    // Only the unit is watched: after changing `speed` or `format`, the caller must call Refresh.
    if (int(mph) != shownUnit_) Refresh();
}

void SpeedTextController::Describe(engine::Description<SpeedTextController>& d) {
    d.Field("format", &SpeedTextController::format)
        .Field("speed", &SpeedTextController::speed)
        .Field("label", &SpeedTextController::label)
        .Operation("Refresh", &SpeedTextController::Refresh);
}

DS_REGISTER_COMPONENT(SpeedTextController);

}  // namespace game
