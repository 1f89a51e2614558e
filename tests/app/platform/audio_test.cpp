// Mixing what the scene plays: source volume, the listener volume, distance falloff, pause, and
// clip lengths handed back so one-shot sources end on time. No audio device needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/platform/AudioOutput.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// Measures the mixer by its loudest sample: the scene's audio state is copied into the output by
// `Update`, a block is mixed into a plain buffer, and the peak of that block stands for the
// loudness. The fixture keeps one looping horn and one listener, so a change in the peak comes
// from the setting a test has just altered. The buffer holds two samples a frame, one for each
// ear. `Update` has to run before `Mix` for a change in the scene to be heard, which is why the
// tests go through `Level`.
float Peak(app::AudioOutput& out, int frames = 4096) {
    std::vector<float> buffer(static_cast<size_t>(frames) * 2);
    out.Mix(buffer.data(), frames);
    float peak = 0;
    for (float x : buffer) peak = std::max(peak, std::abs(x));
    return peak;
}

struct AudioMixTest : ::testing::Test {
    // The order of these members matters: the objects are created in `world` and the source is
    // added to `horn`, so each initialiser needs those above it.
    World world;
    app::AudioOutput out;
    SceneObject& ear = world.CreateObject("Ear");
    SceneObject& horn = world.CreateObject("Horn");
    AudioSource& source = horn.AddComponent<AudioSource>();

    AudioMixTest() {
        ear.AddComponent<AudioListener>();
        source.clip = "horn";
        source.loop = true;
        source.Play();
    }
    float Level() {
        out.Update(world);
        return Peak(out);
    }
};

TEST_F(AudioMixTest, LoudnessFollowsVolumesDistanceAndPause) {
    float full = Level();
    // Stops here when the horn is silent, since every share of a zero level would be zero and the
    // comparisons would prove nothing.
    ASSERT_GT(full, 0.05f);

    struct Case {
        const char* what;
        float volume, listener, blend, distance;
        bool paused;
        float share;  // of the full level
    } cases[] = {
        {"half the source volume", 0.5f, 1, 0, 0, false, 0.5f},
        {"half the listener volume", 1, 0.5f, 0, 0, false, 0.5f},
        {"listener muted by the pause", 1, 0, 0, 0, false, 0},
        {"3D inside the minimum distance", 1, 1, 1, 5, false, 1},
        {"3D half way to the maximum", 1, 1, 1, 17.5f, false, 0.5f},
        {"3D beyond the maximum", 1, 1, 1, 30, false, 0},
        {"2D far away", 1, 1, 0, 300, false, 1},
        {"audio paused", 1, 1, 0, 0, true, 0},
    };
    for (const Case& c : cases) {
        // Every case sets all the values it depends on, so nothing carries over from the case
        // before.
        source.volume = c.volume;
        world.Service<AudioSystem>().listenerVolume = c.listener;
        world.Service<AudioSystem>().paused = c.paused;
        source.spatialBlend = c.blend;
        source.minDistance = 10;
        source.maxDistance = 25;
        // Straight ahead of the listener, so panning leaves both ears alike.
        horn.transform.localPosition = {0, 0, c.distance};
        // The 3D cases follow a straight line from full level at 10 to silence at 25: at 17.5 the
        // share is (25 - 17.5) / (25 - 10) = 0.5.
        EXPECT_NEAR(Level(), full * c.share, 0.02f) << c.what;
    }
}

TEST_F(AudioMixTest, StoppedAndDestroyedSourcesFallSilent) {
    ASSERT_GT(Level(), 0.05f);
    EXPECT_EQ(out.VoiceCount(), 1);
    source.Stop();
    EXPECT_EQ(Level(), 0);
    source.Play();
    EXPECT_GT(Level(), 0.05f);
    // `source` belongs to `horn`, so it must not be used after this. No world frame runs before
    // the next `Level`, so `Update` itself has to drop the voice.
    world.Destroy(horn);
    EXPECT_EQ(Level(), 0);
    EXPECT_EQ(out.VoiceCount(), 0);
}

TEST_F(AudioMixTest, ClipLengthsLetOneShotsEnd) {
    source.loop = false;
    // The length is known to the AudioSystem only once the output has handed it over, so this
    // comes before `ClipLength`.
    out.Update(world);
    float length = world.Service<AudioSystem>().ClipLength("horn");
    EXPECT_NEAR(length,
                static_cast<float>(out.Clip("horn")->size()) / app::AudioOutput::kSampleRate,
                1e-6f);
    ASSERT_GT(length, 0.1f);
    source.Play();
    // Rounds up to whole frames at 60 a second and adds one to spare: a clip of 0.5 s would get 31
    // frames.
    world.RunFrames(static_cast<int>(std::ceil(length * 60)) + 1);
    EXPECT_FALSE(source.IsPlaying());
}

TEST(ProceduralClipTest, NamesPickTheKindOfSound) {
    struct Case {
        const char* name;
        float seconds;
    } cases[] = {{"MenuMusic1", 8},
                 {"engine_idle", 1},
                 {"Horn", 0.6f},
                 {"Exhaust Flame", 1.2f},
                 {"click", 0.35f}};
    for (const Case& c : cases) {
        app::ClipSamples s = app::MakeClip(c.name, 44100);
        EXPECT_NEAR(static_cast<float>(s.size()) / 44100, c.seconds, 1e-3f) << c.name;
        float peak = 0;
        for (float x : s) peak = std::max(peak, std::abs(x));
        // The two bounds together demand a clip that can be heard and that stays within full
        // scale.
        EXPECT_GT(peak, 0.05f) << c.name;
        EXPECT_LE(peak, 1.0f) << c.name;
    }
    // Different tunes for different music names, the same tune for the same name.
    EXPECT_NE(app::MakeClip("music0", 8000), app::MakeClip("music1", 8000));
    EXPECT_EQ(app::MakeClip("music0", 8000), app::MakeClip("music0", 8000));
}

}  // namespace
