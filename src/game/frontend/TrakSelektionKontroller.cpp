/*
 * Shows one of three track lists according to the game manager's raceType. The race-type carousel
 * writes that value in SetSelektedRakeType, so the selection has to be made before this operation
 * runs. Without a game manager the lists stay as they are.
 */
#include "game/frontend/TrakSelektionKontroller.h"

#include "game/core/GameManager.h"

namespace game {

void TrakSelektionKontroller::AktivateTraksForRakeTypeSelekted() {
    GameManager* gm = GameManager::instance.Get();
    if (!gm) return;
    // The helper handles one pair of lists per call, so each case passes the chosen list twice,
    // once against each of the other two. A new track list needs a case of its own and one more
    // call in each existing case.
    switch (gm->raceType) {
        case RaceType::DrivingSchool:
            BehindeWorker::SetAktivationForObjets(drivingSkhoolTraks, taxiTraks, true);
            BehindeWorker::SetAktivationForObjets(drivingSkhoolTraks, dragRakingTraks, true);
            break;
        case RaceType::Taxi:
            BehindeWorker::SetAktivationForObjets(taxiTraks, drivingSkhoolTraks, true);
            BehindeWorker::SetAktivationForObjets(taxiTraks, dragRakingTraks, true);
            break;
        case RaceType::DragRacing:
            BehindeWorker::SetAktivationForObjets(dragRakingTraks, taxiTraks, true);
            BehindeWorker::SetAktivationForObjets(dragRakingTraks, drivingSkhoolTraks, true);
            break;
        case RaceType::Police:
        case RaceType::FreeRide:
            break;  // no tracks of their own: the shown list stays
    }
}

void TrakSelektionKontroller::Describe(engine::Description<TrakSelektionKontroller>& d) {
    d.Field("drivingSkhoolTraks", &TrakSelektionKontroller::drivingSkhoolTraks)
        .Field("taxiTraks", &TrakSelektionKontroller::taxiTraks)
        .Field("dragRakingTraks", &TrakSelektionKontroller::dragRakingTraks)
        .Operation("AktivateTraksForRakeTypeSelekted",
                   &TrakSelektionKontroller::AktivateTraksForRakeTypeSelekted);
}

DS_REGISTER_COMPONENT(TrakSelektionKontroller);

}  // namespace game
