/*
 * Loads a named JSON fixture into a fresh engine world and lets the driving-screen tests reach its
 * objects and components by path. The scene is loaded in the constructor, and a failed build is
 * recorded as a test failure with the loader's error text.
 */
#pragma once
// A world holding one of the driving-screen fixture scenes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/GameFixture.h"

namespace drivetest {

inline std::string VehicleFixture(const std::string& name) {
    return gametest::ReadFixture("vehicle/fixtures/" + name);
}

struct FixtureWorld {
    engine::World world;
    explicit FixtureWorld(const std::string& file) {
        auto build = world.Service<engine::SceneManager>().Loader().LoadAdditiveText(
            VehicleFixture(file), file);
        EXPECT_TRUE(build.Ok()) << build.error;
    }
    template <class T>
    T& At(const char* path) {
        engine::SceneObject* o = world.Find(path);
        EXPECT_NE(o, nullptr) << path;
        T* t = o ? o->GetComponent<T>() : nullptr;
        EXPECT_NE(t, nullptr) << path;
        return *t;
    }
    engine::SceneObject& Obj(const char* path) { return *world.Find(path); }
    // Asks about the whole chain of parents, so an object under an inactive parent counts as
    // hidden even when its own flag is on.
    bool Shown(const char* path) { return world.Find(path)->ActiveInHierarchy(); }
};

}  // namespace drivetest
