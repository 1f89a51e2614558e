// Render and audio data: animator clips, particles, materials and their copies, cameras,
// visual effects and sound falloff.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/PostEffectVolume.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/VisualEffect.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"

using namespace engine;

namespace {

// Render and audio components are set up in a World and compared with values worked out by hand.
// Timed tests run frames and read the state back; a frame lasts 1/60 s, so 30 frames are half a
// second. The material tests also go through object copies and JSON, with stubs standing in for
// object references. This helper builds one animation track for the clips below.
AnimationTrack Track(std::string path, AnimatedProperty p, std::vector<AnimationKey> keys) {
    return AnimationTrack{std::move(path), p, std::move(keys)};
}

struct AnimatorTest : ::testing::Test {
    // Declared first because the references below are initialised from it, in declaration order.
    World world;
    SceneObject& menu = world.CreateObject("Menu");
    SceneObject& panel = world.CreateObject("Panel", &menu);
    Image& image = panel.AddComponent<Image>();
    UiRect& rect = panel.AddComponent<UiRect>();
    // Stays null until Build runs, so each animator test calls Build first.
    Animator* animator = nullptr;

    // Sets up four states. PanelIn ends with its last key at 0.5 s and names Idle as the next
    // state, PanelOut ends at 0.25 s and has no next, Idle has no tracks, and Blink repeats every
    // second.
    void Build() {
        AnimatorState in;
        in.name = "PanelIn";
        in.next = "Idle";
        in.tracks = {
            Track("Panel", AnimatedProperty::Alpha, {{0, {0}}, {0.5f, {1}}}),
            Track("Panel", AnimatedProperty::AnchoredPosition, {{0, {-400, 0}}, {0.5f, {0, 0}}}),
            Track("Panel", AnimatedProperty::Active, {{0, {1}}})};
        AnimatorState out;
        out.name = "PanelOut";
        out.tracks = {Track("Panel", AnimatedProperty::Alpha, {{0, {1}}, {0.25f, {0}}}),
                      Track("Panel", AnimatedProperty::Active, {{0, {1}}, {0.25f, {0}}})};
        AnimatorState idle;
        idle.name = "Idle";
        AnimatorState blink;
        blink.name = "Blink";
        blink.loop = true;
        blink.tracks = {Track("Panel", AnimatedProperty::Alpha, {{0, {0}}, {1, {1}}})};
        auto& a = menu.AddComponent<Animator>();
        a.states = {in, out, idle, blink};
        // A transition lists source, target, parameter and the value that fires it. The first has
        // an empty source and fires from Idle in the test below; the second leaves Blink once
        // warning is false.
        a.transitions = {{"", "Blink", "warning", true}, {"Blink", "Idle", "warning", false}};
        animator = &a;
    }
};

TEST_F(AnimatorTest, ClipsFadeSlideAndSwitchObjects) {
    Build();
    animator->Play("PanelIn");
    EXPECT_FLOAT_EQ(image.color.a, 0);  // first keys apply at once
    EXPECT_FLOAT_EQ(rect.anchoredPosition.x, -400);

    world.RunFrames(15);  // 0.25 s: half way
    // Alpha runs from 0 to 1 and x from -400 to 0 over 0.5 s, so 0.25 s gives 0.5 and -200.
    EXPECT_NEAR(image.color.a, 0.5f, 1e-4f);
    EXPECT_NEAR(rect.anchoredPosition.x, -200, 1e-2f);
    EXPECT_EQ(animator->CurrentState(), "PanelIn");

    world.RunFrames(15);  // the end: it holds its last keys and goes on to the next state
    EXPECT_FLOAT_EQ(image.color.a, 1);
    EXPECT_FLOAT_EQ(rect.anchoredPosition.x, 0);
    EXPECT_EQ(animator->CurrentState(), "Idle");

    animator->Play("PanelOut");
    // 14 frames are about 0.233 s, just short of the key at 0.25 s; the 15th frame reaches it.
    world.RunFrames(14);
    EXPECT_TRUE(panel.ActiveSelf());  // the active flag steps, it does not blend
    world.RunFrames(1);
    EXPECT_FALSE(panel.ActiveSelf());
    // With no next state, PanelOut counts as finished and stays current.
    EXPECT_TRUE(animator->StateFinished());
    EXPECT_EQ(animator->CurrentState(), "PanelOut");

    // Playing a state again starts it from its beginning.
    animator->Play("PanelIn");
    EXPECT_TRUE(panel.ActiveSelf());
    EXPECT_FLOAT_EQ(animator->StateTime(), 0);

    animator->Play("NoSuchState");
    EXPECT_EQ(animator->CurrentState(), "PanelIn");
    EXPECT_TRUE(world.GetLog().Contains("no state \"NoSuchState\""));
}

TEST_F(AnimatorTest, BoolParametersDriveTransitionsAndLoopsWrap) {
    Build();
    animator->Play("Idle");
    EXPECT_FALSE(animator->GetBool("warning"));
    animator->SetBool("warning", true);
    EXPECT_TRUE(animator->GetBool("warning"));
    world.RunFrames(1);
    EXPECT_EQ(animator->CurrentState(), "Blink");
    world.RunFrames(90);  // the switching frame counts too: 91 frames into a 1 s loop
    // 91 / 60 is about 1.517 s; less one full loop of 1 s, that leaves 0.517 s.
    EXPECT_NEAR(animator->StateTime(), 0.5f + 1.0f / 60, 1e-3f);
    EXPECT_FALSE(animator->StateFinished());
    animator->SetBool("warning", false);
    world.RunFrames(1);
    EXPECT_EQ(animator->CurrentState(), "Idle");
}

TEST(ParticleEmitterTest, LiveCountFollowsRateLifetimeAndStop) {
    World world;
    auto& e = world.CreateObject("Smoke").AddComponent<ParticleEmitter>();
    // With 10 births a second and a life of 1 s, the count levels off at 10 * 1 = 10. After 30
    // frames only 5 have been born.
    e.emissionRate = 10;
    e.startLifetime = 1;
    ASSERT_TRUE(e.IsPlaying());  // plays on awake

    struct Step {
        int frames;
        int expected;
    } steps[] = {{30, 5}, {30, 10}, {60, 10}};  // fills up, then as many die as are born
    for (const Step& s : steps) {
        world.RunFrames(s.frames);
        EXPECT_EQ(e.ParticleCount(), s.expected) << "after " << world.GetTime().frameCount;
    }
    // Stop ends emission only; the particles already alive go on until their lifetime is over.
    e.Stop();
    world.RunFrames(30);
    EXPECT_EQ(e.ParticleCount(), 5);  // the older half has run out
    world.RunFrames(30);
    EXPECT_EQ(e.ParticleCount(), 0);

    e.maxParticles = 3;
    e.Emit(10);
    EXPECT_EQ(e.ParticleCount(), 3);
    e.Clear();

    // A one-shot burst stops emitting by itself.
    e.looping = false;
    // Half a second at 10 a second makes 5 particles, and the 1 s lifetime keeps them alive when
    // the 60 frames are over.
    e.duration = 0.5f;
    e.Play();
    // Raised before any frame runs, since the cap of 3 would hold the burst below 5.
    e.maxParticles = 100;
    world.RunFrames(60);
    EXPECT_FALSE(e.IsPlaying());
    EXPECT_EQ(e.ParticleCount(), 5);

    // Particles leave along the emitter's forward axis.
    e.Clear();
    e.coneAngle = 0;
    e.Emit(1);
    world.RunFrames(6);
    EXPECT_GT(e.Particles()[0].position.z, 0.4f);
    EXPECT_NEAR(e.Particles()[0].position.x, 0, 1e-4f);
}

TEST(MaterialTest, KeywordsPropertiesAndEmission) {
    Material m;
    EXPECT_EQ(m.MainColor(), Color::White());
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color::Clear());
    EXPECT_EQ(m.GetTexture("_EmissionMap"), "");

    m.SetColor("_EmissionColor", Color::Red());
    EXPECT_EQ(m.Emission(), Color::Black());  // off until the keyword is on
    m.EnableKeyword("_EMISSION");
    m.EnableKeyword("_EMISSION");
    EXPECT_EQ(m.keywords.size(), 1u);
    EXPECT_EQ(m.Emission(), Color::Red());
    m.keywords.push_back("_EMISSION");  // scene data listed it twice
    // Has to remove both entries; with one left the keyword would still count as enabled.
    m.DisableKeyword("_EMISSION");
    EXPECT_FALSE(m.IsKeywordEnabled("_EMISSION"));
    m.DisableKeyword("_NOT_THERE");
    EXPECT_TRUE(m.keywords.empty());
}

TEST(MaterialTest, EachRendererKeepsItsOwnInstanceThroughCopies) {
    World world;
    SceneObject& car = world.CreateObject("Car");
    auto& body = car.AddComponent<MeshRenderer>();
    body.material.SetMainColor(Color::Blue());
    body.material.SetTexture("_EmissionMap", "brake");
    body.material.EnableKeyword("_EMISSION");

    SceneObject& copy = world.Copy(car);
    auto* copied = copy.GetComponent<MeshRenderer>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->material.MainColor(), Color::Blue());
    EXPECT_EQ(copied->material.GetTexture("_EmissionMap"), "brake");
    EXPECT_TRUE(copied->material.IsKeywordEnabled("_EMISSION"));

    // Changing the copy must leave the original as it was: a shared material would turn both cars
    // red.
    copied->GetMaterial().SetMainColor(Color::Red());
    copied->GetMaterial().DisableKeyword("_EMISSION");
    EXPECT_EQ(body.material.MainColor(), Color::Blue());
    EXPECT_TRUE(body.material.IsKeywordEnabled("_EMISSION"));
}

// Drops the request, which is enough here because the material data holds names, colours and
// numbers but no object references.
struct NoRefs : FieldReader {
    void ResolveLater(std::string, const TypeInfo*, std::function<void(Living*)>) override {}
};
struct NoPaths : FieldWriter {
    std::string PathOf(const SceneObject&) const override { return ""; }
};

TEST(MaterialTest, SceneDataRoundTripAndErrors) {
    const FieldType& type = FieldTypeOf<Material>();
    NoRefs reader;
    Material m;
    Json data = Json::parse(R"({"name": "Body", "colors": {"_Color": [1, 0, 0]},
        "textures": {"_EmissionMap": "lights"}, "floats": {"_Glossiness": 0.5},
        "keywords": ["_EMISSION"]})");
    // FromJson returns an error text, or nothing when the data was taken.
    ASSERT_FALSE(type.FromJson(&m, data, reader).has_value());
    EXPECT_EQ(m.name, "Body");
    EXPECT_EQ(m.MainColor(), Color::Red());
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.5f);
    EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));

    // An override names only what changes: a parking bay copy turns its marker green.
    ASSERT_FALSE(type.FromJson(&m, Json::parse(R"({"colors": {"_Color": [0, 1, 0]}})"), reader));
    EXPECT_EQ(m.MainColor(), Color::Green());
    EXPECT_EQ(m.GetTexture("_EmissionMap"), "lights");
    EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
    m.SetMainColor(Color::Red());

    Material back;
    ASSERT_FALSE(type.FromJson(&back, type.ToJson(&m, NoPaths{}), reader).has_value());
    EXPECT_EQ(back.GetTexture("_EmissionMap"), "lights");
    EXPECT_EQ(back.MainColor(), Color::Red());

    // The four cases are an unknown key, a colour that is a string, keywords that are no array,
    // and data that is no object. Each error must name the offending part or the expected form.
    struct Bad {
        const char* json;
        const char* mentions;
    } bad[] = {
        {R"({"colour": {}})", "not \"colour\""},
        {R"({"colors": {"_Color": "red"}})", "\"_Color\""},
        {R"({"keywords": "_EMISSION"})", "\"keywords\""},
        {R"([1, 2])", "an object with"},
    };
    for (const Bad& b : bad) {
        auto err = type.FromJson(&back, Json::parse(b.json), reader);
        ASSERT_TRUE(err.has_value()) << b.json;
        EXPECT_NE(err->find(b.mentions), std::string::npos) << *err;
    }
}

TEST(CameraTest, ProjectionOrthographicSizeAndMainCamera) {
    World world;
    SceneObject& cam = world.CreateObject("Cam");
    auto& c = cam.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(world), nullptr);  // only a tagged camera is the main one
    cam.SetTag(Camera::kMainTag);
    EXPECT_EQ(Camera::Main(world), &c);

    Vec2 screen{800, 600};
    // The camera stands at the origin looking along +Z, so a point straight ahead lands in the
    // middle of 800 by 600, and z is its distance. Screen y grows downwards.
    Vec3 ahead = c.WorldToScreenPoint({0, 0, 10}, screen);
    EXPECT_NEAR(ahead.x, 400, 1e-3f);
    EXPECT_NEAR(ahead.y, 300, 1e-3f);
    EXPECT_NEAR(ahead.z, 10, 1e-4f);
    EXPECT_LT(c.WorldToScreenPoint({1, 0, 10}, screen).x, 800);
    EXPECT_GT(c.WorldToScreenPoint({1, 0, 10}, screen).x, 400);  // right is right
    EXPECT_LT(c.WorldToScreenPoint({0, 1, 10}, screen).y, 300);  // up is up the screen

    // A minimap camera looking straight down: its orthographic size is half the view height.
    SceneObject& map = world.CreateObject("Minimap");
    auto& m = map.AddComponent<Camera>();
    m.orthographic = true;
    m.orthographicSize = 40;
    m.depth = 1;
    // Fractions of the screen with y counted from the bottom: x covers 600 to 800 and the top edge
    // is at pixel y 0.
    m.viewportRect = {0.75f, 0.75f, 0.25f, 0.25f};
    map.transform.localPosition = {0, 100, 0};
    // Pitched by 90 degrees, the camera looks down from height 100, so that is the depth of a
    // point on the ground.
    map.transform.SetEulerAngles({90, 0, 0});
    // 40 units north is exactly the orthographic size, hence the top edge of the view: x is the
    // middle of 600 to 800, which is 700, and y is 0.
    Vec3 north = m.WorldToScreenPoint({0, 0, 40}, screen);  // world forward is up the map
    EXPECT_NEAR(north.x, 700, 1e-2f);
    EXPECT_NEAR(north.y, 0, 1e-2f);
    EXPECT_NEAR(north.z, 100, 1e-3f);

    auto order = Camera::InDrawOrder(world);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[1], &m);
}

TEST(VisualEffectTest, EventsAreLoggedAndSwitchPlaying) {
    World world;
    auto& fx = world.CreateObject("Flame").AddComponent<VisualEffect>();
    fx.SetFloat("Nos Length", -1.5f);
    EXPECT_FLOAT_EQ(fx.GetFloat("Nos Length"), -1.5f);
    EXPECT_FLOAT_EQ(fx.GetFloat("Missing"), 0);
    fx.SendEvent("OnPlay");
    EXPECT_TRUE(fx.playing);
    fx.SendEvent("Burst");
    fx.SendEvent("OnStop");
    EXPECT_FALSE(fx.playing);
    EXPECT_EQ(fx.Events(), (std::vector<std::string>{"OnPlay", "Burst", "OnStop"}));
}

TEST(AudioTest, DistanceFalloffBetweenMinAndMax) {
    World world;
    auto& s = world.CreateObject("Flame").AddComponent<AudioSource>();
    s.minDistance = 10;
    s.maxDistance = 25;
    struct Case {
        float blend, distance, gain;
    } cases[] = {{1, 5, 1},   {1, 10, 1},  {1, 17.5f, 0.5f}, {1, 25, 0},
                 {1, 100, 0}, {0, 100, 1}, {0.5f, 100, 0.5f}};
    // At 17.5 the gain is (25 - 17.5) / 15 = 0.5. The blend mixes the distance gain with 1, so
    // blend 0.5 at distance 100 gives 0.5 * 1 + 0.5 * 0 = 0.5.
    for (const Case& c : cases) {
        s.spatialBlend = c.blend;
        EXPECT_NEAR(s.DistanceGain({c.distance, 0, 0}), c.gain, 1e-5f)
            << "blend " << c.blend << " at " << c.distance;
    }
}

TEST(AudioTest, OneShotEndsAfterItsClipAndLoopsKeepGoing) {
    World world;
    // The test gives the length itself: 0.5 s is 30 frames, so the sound still plays after 29 and
    // has ended after 30.
    world.Service<AudioSystem>().SetClipLength("horn", 0.5f);
    EXPECT_FLOAT_EQ(world.Service<AudioSystem>().listenerVolume, 1);
    SceneObject& o = world.CreateObject("Horn");
    auto& s = o.AddComponent<AudioSource>();
    s.clip = "horn";
    EXPECT_FALSE(s.IsPlaying());  // no clip when it was created: nothing to play on awake
    s.Play();
    world.RunFrames(29);
    EXPECT_TRUE(s.IsPlaying());
    world.RunFrames(1);
    EXPECT_FALSE(s.IsPlaying());

    s.loop = true;
    s.Play();
    world.RunFrames(45);
    EXPECT_TRUE(s.IsPlaying());
    // 45 frames are 0.75 s, which wraps past the 0.5 s clip to 0.25 s.
    EXPECT_NEAR(s.PlaybackTime(), 0.25f, 1e-3f);

    // The game's pause holds every source where it is.
    world.Service<AudioSystem>().paused = true;
    world.RunFrames(10);
    EXPECT_NEAR(s.PlaybackTime(), 0.25f, 1e-3f);
}

TEST(PostEffectVolumeTest, BlendWeightIsClampedAndFollowsActivation) {
    World world;
    SceneObject& o = world.CreateObject("HyperSpeed");
    auto& v = o.AddComponent<PostEffectVolume>();
    struct Case {
        float weight, effective;
    } cases[] = {{0.4f, 0.4f}, {1.08f, 1}, {-0.05f, 0}};
    // The field accepts weights outside 0 to 1, and EffectiveWeight clamps them: 1.08 counts as 1
    // and -0.05 as 0.
    for (const Case& c : cases) {
        v.weight = c.weight;
        EXPECT_FLOAT_EQ(v.EffectiveWeight(), c.effective);
    }
    v.weight = 1;
    o.SetActive(false);
    EXPECT_FLOAT_EQ(v.EffectiveWeight(), 0);
}

TEST(SceneLightingTest, SetupComponentAppliesTheSky) {
    World world;
    // Created inactive so that the sky can be filled in before the component starts; SetActive
    // then applies it to the scene lighting.
    SceneObject& o = world.CreateInactiveObject("Sky");
    auto& setup = o.AddComponent<SceneLightingSetup>();
    setup.sky.name = "Night";
    setup.sky.SetColor("_SkyTint", {0.05f, 0.05f, 0.1f, 1});
    setup.sky.SetFloat("_Exposure", 2);
    o.SetActive(true);
    auto& lighting = world.Service<SceneLighting>();
    EXPECT_EQ(lighting.sky.name, "Night");
    // The tint times the exposure: 0.05 * 2 = 0.1 and 0.1 * 2 = 0.2, while alpha stays 1.
    EXPECT_EQ(lighting.SkyTop(), (Color{0.1f, 0.1f, 0.2f, 1}));
}

}  // namespace
