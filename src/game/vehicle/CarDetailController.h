#pragma once
// The game's record on every drivable vehicle: its catalogue data for the garage, its lights,
// indicators and brake lights (which follow the vehicle controller's flags every frame), its
// taxi equipment, its exhaust-smoke data and the objects that only the garage display shows.
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "game/core/GameTypes.h"
#include "vehiclekit/control/VehicleController.h"

namespace engine {
class MeshRenderer;
class ParticleEmitter;
class SpriteRenderer;
class TextLabel;
}  // namespace engine

namespace game {

class CarDetailController : public engine::Behaviour {
public:
    // ---- Catalogue record
    float speedLimitWarnings = 0;  // speed-limit breaches counted during the current drive
    int Id = 0;                    // catalogue id; the profile's owned and cooldown records use it
    int Price = 0;                 // cash
    int PriceDp = 0;               // drag points
    int MinimCarLevel = 0;
    RaceType carType = RaceType::DrivingSchool;
    bool canBeUsedInDragRacing = false;
    std::vector<engine::Ref<engine::TextLabel>> numereInmatriculare;  // number plates
    std::string Marca;
    std::string Detaliu;
    game::TipTractiune TipTractiune = static_cast<game::TipTractiune>(0);
    float Acceleration = 0;
    float Handling = 0;
    float Braking = 0;
    float rank = 1;
    std::string gearbox;
    std::string engine;

    // ---- Lights
    std::vector<engine::Ref<engine::SceneObject>> luminiAnexeFazaScurta;  // low beams, at least one
    std::vector<engine::Ref<engine::SceneObject>> luminiAnexeFazaLunga;  // high beams, at least one
    // The lamps are lit for 0.5 / vitezaDeSemnalizare seconds of each one-second blink cycle.
    float vitezaDeSemnalizare = 1;
    float semnalizareLuminozitate = 1.1f;
    std::vector<engine::Ref<engine::SceneObject>> semnalizareStanga;   // left indicator lamps
    std::vector<engine::Ref<engine::SceneObject>> semnalizareDreapta;  // right indicator lamps
    std::vector<engine::Ref<engine::SceneObject>> fpsObjs;             // shown only in first person
    std::vector<engine::Ref<engine::SceneObject>> hFpsObjs;            // hidden in first person
    std::string breakEmissionTexture;  // emission map put on the body whenever a beam switches
    engine::Ref<engine::MeshRenderer> renderer;       // carGo's renderer, found at the first frame
    engine::Color breakingColorSelector{1, 0, 0, 1};  // the emission while braking is twice this
    engine::Ref<engine::SceneObject> carGo;           // the body that carries the light material
    engine::Ref<engine::SceneObject> driverPos;       // the driver figure; may be absent

    // ---- Taxi equipment (the fare meter drives these)
    std::vector<engine::Ref<engine::SceneObject>> StartTaxiObjs;
    std::vector<engine::Ref<engine::SceneObject>> FinishTaxiObjs;
    engine::Ref<engine::TextLabel> incomeCeasTaxi;
    std::vector<engine::Ref<engine::SceneObject>> taxiTaken;
    std::vector<engine::Ref<engine::SceneObject>> taxiFree;
    engine::Ref<engine::SceneObject> cursaTaxiInCurs;
    engine::Ref<engine::SceneObject> pozitieClientTaxi;
    engine::Ref<engine::SceneObject> clientTaxi;
    engine::Ref<engine::SceneObject> clientTaxiDestination;
    engine::Ref<engine::SceneObject> destinationMarkerTemplate;
    engine::Ref<engine::SceneObject> instanceClientTaxi;
    engine::Ref<engine::SceneObject> instanceDestinationMarker;
    bool isTaxiCar = false;
    float TaxiBoosterIncome = 1;
    float cursaIncome = 0;
    bool isCursaTaxiStarted = false;

    // ---- Engine sound and options carried with the vehicle
    bool withoutTurboBov = true;
    int turboBov = 0;
    float revLimiterSpeed = 0.95f;
    bool isLocked = true;  // shown by the detail panel outside the garage

    // ---- Exhaust smoke
    std::vector<engine::Ref<engine::ParticleEmitter>> evacuari;
    bool isDiesel = false;
    float debitEmissionRate = 25;
    float debitStartLifeTime = 1.5f;
    float debitStartSpeed = 45;
    float debitStartSize = 25;
    float staEmissionRate = 2;
    float staStartLiftTime = 6;
    float staStartSpeed = 3;
    float staStartSize = 5;

    // ---- In-car icons and display objects
    engine::Ref<engine::SpriteRenderer> leftSignalUI;
    engine::Ref<engine::SpriteRenderer> rightSignalUI;
    engine::Ref<engine::SpriteRenderer> fazaUI;
    engine::Ref<engine::SpriteRenderer> hazardUI;
    engine::Ref<engine::SpriteRenderer> NeedFuelUI;
    std::vector<engine::Ref<engine::SceneObject>> ObiecteDeShow;     // garage display only
    std::vector<engine::Ref<engine::SceneObject>> breakingElements;  // brake lights, at least one
    bool hasInterior = true;

    void ShowDriver(bool showDriver);
    void SetStartBtn(bool value);
    void SetFinishBtn(bool value);
    // A passenger aboard: the meter runs from zero and the roof sign shows taken.
    void StartFare();
    // A passenger aboard at a fixed fare: the meter shows that fare from the start and does not
    // count, so what it reads is what the fare pays.
    void StartFlatFare(float fare);
    // The passenger is out: the meter stops and shows the fare at once; the sign shows free.
    void EndFare();
    // The fare as the label shows it: two decimals and a dollar sign.
    std::string FareText() const;
    bool IsWaitingIncome() const { return isWaitingIncome; }
    void HideFaruriForShow();
    float TempoSemnalizare() const { return tempoSemnalizare; }

    static void Describe(engine::Description<CarDetailController>& d);

protected:
    void FirstFrame() override;
    void PerFrame() override;

private:
    void UpdateBrakeLights(const vehiclekit::VehicleController& car);
    void UpdateBeams(const vehiclekit::VehicleController& car);
    void UpdateIndicators(const vehiclekit::VehicleController& car);
    void SetFaruri(const std::string& elm, bool value);
    void SetMapForEmiision(const std::string& textura);
    void Semnalizeaza(vehiclekit::IndicatorState inputSemnal, bool run);
    void RunFareMeter();

    float tempoSemnalizare = 0;                       // blink timer, seconds of game time
    engine::Color classicRosuPozitie{1, 0, 0, 1};     // position red: the emission when not braking
    engine::Color noEmissionRosuPozitie{0, 0, 0, 0};  // an emission equal to this is left alone
    bool isWaitingIncome = false;
};

}  // namespace game
