#pragma once
// A provider for tests and demos: every unit answers as the settings script it (loads or fails
// to, watched to the end, closed early or failing to show), and the service's start can be made
// to fail. Like a network service it answers later, from a worker, through the main thread.
#include "ads/AdService.h"
#include "ads/AdSettings.h"

namespace engine {
class MainThreadQueue;
}

namespace ads {

class ScriptedAdService : public AdService {
public:
    ScriptedAdService(engine::MainThreadQueue& mainThread, AdSettings settings);

    void Initialize(const InitOptions& options, std::function<void()> done,
                    std::function<void(const std::string& error)> failed) override;
    std::shared_ptr<Advert> CreateAdvert(const std::string& unitId, AdFormat format) override;

    int ShowsStarted() const { return showsStarted_; }
    int LoadsStarted() const { return loadsStarted_; }

private:
    friend class ScriptedAdvert;
    engine::MainThreadQueue& mainThread_;
    AdSettings settings_;
    int showsStarted_ = 0;
    int loadsStarted_ = 0;
};

}  // namespace ads
