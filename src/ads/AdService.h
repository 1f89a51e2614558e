#pragma once
// The advertising service the game talks to: an asynchronous start with the game's identifier,
// and one advert object per advert unit, which loads, reports whether it is loaded, and shows.
// Every handler and every completion runs on the main thread: a provider that works elsewhere
// hands its results over through the world's main-thread queue.
#include <functional>
#include <memory>
#include <string>

namespace ads {

enum class AdFormat { Interstitial, Rewarded };

// What an advert object reports. Unset handlers are skipped.
struct AdHandlers {
    std::function<void()> loaded;
    std::function<void(const std::string& error)> failedToLoad;
    std::function<void()> shown;
    std::function<void(const std::string& error)> failedToShow;
    std::function<void()> closed;        // the advert has left the screen, either kind
    std::function<void()> userRewarded;  // rewarded adverts only, before closed
};

// Why a start or a load failed when the provider could not get a thread to do it on.
inline constexpr const char* kNoWorker = "no thread could be started to reach the service";

class Advert {
public:
    Advert(std::string unitId, AdFormat format) : unitId_(std::move(unitId)), format_(format) {}
    virtual ~Advert() = default;
    Advert(const Advert&) = delete;
    Advert& operator=(const Advert&) = delete;

    virtual void Load() = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;

    const std::string& UnitId() const { return unitId_; }
    AdFormat Format() const { return format_; }
    AdHandlers handlers;

private:
    std::string unitId_;
    AdFormat format_;
};

struct InitOptions {
    std::string gameId;
};

class AdService {
public:
    virtual ~AdService() = default;
    // Completes later with `done`, or with `failed` and the reason.
    virtual void Initialize(const InitOptions& options, std::function<void()> done,
                            std::function<void(const std::string& error)> failed) = 0;
    virtual std::shared_ptr<Advert> CreateAdvert(const std::string& unitId, AdFormat format) = 0;
    // Service-wide: an advert was seen (unit id).
    std::function<void(const std::string& unitId)> onImpression;

protected:
    void ReportImpression(const std::string& unitId) {
        if (onImpression) onImpression(unitId);
    }
};

}  // namespace ads
