#pragma once
// The embedded provider: house adverts that promote the game itself, drawn full screen through
// the UI model. Nothing leaves the machine; loading runs on a worker like a network fetch would,
// and its result reaches the game through the main-thread queue.
#include <memory>

#include "ads/AdService.h"
#include "ads/AdSettings.h"

namespace engine {
class World;
}

namespace ads {

class HouseAdService : public AdService {
public:
    HouseAdService(engine::World& world, AdSettings settings);

    void Initialize(const InitOptions& options, std::function<void()> done,
                    std::function<void(const std::string& error)> failed) override;
    std::shared_ptr<Advert> CreateAdvert(const std::string& unitId, AdFormat format) override;

private:
    friend class HouseAdvertObject;
    const HouseAdvert& NextAdvert();

    engine::World& world_;
    AdSettings settings_;
    size_t next_ = 0;
};

// A seven-digit number, as the service issues them.
bool IsValidGameId(const std::string& id);

}  // namespace ads
