#pragma once
// What both advert slot kinds share: the service's advert object for the slot's unit, loaded at
// setup and loaded again as soon as one shows. A load that fails is tried again after a delay
// that doubles up to a minute, so a slot that could not fill once is not empty for the whole run.
// Each kind says its format and how its advert's ending hands over to the advert manager.
#include <memory>
#include <string>

#include "ads/AdService.h"
#include "engine/scene/Component.h"

namespace game {

class AdSlot : public engine::Behaviour {
public:
    std::string adUnitId;

    void SetupAd();
    void ShowAd();
    bool IsLoaded() const;

protected:
    virtual ads::AdFormat Format() const = 0;
    // Sets the handlers that end the kind's advert.
    virtual void HandEnding(ads::AdHandlers& handlers) = 0;
    void PerFrame() override;

    template <class T>
    static void DescribeSlot(engine::Description<T>& d) {
        d.Field("adUnitId", &AdSlot::adUnitId).Operation("ShowAd", &AdSlot::ShowAd);
    }

private:
    void LoadFailed();
    void Ended();

    std::shared_ptr<ads::Advert> ad;
    int failedLoads_ = 0;
    bool retryPending_ = false;
    double retryAt_ = 0;  // real time of the next load while one is pending
};

}  // namespace game
