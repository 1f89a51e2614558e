/*
 * Serves adverts straight from the settings: a worker checks the game id or the advert unit, and
 * the answer comes back on the main thread. An advert goes from Load, which takes the next content
 * in rotation, to Show, which spends it and opens a HouseAdPanel; the panel's closing then drives
 * the reward and closed handlers. Adverts hold a plain reference to the service, so it has to
 * outlive them. Pending callbacks hold adverts weakly, so one that its owner has dropped gets no
 * answer.
 */
#include "ads/HouseAdService.h"

#include <algorithm>
#include <cctype>

#include "ads/HouseAdPanel.h"
#include "engine/scene/World.h"

namespace ads {

// The digit test takes an unsigned char because isdigit is undefined for negative values.
// "1234567" passes, "123456" fails on length and "12345a7" on the letter.
bool IsValidGameId(const std::string& id) {
    return id.size() == 7 &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c); });
}

class HouseAdvertObject : public Advert, public std::enable_shared_from_this<HouseAdvertObject> {
public:
    HouseAdvertObject(HouseAdService& service, std::string unitId, AdFormat format)
        : Advert(std::move(unitId), format), service_(service) {}

    void Load() override {
        // One lookup at a time: a Load made during another is dropped, and the running one answers
        // for both.
        if (loading_) return;
        loading_ = true;
        std::weak_ptr<HouseAdvertObject> self = shared_from_this();
        // The lookup runs on a worker, as a network fetch would, over its own copy of the
        // units; the result reaches the advert on the main thread.
        auto known = std::make_shared<bool>(false);
        auto settings = std::make_shared<const AdSettings>(service_.settings_);
        std::string unitId = UnitId();
        AdFormat format = Format();
        bool started = service_.world_.MainThread().RunOnWorker(
            [known, settings, unitId, format] {
                // A known unit asked for in the wrong format is reported as unknown too, since id
                // and format must both match.
                const UnitSettings* unit = settings->FindUnit(unitId);
                *known = unit && unit->format == format;
            },
            [self, known] {
                // The lock also keeps the advert alive while its handlers run, even if one of them
                // drops the last outside reference.
                auto ad = self.lock();
                if (!ad) return;
                ad->loading_ = false;
                if (!*known) {
                    if (ad->handlers.failedToLoad) ad->handlers.failedToLoad("unknown advert unit");
                    return;
                }
                ad->content_ = ad->service_.NextAdvert();
                ad->loaded_ = true;
                if (ad->handlers.loaded) ad->handlers.loaded();
            });
        if (started) return;
        // No completion will come to clear the flag, and left set it would make later Loads return
        // at once.
        loading_ = false;
        service_.world_.MainThread().Post([self] {
            if (auto ad = self.lock(); ad && ad->handlers.failedToLoad)
                ad->handlers.failedToLoad(kNoWorker);
        });
    }

    bool IsLoaded() const override { return loaded_; }

    void Show() override {
        std::weak_ptr<HouseAdvertObject> self = shared_from_this();
        if (!loaded_) {
            service_.world_.MainThread().Post([self] {
                if (auto ad = self.lock(); ad && ad->handlers.failedToShow)
                    ad->handlers.failedToShow("the advert is not loaded");
            });
            return;
        }
        // One load pays for one showing; the next Show needs a new Load.
        loaded_ = false;
        const AdSettings& s = service_.settings_;
        float seconds = Format() == AdFormat::Rewarded ? s.rewardAfterSeconds : s.closeAfterSeconds;
        HouseAdPanel& panel = HouseAdPanel::Open(service_.world_, content_, Format(), seconds);
        panel.onClosed = [self](bool watched) {
            auto ad = self.lock();
            if (!ad) return;
            // The reward is told before closed. A rewarded advert that was skipped gets closed
            // alone.
            if (ad->Format() == AdFormat::Rewarded && watched && ad->handlers.userRewarded)
                ad->handlers.userRewarded();
            if (ad->handlers.closed) ad->handlers.closed();
        };
        if (handlers.shown) handlers.shown();
        service_.ReportImpression(UnitId());
    }

private:
    HouseAdService& service_;
    HouseAdvert content_;
    bool loaded_ = false;
    bool loading_ = false;
};

HouseAdService::HouseAdService(engine::World& world, AdSettings settings)
    : world_(world), settings_(std::move(settings)) {
    // NextAdvert takes a remainder by the size of this list, so it must not be empty.
    if (settings_.houseAdverts.empty())
        settings_.houseAdverts.push_back({"Driving School",
                                          "Your next car is waiting in the garage.",
                                          {0.12f, 0.32f, 0.62f, 1},
                                          "advert_garage"});
}

void HouseAdService::Initialize(const InitOptions& options, std::function<void()> done,
                                std::function<void(const std::string&)> failed) {
    auto ok = std::make_shared<bool>(false);
    std::string id = options.gameId;
    bool started = world_.MainThread().RunOnWorker(
        [ok, id] { *ok = IsValidGameId(id); },
        [ok, id, done, failed] {
            if (*ok) {
                if (done) done();
            } else if (failed) {
                failed("the game identifier \"" + id + "\" is not a seven-digit number");
            }
        });
    if (!started && failed) world_.MainThread().Post([failed] { failed(kNoWorker); });
}

std::shared_ptr<Advert> HouseAdService::CreateAdvert(const std::string& unitId, AdFormat format) {
    return std::make_shared<HouseAdvertObject>(*this, unitId, format);
}

// Goes round the list: with three adverts, successive calls give 0, 1, 2, 0. All adverts of the
// service share next_, and the result refers into settings_.
const HouseAdvert& HouseAdService::NextAdvert() {
    const HouseAdvert& a = settings_.houseAdverts[next_ % settings_.houseAdverts.size()];
    ++next_;
    return a;
}

}  // namespace ads
