/*
 * Runs a one-object world for two frames, a minimal startup check.
 */
#include <gtest/gtest.h>
#include "engine/World.h"
TEST(Smoke, Builds) { engine::World w; w.CreateObject("a"); w.RunFrames(2); }
