#pragma once
// What both advert slot kinds share: the service's advert object for the slot's unit, loaded at
// setup and loaded again as soon as one shows. Each kind says its format and how its advert's
// ending hands over to the advert manager.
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

    template <class T>
    static void DescribeSlot(engine::Description<T>& d) {
        d.Field("adUnitId", &AdSlot::adUnitId).Operation("ShowAd", &AdSlot::ShowAd);
    }

private:
    std::shared_ptr<ads::Advert> ad;
};

}  // namespace game
