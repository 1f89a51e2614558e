// The mix as a player hears it, rendered through OpenAL Soft's loopback device with the game's
// own sound files: a drive on the test ground, the boost's flame, the pause mute, the player's
// volumes, the voice budget and files that cannot be played.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/platform/AudioOutput.h"
#include "app/platform/SoundClips.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/PlayerSettings.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/drivescreen/buttonCasiCanvasController.h"
#include "game/vehicle/CarSoundController.h"
#include "game/vehicle/ExhaustController.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/control/VehicleInput.h"
#include "vehiclekit/setup/VehicleSceneManager.h"
#include "vehiclekit/view/DrivingCamera.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const fs::path kData = fs::path(DS_SOURCE_DIR) / "data";
constexpr int kPerFrame = app::AudioOutput::kSampleRate / 60;

// The mix of a world, frame by frame, as stereo floats.
struct Recording {
    std::vector<float> stereo;

    float Seconds() const { return float(stereo.size() / 2) / app::AudioOutput::kSampleRate; }
    // Left and right averaged, between two times in seconds.
    std::vector<float> Mono(float from, float to) const {
        const size_t a = size_t(from * app::AudioOutput::kSampleRate);
        const size_t b = std::min(size_t(to * app::AudioOutput::kSampleRate), stereo.size() / 2);
        std::vector<float> out;
        for (size_t i = a; i < b; ++i) out.push_back(0.5f * (stereo[2 * i] + stereo[2 * i + 1]));
        return out;
    }
};

float Rms(const std::vector<float>& x) {
    double sum = 0;
    for (float v : x) sum += double(v) * v;
    return x.empty() ? 0.0f : float(std::sqrt(sum / double(x.size())));
}

float Peak(const std::vector<float>& x) {
    float p = 0;
    for (float v : x) p = std::max(p, std::abs(v));
    return p;
}

// The signal's repetition rate from 30 to 400 Hz: the shortest period whose autocorrelation
// comes near the best, so that a period of two or three cycles does not pass for one. For an
// engine, its firing rate.
float Fundamental(const std::vector<float>& x) {
    const int rate = app::AudioOutput::kSampleRate;
    const size_t shortest = size_t(rate / 400), longest = size_t(rate / 30);
    if (x.size() < 2 * longest) return 0;
    std::vector<float> r(longest + 1, 0.0f);
    for (size_t lag = shortest; lag <= longest; ++lag) {
        double sum = 0, e0 = 0, e1 = 0;
        for (size_t i = 0; i + lag < x.size(); ++i) {
            sum += double(x[i]) * x[i + lag];
            e0 += double(x[i]) * x[i];
            e1 += double(x[i + lag]) * x[i + lag];
        }
        r[lag] = float(sum / std::sqrt(e0 * e1 + 1e-20));
    }
    const float best = *std::max_element(r.begin(), r.end());
    for (size_t lag = shortest + 1; lag < longest; ++lag)
        if (r[lag] >= 0.85f * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1])
            return float(rate) / float(lag);
    return 0;
}

// Share of the signal's power above about 2 kHz (a first difference weighs it).
float HighShare(const std::vector<float>& x) {
    double all = 0, high = 0;
    for (size_t i = 1; i < x.size(); ++i) {
        all += double(x[i]) * x[i];
        const double d = double(x[i]) - x[i - 1];
        high += d * d;
    }
    return all > 0 ? float(high / all) : 0.0f;
}

void Advance(World& world, app::AudioOutput& out, Recording& rec, float seconds) {
    const int frames = int(std::lround(seconds * 60));
    for (int i = 0; i < frames; ++i) {
        world.Frame(Time::kHeadlessFrameTime);
        out.Update(world);
        const size_t at = rec.stereo.size();
        rec.stereo.resize(at + 2 * kPerFrame);
        out.Render(rec.stereo.data() + at, kPerFrame);
    }
}

// The test ground with its sedan as the player's vehicle, its parked cars idling around it.
struct Ground {
    World world;
    app::AudioOutput out;
    Recording rec;
    vehiclekit::VehicleController* car = nullptr;

    // Empty when it is ready, else what went wrong.
    std::string Open() {
        PhysicsWorld::Of(world);
        SceneManager& scenes = world.Service<SceneManager>();
        if (std::string e = scenes.UseDataFolder(kData); !e.empty()) return e;
        if (std::string e = scenes.LoadSceneFile(kData / "scenes/testground.json"); !e.empty())
            return e;
        world.Service<AudioSystem>().UseSoundFolder(kData / "sounds");
        if (std::string why; !out.OpenLoopback(&why)) return why;
        Pass(0.5f);
        auto* manager = vehiclekit::VehicleSceneManager::Find(world);
        car = manager ? manager->activePlayerVehicle.Get() : nullptr;
        return car ? "" : "no player vehicle";
    }
    void Drive(float throttle, float brake = 0) {
        vehiclekit::DriverInput in;
        in.throttle = throttle;
        in.brake = brake;
        vehiclekit::VehicleInput::Of(world).SetScriptInput(in);
    }
    void Pass(float seconds) { Advance(world, out, rec, seconds); }
    float Now() const { return rec.Seconds(); }
    // Only the player's vehicle is heard: the parked cars go.
    void Alone() {
        if (SceneObject* parked = world.Find("Parked")) parked->SetActive(false);
    }
};

struct TestGroundSound : ::testing::Test, Ground {
    void SetUp() override { ASSERT_EQ(Open(), ""); }
};

// What one of two runs that are the same but for one thing has that the other has not.
std::vector<float> Difference(const Recording& a, const Recording& b, float from, float to) {
    std::vector<float> x = a.Mono(from, to), y = b.Mono(from, to);
    for (size_t i = 0; i < std::min(x.size(), y.size()); ++i) x[i] -= y[i];
    return x;
}

TEST_F(TestGroundSound, TheEngineRisesInPitchWithItsSpeedAndIsLouderUnderLoad) {
    Alone();
    Drive(1);
    // In first gear the engine speed climbs; the firing rate heard climbs with it, in step.
    struct Sample {
        float rpm, heard;
    };
    std::vector<Sample> samples;
    const int gear = car->currentGear;
    for (int i = 0; i < 30; ++i) {
        const float from = Now();
        Pass(0.1f);
        if (car->currentGear != gear) break;
        samples.push_back({car->engineRPM, Fundamental(rec.Mono(from, Now()))});
    }
    ASSERT_GE(samples.size(), 5u);
    auto byRpm = [](const Sample& a, const Sample& b) { return a.rpm < b.rpm; };
    const Sample low = *std::min_element(samples.begin(), samples.end(), byRpm);
    const Sample high = *std::max_element(samples.begin(), samples.end(), byRpm);
    ASSERT_GT(high.rpm, low.rpm * 1.4f) << "the drive revs the engine";
    EXPECT_GT(high.heard, low.heard * 1.3f) << low.rpm << " rpm sounds at " << low.heard << " Hz, "
                                            << high.rpm << " rpm at " << high.heard;
    std::vector<float> perRpm;
    for (const Sample& x : samples) perRpm.push_back(x.heard / x.rpm);
    std::nth_element(perRpm.begin(), perRpm.begin() + std::ptrdiff_t(perRpm.size() / 2),
                     perRpm.end());
    const float typical = perRpm[perRpm.size() / 2];
    for (const Sample& x : samples)
        EXPECT_NEAR(x.heard / x.rpm, typical, typical * 0.12f)
            << x.rpm << " rpm sounds at " << x.heard << " Hz";

    // Lifting off at the same engine speed: the overrun is quieter than the pull.
    const float pullFrom = Now();
    Pass(0.25f);
    const float pull = Rms(rec.Mono(pullFrom, Now()));
    const float rpmAtLift = car->engineRPM;
    Drive(0);
    Pass(0.05f);
    const float coastFrom = Now();
    Pass(0.25f);
    const float coast = Rms(rec.Mono(coastFrom, Now()));
    EXPECT_GT(car->engineRPM, rpmAtLift * 0.7f) << "still near the same engine speed";
    EXPECT_GT(pull, coast * 1.4f) << "pulling " << pull << ", coasting " << coast;
}

TEST(GroundSound, AKnockIsATransientInTheMix) {
    // Two runs alike, both stopped dead as if by a wall, one deaf to knocks: the difference
    // is the knock, loud at once and soon gone.
    Ground heard, deaf;
    ASSERT_EQ(heard.Open(), "");
    ASSERT_EQ(deaf.Open(), "");
    deaf.car->GetComponent<game::CarSoundController>()->heavyKnock = 1e9f;
    deaf.car->GetComponent<game::CarSoundController>()->lightKnock = 1e9f;
    for (Ground* g : {&heard, &deaf}) {
        g->Drive(1);
        g->Pass(2.5f);
        g->Drive(0);
        g->Pass(0.2f);
        ASSERT_GT(glm::length(g->car->Body()->Velocity()), 8.0f);
        g->car->Body()->SetVelocity({0, 0, 0});
        g->Pass(1.5f);
    }
    const float hit = 3.2f;
    ASSERT_LT(Peak(Difference(heard.rec, deaf.rec, 0, hit)), 1e-6f) << "alike before the knock";
    const float knock = Rms(Difference(heard.rec, deaf.rec, hit, hit + 0.15f));
    const float after = Rms(Difference(heard.rec, deaf.rec, hit + 1.3f, hit + 1.5f));
    const float engine = Rms(deaf.rec.Mono(hit - 0.3f, hit));
    EXPECT_GT(knock, engine * 0.5f) << "knock " << knock << " over the engine's " << engine;
    EXPECT_LT(after, knock * 0.05f) << "and then it is over";
}

TEST(GroundSound, TyresSlidingInAHandbrakeTurnSqueal) {
    // Two runs alike, one with tyres that never squeal or skid: the difference is the tyres,
    // silent while the car runs straight and loud once it slides.
    Ground heard, deaf;
    ASSERT_EQ(heard.Open(), "");
    ASSERT_EQ(deaf.Open(), "");
    auto* quiet = deaf.car->GetComponent<game::CarSoundController>();
    quiet->squealSlip = quiet->skidSlip = 1e9f;
    for (Ground* g : {&heard, &deaf}) {
        g->Alone();
        g->Drive(1);
        g->Pass(3);
        vehiclekit::DriverInput turn;
        turn.throttle = 0.3f;
        turn.steer = 1;
        turn.handbrake = 1;
        vehiclekit::VehicleInput::Of(g->world).SetScriptInput(turn);
        g->Pass(1.5f);
    }
    const float straight = Rms(Difference(heard.rec, deaf.rec, 0.5f, 3.5f));
    const float sliding = Rms(Difference(heard.rec, deaf.rec, 3.9f, 5.0f));
    const float engine = Rms(deaf.rec.Mono(3.9f, 5.0f));
    EXPECT_LT(straight, engine * 0.05f)
        << "no squeal on the straight " << straight << " " << engine;
    EXPECT_GT(sliding, engine * 0.3f) << "tyres " << sliding << " over the engine's " << engine;
}

TEST(GroundSound, ABoostPlaysTheFlame) {
    // Two runs alike but for the boost, the car standing with its engine idling: what the
    // boost adds to the mix is the flame.
    Ground boosted, plain;
    ASSERT_EQ(boosted.Open(), "");
    ASSERT_EQ(plain.Open(), "");
    auto* exhaust = boosted.car->GetComponent<game::ExhaustController>();
    ASSERT_NE(exhaust, nullptr);
    boosted.Pass(0.3f);
    plain.Pass(0.3f);
    const float start = boosted.Now();
    ASSERT_LT(Peak(Difference(boosted.rec, plain.rec, 0, start)), 1e-6f) << "the runs are alike";
    exhaust->boostInput = 1;
    boosted.Pass(0.5f);
    plain.Pass(0.5f);
    ASSERT_NE(exhaust->FlameSource(), nullptr);
    EXPECT_EQ(exhaust->FlameSource()->PlayCount(), 1u);
    const float flame = Rms(Difference(boosted.rec, plain.rec, start, start + 0.1f));
    const float engine = Rms(plain.rec.Mono(start, start + 0.1f));
    EXPECT_GT(flame, engine * 0.3f) << "flame " << flame << " over the engine's " << engine;
}

TEST_F(TestGroundSound, ThePauseMuteSilencesTheMixAndResumingBringsItBack) {
    auto& controls =
        world.CreateObject("Controls").AddComponent<game::buttonCasiCanvasController>();
    Pass(0.2f);
    float from = Now();
    Pass(0.3f);
    ASSERT_GT(Rms(rec.Mono(from, Now())), 0.005f);
    controls.SetGamePause(true);
    Pass(0.05f);  // the mixer's own short fade
    from = Now();
    Pass(0.3f);
    EXPECT_LT(Peak(rec.Mono(from, Now())), 1e-4f);
    controls.SetGamePause(false);
    Pass(0.05f);
    from = Now();
    Pass(0.3f);
    EXPECT_GT(Rms(rec.Mono(from, Now())), 0.005f);
}

TEST_F(TestGroundSound, TheDriversSeatHearsTheWorldMuffled) {
    auto* camera = world.FindComponent<vehiclekit::DrivingCamera>();
    ASSERT_NE(camera, nullptr);
    // The same engine, the same distance: the listener sits in the car for both.
    auto& ear = world.CreateObject("Ear");
    ear.AddComponent<AudioListener>();
    ear.SetParent(&car->Object(), false);
    float from = Now();
    Pass(0.3f);
    const float outside = HighShare(rec.Mono(from, Now()));
    camera->SetMode(vehiclekit::CameraMode::FirstPerson);
    Pass(0.05f);
    from = Now();
    Pass(0.3f);
    const float inside = HighShare(rec.Mono(from, Now()));
    EXPECT_LT(inside, outside * 0.7f) << "outside " << outside << ", inside " << inside;
}

TEST_F(TestGroundSound, EachVehicleSoundsLikeItsKindOfEngine) {
    struct Case {
        const char* path;
        const char* kind;
    } cases[] = {{"Sedan", "large_petrol"},      {"Parked/Hatch", "small_petrol"},
                 {"Parked/Taxi", "diesel_taxi"}, {"Parked/Sport", "sports"},
                 {"Parked/Rally", "sports"},     {"Parked/Saloon", "large_petrol"},
                 {"Parked/Suv", "large_petrol"}, {"Parked/Police", "large_petrol"}};
    for (const Case& c : cases) {
        SceneObject* o = world.Find(c.path);
        ASSERT_NE(o, nullptr) << c.path;
        auto* sound = o->GetComponent<game::CarSoundController>();
        ASSERT_NE(sound, nullptr) << c.path;
        EXPECT_EQ(sound->EngineKind(), c.kind) << c.path;
        // Its loops are the files of that kind, and they are there.
        SceneObject* idle = o->FindChild("Engine idle");
        ASSERT_NE(idle, nullptr) << c.path;
        const std::string clip = idle->GetComponent<AudioSource>()->clip;
        EXPECT_EQ(clip, std::string("engine_") + c.kind + "_idle");
        EXPECT_TRUE(fs::exists(kData / "sounds" / (clip + ".ogg"))) << clip;
    }
}

// A small world of plain sources, heard from the origin.
struct Plain {
    World world;
    app::AudioOutput out;
    Recording rec;

    std::string Open(const fs::path& folder = kData / "sounds") {
        world.Service<AudioSystem>().UseSoundFolder(folder);
        world.CreateObject("Ear").AddComponent<AudioListener>();
        std::string why;
        return out.OpenLoopback(&why) ? "" : why;
    }
    AudioSource& Source(const char* clip, Vec3 at, float blend = 1) {
        SceneObject& o = world.CreateObject(clip);
        o.transform.localPosition = at;
        auto& s = o.AddComponent<AudioSource>();
        s.clip = clip;
        s.loop = true;
        s.spatialBlend = blend;
        s.minDistance = 2;
        s.maxDistance = 100;
        s.Play();
        return s;
    }
    void Volumes(float master, float music, float effects) {
        PlayerSettingsValues v = world.Service<PlayerSettings>().Values();
        v.masterVolume = master;
        v.musicVolume = music;
        v.effectsVolume = effects;
        world.Service<PlayerSettings>().Set(v);
    }
    void Pass(float seconds) { Advance(world, out, rec, seconds); }
    // The level of the next `seconds`, after a moment for the mixer to settle.
    float Level(float seconds = 0.3f) {
        Pass(0.05f);
        const float from = rec.Seconds();
        Pass(seconds);
        return Rms(rec.Mono(from, rec.Seconds()));
    }
};

struct PlainSound : ::testing::Test, Plain {};

TEST(PlainSoundVolumes, MasterMusicAndEffectsScaleTheirShareOfTheMix) {
    // The mix is the sum of its parts: music heard alone and an effect heard alone, each at
    // full volume, scaled by the player's volumes, give the mix of both at those volumes.
    struct Case {
        float master, music, effects;
    } cases[] = {{1, 1, 1}, {1, 0, 1}, {1, 1, 0}, {0, 1, 1}, {0.5f, 1, 1}, {1, 0.3f, 0.8f}};
    for (const Case& c : cases) {
        Plain both, music, effect;
        for (Plain* p : {&both, &music, &effect}) ASSERT_EQ(p->Open(), "");
        for (Plain* p : {&both, &music}) p->Source("music/menu1", {0, 0, 0}, 0);
        for (Plain* p : {&both, &effect}) p->Source("wind", {0, 0, 1});
        music.Volumes(1, 1, 1);
        effect.Volumes(1, 1, 1);
        both.Volumes(c.master, c.music, c.effects);
        for (Plain* p : {&both, &music, &effect}) p->Pass(0.5f);
        std::vector<float> got = both.rec.Mono(0.1f, 0.5f), m = music.rec.Mono(0.1f, 0.5f),
                           e = effect.rec.Mono(0.1f, 0.5f);
        ASSERT_GT(Rms(m), 0.01f);
        ASSERT_GT(Rms(e), 0.01f);
        std::vector<float> off(got.size());
        for (size_t i = 0; i < got.size(); ++i)
            off[i] = got[i] - c.master * (c.music * m[i] + c.effects * e[i]);
        EXPECT_LT(Rms(off), 0.02f * (Rms(m) + Rms(e)))
            << c.master << " " << c.music << " " << c.effects << ": heard " << Rms(got);
    }
}

TEST_F(PlainSound, AVolumeChangedWhilePlayingTakesEffect) {
    ASSERT_EQ(Open(), "");
    Source("wind", {0, 0, 1});
    Volumes(1, 1, 1);
    const float full = Level();
    ASSERT_GT(full, 0.01f);
    Volumes(1, 1, 0);
    EXPECT_LT(Level(), full * 0.01f);
    Volumes(1, 1, 1);
    EXPECT_GT(Level(), full * 0.5f);
}

TEST_F(PlainSound, OnlyTheNearestSourcesTakeTheVoices) {
    ASSERT_EQ(Open(), "");
    world.Service<AudioSystem>().voiceBudget = 8;
    // Sixty quiet far cars and one loud near one.
    for (int i = 0; i < 60; ++i) Source("rain", {0, 0, 40.0f + float(i)}).volume = 0.02f;
    AudioSource& near = Source("police_siren", {0, 0, 3});
    Level();
    EXPECT_EQ(out.VoiceCount(), 8);
    // The near one is among them: muting it takes its sound out of the mix.
    const float with = Level();
    near.mute = true;
    const float without = Level();
    EXPECT_GT(with, without * 3) << "with the near source " << with << ", without " << without;
    EXPECT_EQ(out.VoiceCount(), 8);
}

TEST_F(PlainSound, AFileThatCannotBePlayedIsOneLogLineAndSilence) {
    const fs::path folder = fs::temp_directory_path() / ("ds_sounds_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "folder.ogg");
    fs::copy_file(kData / "sounds/wind.ogg", folder / "wind.ogg");
    std::string good;
    {
        std::ifstream f(kData / "sounds/rain.ogg", std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(f), {});
    }
    ASSERT_GT(good.size(), 2000u);
    auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
    };
    std::string flipped = good;
    // Past its headers: the audio pages themselves are damaged.
    for (size_t i = flipped.size() / 2; i < flipped.size(); i += 97) flipped[i] = char(~flipped[i]);
    write("empty.ogg", "");
    write("noise.ogg", std::string(5000, '\x5a'));
    write("cut.ogg", good.substr(0, 60));
    write("flipped.ogg", flipped);
    std::ofstream(folder / "sounds.json") << R"({"clips": {"wind": {"loop": true}}})";

    std::vector<std::string> lines;
    world.GetLog().AddSink([&](const std::string& line) { lines.push_back(line); });
    ASSERT_EQ(Open(folder), "");
    AudioSource& wind = Source("wind", {0, 0, 1});
    const char* bad[] = {"missing", "empty", "noise", "cut", "flipped", "folder", "../wind"};
    for (const char* name : bad) Source(name, {0, 0, 1});
    Level(0.2f);
    const float heard = Level();
    for (const char* name : bad) {
        const auto n = std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(std::string("\"") + name + "\" not loaded") != std::string::npos;
        });
        EXPECT_EQ(n, 1) << name;
    }
    EXPECT_EQ(out.VoiceCount(), 1) << "only the good file plays";
    EXPECT_GT(heard, 0.002f);
    wind.mute = true;
    EXPECT_LT(Level(), 1e-4f) << "the refused files add nothing";
    fs::remove_all(folder);
}

}  // namespace

namespace {

TEST(SoundFiles, EveryClipTheListNamesDecodes) {
    World world;
    AudioSystem& audio = world.Service<AudioSystem>();
    std::vector<std::string> lines;
    world.GetLog().AddSink([&](const std::string& line) { lines.push_back(line); });
    audio.UseSoundFolder(kData / "sounds");
    EXPECT_TRUE(lines.empty()) << lines.front();
    int clips = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kData / "sounds")) {
        if (entry.path().extension() != ".ogg") continue;
        std::string name =
            fs::relative(entry.path(), kData / "sounds").replace_extension().string();
        const ClipInfo* info = audio.Info(name);
        ASSERT_NE(info, nullptr) << name << " is in the folder but not in the list";
        std::ifstream f(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(f)), {});
        std::string why;
        auto clip = app::DecodeOggVorbis(bytes, &why);
        ASSERT_TRUE(clip) << name << ": " << why;
        EXPECT_GT(clip->Seconds(), 0.02f) << name;
        EXPECT_EQ(info->rpm > 0, name.starts_with("engine_")) << name;
        ++clips;
    }
    EXPECT_GE(clips, 40);
}

}  // namespace
