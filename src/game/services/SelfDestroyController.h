#pragma once
// A panel that closes itself a set time after it first shows, or on its close button.
#include <functional>

#include "engine/scene/Component.h"

namespace game {

class SelfDestroyController : public engine::Behaviour {
public:
    bool AutoDestory = false;  // closes itself waitTiming seconds after its first active frame
    float waitTiming = 1.0f;   // seconds of game time

    void CloseModal();  // also bound to the panel's close button
    void WaitFunc(float seconds, std::function<void()> action);

    static void Describe(engine::Description<SelfDestroyController>& d);

protected:
    void PerFrame() override;
};

}  // namespace game
