/*
 * Copies a vehicle's record into whichever widgets the panel has, then sets the lock marks unless
 * the tagged garage object says otherwise. GarageController calls SetDetails for its panels
 * whenever it refreshes the shown vehicle, and a button reaches the same code through the linked
 * vehicle. Nothing is cached, so a changed record shows only after SetDetails has run again.
 */
#include "game/frontend/GarageCarDetailController.h"

#include "engine/core/Text.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "game/frontend/GarageController.h"
#include "game/vehicle/CarDetailController.h"

namespace game {

namespace {

void SetText(const engine::Ref<engine::TextLabel>& label, const std::string& text) {
    if (label) label->text = text;
}

void SetSlider(const engine::Ref<engine::Slider>& slider, float value) {
    if (slider) slider->SetValue(value);
}

}  // namespace

void GarageCarDetailController::SetDetails(CarDetailController* details) {
    // Without a record the panel keeps the texts and marks it had.
    if (!details) return;
    SetText(titleTextPro, details->Marca);
    SetText(titleTextPro2, details->Marca);
    SetText(rank, engine::text::Real(details->rank));
    SetText(gearbox, details->gearbox);
    // Here engine is the label. Before :: the same word still means the namespace, because that
    // lookup skips data members.
    SetText(engine, details->engine);
    SetSlider(accelerationSlider, details->Acceleration);
    SetSlider(handlingSlider, details->Handling);
    SetSlider(brakingSlider, details->Braking);

    // In the garage every vehicle on display can be bought, so the lock marks stay as they are.
    engine::SceneObject* holder = GetWorld().FindWithTag("GarageController");
    // A missing holder, or one without the component, counts as being outside the garage.
    auto* garage = holder ? holder->GetComponent<GarageController>() : nullptr;
    if (garage && garage->isGarage) return;
    for (const auto& o : lockedObjects)
        if (o) o->SetActive(details->isLocked);
    for (const auto& o : unlockedObjects)
        if (o) o->SetActive(!details->isLocked);
}

void GarageCarDetailController::Describe(engine::Description<GarageCarDetailController>& d) {
    using G = GarageCarDetailController;
    d.Field("titleTextPro", &G::titleTextPro)
        .Field("titleTextPro2", &G::titleTextPro2)
        .Field("rank", &G::rank)
        .Field("gearbox", &G::gearbox)
        .Field("engine", &G::engine)
        .Field("accelerationSlider", &G::accelerationSlider)
        .Field("handlingSlider", &G::handlingSlider)
        .Field("brakingSlider", &G::brakingSlider)
        .Field("lockedObjects", &G::lockedObjects)
        .Field("unlockedObjects", &G::unlockedObjects)
        .Field("carDetails", &G::carDetails)
        .Operation("SetDetails", &G::SetDetailsOfLinkedVehicle);
}

DS_REGISTER_COMPONENT(GarageCarDetailController);

}  // namespace game
