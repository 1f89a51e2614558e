/*
 * Plays out the script in the settings, unit by unit, without drawing anything. Load and Show
 * count the call and queue an answer; the handlers hear the outcome when the main thread gets to
 * it. A successful load sets loaded_ and the next Show clears it, so each showing needs its own
 * load. The counters in the service add up over all its adverts, which must not outlive it.
 */
#include "ads/ScriptedAdService.h"

#include "engine/platform/MainThreadQueue.h"

namespace ads {

class ScriptedAdvert : public Advert, public std::enable_shared_from_this<ScriptedAdvert> {
public:
    ScriptedAdvert(ScriptedAdService& service, std::string unitId, AdFormat format)
        : Advert(std::move(unitId), format), service_(service) {}

    void Load() override {
        std::weak_ptr<ScriptedAdvert> self = shared_from_this();
        // Counted before the worker is asked, so a load that cannot start is counted too.
        ++service_.loadsStarted_;
        // Fixes the number of this call, so several loads under way are told apart. With
        // failsFirst at 2, attempts 1 and 2 fail and attempt 3 can load. The count belongs to this
        // advert object, not to the unit, so a new object starts again at 1.
        int attempt = ++loads_;
        bool started = service_.mainThread_.RunOnWorker({}, [self, attempt] {
            auto ad = self.lock();
            if (!ad) return;
            const UnitSettings* unit = ad->service_.settings_.FindUnit(ad->UnitId());
            if (!unit || unit->format != ad->Format() || unit->load == LoadOutcome::Fails ||
                attempt <= unit->failsFirst) {
                if (ad->handlers.failedToLoad) ad->handlers.failedToLoad("no advert to fill");
                return;
            }
            ad->loaded_ = true;
            if (ad->handlers.loaded) ad->handlers.loaded();
        });
        if (started) return;
        service_.mainThread_.Post([self] {
            if (auto ad = self.lock(); ad && ad->handlers.failedToLoad)
                ad->handlers.failedToLoad(kNoWorker);
        });
    }

    bool IsLoaded() const override { return loaded_; }

    void Show() override {
        std::weak_ptr<ScriptedAdvert> self = shared_from_this();
        if (!loaded_) {
            service_.mainThread_.Post([self] {
                if (auto ad = self.lock(); ad && ad->handlers.failedToShow)
                    ad->handlers.failedToShow("the advert is not loaded");
            });
            return;
        }
        loaded_ = false;
        // Counts showings of loaded adverts, including those scripted to fail; a Show without a
        // load has already returned.
        ++service_.showsStarted_;
        const UnitSettings* unit = service_.settings_.FindUnit(UnitId());
        ShowOutcome outcome = unit ? unit->show : ShowOutcome::FailsToShow;
        service_.mainThread_.Post([self, outcome] {
            auto ad = self.lock();
            if (!ad) return;
            AdHandlers& h = ad->handlers;
            if (outcome == ShowOutcome::FailsToShow) {
                if (h.failedToShow) h.failedToShow("the advert could not be shown");
                return;
            }
            if (h.shown) h.shown();
            ad->service_.ReportImpression(ad->UnitId());
            // Any other outcome that gets here is still shown, reported and closed, but without a
            // reward.
            bool watched = outcome == ShowOutcome::WatchedToEnd;
            if (ad->Format() == AdFormat::Rewarded && watched && h.userRewarded) h.userRewarded();
            if (h.closed) h.closed();
        });
    }

private:
    ScriptedAdService& service_;
    bool loaded_ = false;
    int loads_ = 0;
};

ScriptedAdService::ScriptedAdService(engine::MainThreadQueue& mainThread, AdSettings settings)
    : mainThread_(mainThread), settings_(std::move(settings)) {}

void ScriptedAdService::Initialize(const InitOptions& options, std::function<void()> done,
                                   std::function<void(const std::string&)> failed) {
    // Settled at the call, so the queued answer needs nothing from the service. Any non-empty id
    // will do here, and a scripted refusal decides the reason even when the id is empty as well.
    bool fails = settings_.initialiseFails || options.gameId.empty();
    std::string reason = settings_.initialiseFails
                             ? "the advertising service refused to start"
                             : "the advertising service needs a game identifier";
    bool started = mainThread_.RunOnWorker({}, [fails, reason, done, failed] {
        if (fails) {
            if (failed) failed(reason);
        } else if (done) {
            done();
        }
    });
    // Without a worker the failure still goes through the queue, not out of Initialize itself.
    if (!started && failed) mainThread_.Post([failed] { failed(kNoWorker); });
}

std::shared_ptr<Advert> ScriptedAdService::CreateAdvert(const std::string& unitId,
                                                        AdFormat format) {
    return std::make_shared<ScriptedAdvert>(*this, unitId, format);
}

}  // namespace ads
