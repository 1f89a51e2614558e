/*
 * Shows the colour in semafor on the lamps and pushes it into the governed waypoints, where it
 * holds or releases cars. A change is two writes to semafor, yellow at once and the opposite
 * colour after a timer; lamps and waypoints follow on the next PerFrame.
 */
#include "game/traffic/SemforKontroller.h"

#include "game/core/GameManager.h"

namespace game {

namespace {

void Show(const engine::Ref<engine::SceneObject>& lamp, bool on) {
    if (lamp) lamp->SetActive(on);
}

}  // namespace

void SemforKontroller::PerFrame() {
    // A colour of 0 matches no case and leaves the lamps as they are.
    switch (semafor) {
        case SemaforEnum::rosu:
            Show(rosu, true), Show(galben, false), Show(verde, false);
            break;
        case SemaforEnum::galben:
            Show(rosu, false), Show(galben, true), Show(verde, false);
            break;
        case SemaforEnum::verde:
            Show(rosu, false), Show(galben, false), Show(verde, true);
            break;
    }
    SetCarPaths();
}

void SemforKontroller::SetCarPaths() {
    for (auto& path : carPaths)
        if (path) path->semafor = semafor;
}

void SemforKontroller::SetSemaforState() {
    // Calls during yellow are dropped, so a running change cannot start a second timer; an unset
    // light does not start changing.
    if (semafor != SemaforEnum::verde && semafor != SemaforEnum::rosu) return;
    SemaforEnum after = semafor == SemaforEnum::verde ? SemaforEnum::rosu : SemaforEnum::verde;
    semafor = SemaforEnum::galben;
    // The game manager times the yellow phase; a scene without one (a test ground) times it here.
    engine::Ref<SemforKontroller> self(this);
    // The reference is tested because the light may be destroyed before the timer fires.
    auto finish = [self, after] {
        if (self) self->semafor = after;
    };
    if (GameManager::instance)
        GameManager::instance->WaitFunc(kYellowSeconds, finish);
    else
        RunAfter(kYellowSeconds, finish);
}

void SemforKontroller::Describe(engine::Description<SemforKontroller>& d) {
    d.Field("rosu", &SemforKontroller::rosu)
        .Field("galben", &SemforKontroller::galben)
        .Field("verde", &SemforKontroller::verde)
        .Field("carPaths", &SemforKontroller::carPaths)
        .Field("semafor", &SemforKontroller::semafor)
        .Operation("SetSemaforState", &SemforKontroller::SetSemaforState);
}

DS_REGISTER_COMPONENT(SemforKontroller);

}  // namespace game
