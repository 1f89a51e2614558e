/*
 * Carries the vehicle controller's flags over to what the player sees, and runs the taxi fare.
 * Every frame the brake, beam and indicator flags are compared with or written to lamp objects,
 * in-car icons and the body material. Brake lights and beams share that material: the first writes
 * its emission colour, the second its emission map and keyword, and both need the renderer found
 * in FirstFrame. The fare is separate: StartFare or StartFlatFare opens it, RunFareMeter counts it
 * while isCursaTaxiStarted is set, and EndFare closes it but keeps the amount.
 */
#include "game/vehicle/CarDetailController.h"

#include "engine/core/Text.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/SpriteRenderer.h"
#include "engine/ui/TextLabel.h"
#include "game/core/GameManager.h"

namespace game {

namespace {

using engine::Color;
using ObjectList = std::vector<engine::Ref<engine::SceneObject>>;

// The brake lights write the colour, the beam switch the map and the keyword, all on the same body
// material.
constexpr const char* kEmissionColor = "_EmissionColor";
constexpr const char* kEmissionMap = "_EmissionMap";
constexpr const char* kEmissionKeyword = "_EMISSION";

// Empty slots in a list are skipped, and an empty list does nothing.
void SetAllActive(const ObjectList& list, bool active) {
    for (const auto& o : list)
        if (o) o->SetActive(active);
}

// The first object of a list tells the state of the whole list.
bool FirstActive(const ObjectList& list) {
    // The list must not be empty, since front() on an empty vector is undefined; callers test that
    // first. A null first entry reads as off.
    return list.front() && list.front()->ActiveSelf();
}

void Paint(const engine::Ref<engine::SpriteRenderer>& icon, Color c) {
    if (icon) icon->color = c;
}

}  // namespace

void CarDetailController::FirstFrame() {
    renderer = carGo ? carGo->GetComponent<engine::MeshRenderer>() : nullptr;
    // Without a renderer, PerFrame skips brake lights and beams, while the indicators and the fare
    // meter go on working.
    if (!renderer)
        GetWorld().GetLog().Write("CarDetailController on " + Object().Path() +
                                  ": carGo carries no renderer, so the lights stay as they are");
    if (incomeCeasTaxi) incomeCeasTaxi->SetText(FareText());
}

void CarDetailController::PerFrame() {
    // Without a vehicle controller on the same object the lights are left alone, but the fare
    // below still counts.
    if (auto* car = Object().GetComponent<vehiclekit::VehicleController>()) {
        if (renderer) {
            UpdateBrakeLights(*car);
            UpdateBeams(*car);
        }
        UpdateIndicators(*car);
    }
    if (isCursaTaxiStarted) RunFareMeter();
}

// Counts the fare every game step but rewrites the label only every five seconds. With a booster
// of 1 a step adds 0.275 to 0.485, so reaching the cap takes roughly 2,400 to 4,300 steps.
void CarDetailController::RunFareMeter() {
    // One increment a game step, tested before adding, so the fare can end one increment
    // above the cap.
    for (int i = 0; i < GetWorld().GetTime().gameSteps; ++i)
        if (cursaIncome < 1180)
            cursaIncome += GetWorld().GetRandom().Range(0.275f, 0.485f) * TaxiBoosterIncome;
    // One refresh is pending at a time; without this test every frame would queue another. With no
    // GameManager the amount still grows, and the label catches up in EndFare.
    if (isWaitingIncome || !GameManager::instance) return;
    isWaitingIncome = true;
    engine::Ref<CarDetailController> self = this;
    // The callback does not ask whether the fare still runs. If EndFare came first, it only writes
    // the same final amount again.
    GameManager::instance->WaitFunc(5.0f, [self] {
        if (!self) return;  // the vehicle went with its level
        if (self->incomeCeasTaxi) self->incomeCeasTaxi->SetText(self->FareText());
        self->isWaitingIncome = false;
    });
}

// A fare of 12.5 reads 12.50$.
std::string CarDetailController::FareText() const {
    return engine::text::Fixed2(cursaIncome) + "$";
}

// Shows or hides the objects only; the fare itself begins with StartFare or StartFlatFare.
void CarDetailController::SetStartBtn(bool value) {
    SetAllActive(StartTaxiObjs, value);
}

void CarDetailController::SetFinishBtn(bool value) {
    SetAllActive(FinishTaxiObjs, value);
}

void CarDetailController::StartFare() {
    // The amount is cleared before the label is written, so the previous fare does not show at the
    // start of a new one.
    cursaIncome = 0;
    isCursaTaxiStarted = true;
    if (incomeCeasTaxi) incomeCeasTaxi->SetText(FareText());
    SetAllActive(taxiTaken, true);
    SetAllActive(taxiFree, false);
    if (cursaTaxiInCurs) cursaTaxiInCurs->SetActive(true);
}

void CarDetailController::StartFlatFare(float fare) {
    // StartFare must come first: it zeroes the amount and starts the meter, and the lines after it
    // undo both. StartFlatFare(250) therefore ends with the meter stopped and the label at
    // 250.00$.
    StartFare();
    isCursaTaxiStarted = false;
    cursaIncome = fare;
    if (incomeCeasTaxi) incomeCeasTaxi->SetText(FareText());
}

// cursaIncome is not cleared here, so the final fare can still be read until the next one starts.
void CarDetailController::EndFare() {
    isCursaTaxiStarted = false;
    if (incomeCeasTaxi) incomeCeasTaxi->SetText(FareText());
    SetAllActive(taxiTaken, false);
    SetAllActive(taxiFree, true);
    if (cursaTaxiInCurs) cursaTaxiInCurs->SetActive(false);
}

// The material's emission colour doubles as the state. With the default selector, braking turns
// red 1 into red 2; on the next frame the colour no longer equals position red, so it is not
// written again.
void CarDetailController::UpdateBrakeLights(const vehiclekit::VehicleController& car) {
    engine::Material& body = renderer->GetMaterial();
    Color c = body.GetColor(kEmissionColor);
    if (car.brakingOn) {
        // Only the position red turns into the brake colour; a colour set by someone else stays.
        if (c == classicRosuPozitie) body.SetColor(kEmissionColor, breakingColorSelector * 2.0f);
        // The objects are switched only when the first one disagrees with the pedal, so holding
        // the brake does not walk the list every frame.
        if (!breakingElements.empty() && !FirstActive(breakingElements))
            SetAllActive(breakingElements, true);
    } else {
        // On release every colour except noEmissionRosuPozitie goes back to position red,
        // including one the braking branch had left alone. A body with that exception colour stays
        // unlit through both branches.
        if (!(c == noEmissionRosuPozitie)) body.SetColor(kEmissionColor, classicRosuPozitie);
        if (!breakingElements.empty() && FirstActive(breakingElements))
            SetAllActive(breakingElements, false);
    }
}

// An empty list means its flag is ignored, which also keeps FirstActive off an empty vector. Low
// beams are handled before high beams, so if both change in one frame the high beam decides the
// icon and the keyword.
void CarDetailController::UpdateBeams(const vehiclekit::VehicleController& car) {
    // Lists are walked only when the flag disagrees with them, so a steady car costs little.
    if (!luminiAnexeFazaScurta.empty() &&
        car.lowBeamHeadLightsOn != FirstActive(luminiAnexeFazaScurta))
        SetFaruri("fazaScurta", car.lowBeamHeadLightsOn);
    if (!luminiAnexeFazaLunga.empty() &&
        car.highBeamHeadLightsOn != FirstActive(luminiAnexeFazaLunga))
        SetFaruri("fazaLunga", car.highBeamHeadLightsOn);
}

// Needs the renderer, which PerFrame has tested before UpdateBeams gets here. The name picks the
// lamp list and must match one of the two strings exactly; any other would change only the map and
// the keyword.
void CarDetailController::SetFaruri(const std::string& elm, bool value) {
    SetMapForEmiision(breakEmissionTexture);
    if (elm == "fazaScurta") {
        SetAllActive(luminiAnexeFazaScurta, value);
        // Both beams share one icon: green for low, blue for high, white when the beam just
        // switched went off.
        Paint(fazaUI, value ? Color::Green() : Color::White());
    } else if (elm == "fazaLunga") {
        SetAllActive(luminiAnexeFazaLunga, value);
        Paint(fazaUI, value ? Color::Blue() : Color::White());
    }
    // The keyword follows the last beam switched, whichever it was.
    engine::Material& body = renderer->GetMaterial();
    if (value)
        body.EnableKeyword(kEmissionKeyword);
    else
        body.DisableKeyword(kEmissionKeyword);
}

void CarDetailController::SetMapForEmiision(const std::string& textura) {
    renderer->GetMaterial().SetTexture(kEmissionMap, textura);
}

// vitezaDeSemnalizare shortens the lit part, not the cycle: at 1 the lamps are lit for the first
// 0.5 s of each second, at 2 for the first 0.25 s. The timer also runs while the indicators are
// off, so a signal may begin in the dark part.
void CarDetailController::UpdateIndicators(const vehiclekit::VehicleController& car) {
    tempoSemnalizare += static_cast<float>(GetWorld().GetTime().deltaTime);
    // Both sides need at least one lamp; with either list empty, the icons are not updated either.
    if (semnalizareStanga.empty() || semnalizareDreapta.empty()) return;
    bool run = tempoSemnalizare < 0.5f / vitezaDeSemnalizare;
    Semnalizeaza(car.indicatorsOn, run);
    // Back to 0, not down by 1: the cycle stretches to the frame at which it reaches a second.
    if (tempoSemnalizare >= 1) tempoSemnalizare = 0;
}

// Every known state writes both sides, so going straight from left to right also puts the left
// lamps out. Called each frame, it needs no memory of the previous state.
void CarDetailController::Semnalizeaza(vehiclekit::IndicatorState inputSemnal, bool run) {
    using vehiclekit::IndicatorState;
    // A single signal's icon blinks with its lamps, turning black in the dark part.
    const Color lit = run ? Color::Green() : Color::Black();
    switch (inputSemnal) {
        case IndicatorState::Off:
            SetAllActive(semnalizareStanga, false);
            SetAllActive(semnalizareDreapta, false);
            Paint(rightSignalUI, Color::Black());
            Paint(leftSignalUI, Color::Black());
            break;
        case IndicatorState::Right:
            SetAllActive(semnalizareStanga, false);
            Paint(leftSignalUI, Color::Black());
            SetAllActive(semnalizareDreapta, run);
            Paint(rightSignalUI, lit);
            break;
        case IndicatorState::Left:
            SetAllActive(semnalizareStanga, run);
            Paint(leftSignalUI, lit);
            SetAllActive(semnalizareDreapta, false);
            Paint(rightSignalUI, Color::Black());
            break;
        case IndicatorState::All:
            // Hazard lights: the lamps blink, the icons stay green.
            SetAllActive(semnalizareStanga, run);
            Paint(leftSignalUI, Color::Green());
            SetAllActive(semnalizareDreapta, run);
            Paint(rightSignalUI, Color::Green());
            break;
        // An unknown state leaves lamps and icons as they were.
        default:
            break;
    }
}

void CarDetailController::ShowDriver(bool showDriver) {
    if (driverPos) driverPos->SetActive(showDriver);
}

// Only hides: nothing in this class switches these objects on again.
void CarDetailController::HideFaruriForShow() {
    SetAllActive(ObiecteDeShow, false);
}

void CarDetailController::Describe(engine::Description<CarDetailController>& d) {
    using C = CarDetailController;
    // Objects found or made at run time, such as renderer and instanceClientTaxi, are not listed,
    // nor are the private blink timer and refresh flag. The fare amount and its running flag are.
    d.Field("speedLimitWarnings", &C::speedLimitWarnings)
        .Field("Id", &C::Id)
        .Field("Price", &C::Price)
        .Field("PriceDp", &C::PriceDp)
        .Field("MinimCarLevel", &C::MinimCarLevel)
        .Field("carType", &C::carType)
        .Field("canBeUsedInDragRacing", &C::canBeUsedInDragRacing)
        .Field("numereInmatriculare", &C::numereInmatriculare)
        .Field("Marca", &C::Marca)
        .Field("Detaliu", &C::Detaliu)
        .Field("TipTractiune", &C::TipTractiune)
        .Field("Acceleration", &C::Acceleration)
        .Field("Handling", &C::Handling)
        .Field("Braking", &C::Braking)
        .Field("rank", &C::rank)
        .Field("gearbox", &C::gearbox)
        .Field("engine", &C::engine)
        .Field("luminiAnexeFazaScurta", &C::luminiAnexeFazaScurta)
        .Field("luminiAnexeFazaLunga", &C::luminiAnexeFazaLunga)
        .Field("vitezaDeSemnalizare", &C::vitezaDeSemnalizare)
        .Field("semnalizareLuminozitate", &C::semnalizareLuminozitate)
        .Field("semnalizareStanga", &C::semnalizareStanga)
        .Field("semnalizareDreapta", &C::semnalizareDreapta)
        .Field("fpsObjs", &C::fpsObjs)
        .Field("hFpsObjs", &C::hFpsObjs)
        .Field("breakEmissionTexture", &C::breakEmissionTexture)
        .Field("breakingColorSelector", &C::breakingColorSelector)
        .Field("carGo", &C::carGo)
        .Field("driverPos", &C::driverPos)
        .Field("StartTaxiObjs", &C::StartTaxiObjs)
        .Field("FinishTaxiObjs", &C::FinishTaxiObjs)
        .Field("incomeCeasTaxi", &C::incomeCeasTaxi)
        .Field("taxiTaken", &C::taxiTaken)
        .Field("taxiFree", &C::taxiFree)
        .Field("cursaTaxiInCurs", &C::cursaTaxiInCurs)
        .Field("pozitieClientTaxi", &C::pozitieClientTaxi)
        .Field("clientTaxi", &C::clientTaxi)
        .Field("clientTaxiDestination", &C::clientTaxiDestination)
        .Field("destinationMarkerTemplate", &C::destinationMarkerTemplate)
        .Field("isTaxiCar", &C::isTaxiCar)
        .Field("TaxiBoosterIncome", &C::TaxiBoosterIncome)
        .Field("cursaIncome", &C::cursaIncome)
        .Field("isCursaTaxiStarted", &C::isCursaTaxiStarted)
        .Field("withoutTurboBov", &C::withoutTurboBov)
        .Field("turboBov", &C::turboBov)
        .Field("revLimiterSpeed", &C::revLimiterSpeed)
        .Field("isLocked", &C::isLocked)
        .Field("evacuari", &C::evacuari)
        .Field("isDiesel", &C::isDiesel)
        .Field("debitEmissionRate", &C::debitEmissionRate)
        .Field("debitStartLifeTime", &C::debitStartLifeTime)
        .Field("debitStartSpeed", &C::debitStartSpeed)
        .Field("debitStartSize", &C::debitStartSize)
        .Field("staEmissionRate", &C::staEmissionRate)
        .Field("staStartLiftTime", &C::staStartLiftTime)
        .Field("staStartSpeed", &C::staStartSpeed)
        .Field("staStartSize", &C::staStartSize)
        .Field("leftSignalUI", &C::leftSignalUI)
        .Field("rightSignalUI", &C::rightSignalUI)
        .Field("fazaUI", &C::fazaUI)
        .Field("hazardUI", &C::hazardUI)
        .Field("NeedFuelUI", &C::NeedFuelUI)
        .Field("ObiecteDeShow", &C::ObiecteDeShow)
        .Field("breakingElements", &C::breakingElements)
        .Field("hasInterior", &C::hasInterior)
        .Operation("ShowDriver", &C::ShowDriver)
        .Operation("HideFaruriForShow", &C::HideFaruriForShow)
        .Operation("SetStartBtn", &C::SetStartBtn)
        .Operation("SetFinishBtn", &C::SetFinishBtn);
}

DS_REGISTER_COMPONENT(CarDetailController);

}  // namespace game
