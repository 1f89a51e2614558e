/*
 * Builds the advert's widgets in code, counts the time down and reports once when the panel
 * closes. Open creates an object tree under one root, hands the panel references to the parts that
 * change and switches the root on. From then on PerFrame adds real time to elapsed_, and
 * ShowCountdown rewrites the labels from it. A click on the close control reaches Close, which
 * destroys the tree and tells onClosed, set by the caller after Open returns.
 */
#include "ads/HouseAdPanel.h"

#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiRect.h"

namespace ads {

namespace {

// Both anchors get the same point, so the rectangle keeps the given size instead of stretching
// with its parent, and position is the offset from that point.
engine::SceneObject& Widget(engine::World& world, const char* name, engine::SceneObject& parent,
                            engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size) {
    engine::SceneObject& o = world.CreateObject(name, &parent);
    auto& r = o.AddComponent<engine::UiRect>();
    r.anchorMin = r.anchorMax = anchor;
    r.anchoredPosition = position;
    r.sizeDelta = size;
    return o;
}

engine::TextLabel& Label(engine::SceneObject& o, std::string text, float size, bool bold) {
    auto& l = o.AddComponent<engine::TextLabel>();
    l.text = std::move(text);
    l.fontSize = size;
    l.bold = bold;
    return l;
}

}  // namespace

HouseAdPanel& HouseAdPanel::Open(engine::World& world, const HouseAdvert& advert, AdFormat format,
                                 float countdownSeconds) {
    // The root stays inactive until Open's last step, so the panel neither runs nor shows before
    // its fields, labels and binding are in place.
    engine::SceneObject& root = world.CreateInactiveObject("HouseAdvert");
    world.KeepAcrossLoads(root);
    auto& canvas = root.AddComponent<engine::Canvas>();
    canvas.sortOrder = 1000;  // over every screen of the game

    engine::SceneObject& backdrop = world.CreateObject("Backdrop", &root);
    backdrop.AddComponent<engine::UiRect>().Stretch();
    auto& dim = backdrop.AddComponent<engine::Image>();
    dim.color = {0.02f, 0.02f, 0.04f, 0.94f};
    dim.blocksClicks = true;

    engine::SceneObject& card = Widget(world, "Card", root, {0.5f, 0.5f}, {0, -20}, {1240, 640});
    auto& cardImage = card.AddComponent<engine::Image>();
    cardImage.color = advert.colour;
    cardImage.rounded = true;
    cardImage.cornerRadius = 28;
    if (advert.picture.empty()) {
        Label(Widget(world, "Title", card, {0.5f, 0.5f}, {0, 170}, {1100, 130}), advert.title, 76,
              true);
        Label(Widget(world, "Body", card, {0.5f, 0.5f}, {0, -60}, {1060, 300}), advert.body, 42,
              false);
    } else {
        // The picture on the left, 16 by 9; the text beside it.
        engine::SceneObject& picture =
            Widget(world, "Picture", card, {0.5f, 0.5f}, {-300, 0}, {560, 315});
        picture.AddComponent<engine::Image>().sprite = advert.picture;
        Label(Widget(world, "Title", card, {0.5f, 0.5f}, {290, 150}, {580, 160}), advert.title, 56,
              true);
        Label(Widget(world, "Body", card, {0.5f, 0.5f}, {290, -90}, {560, 300}), advert.body, 34,
              false);
    }

    Label(Widget(world, "Sponsor", root, {0, 1}, {150, -60}, {240, 60}), "Advert", 34, true);
    engine::SceneObject& countdown =
        Widget(world, "Countdown", root, {0.5f, 0}, {0, 90}, {1000, 70});

    engine::SceneObject& close = Widget(world, "Close", root, {1, 1}, {-150, -70}, {240, 90});
    auto& closeImage = close.AddComponent<engine::Image>();
    closeImage.color = {0.95f, 0.95f, 0.97f, 1};
    closeImage.rounded = true;
    auto& button = close.AddComponent<engine::Button>();
    engine::SceneObject& closeText = world.CreateObject("Label", &close);
    closeText.AddComponent<engine::UiRect>().Stretch();
    auto& closeLabel = Label(closeText, "", 36, true);
    closeLabel.color = {0.1f, 0.1f, 0.12f, 1};

    auto& panel = root.AddComponent<HouseAdPanel>();
    panel.format = format;
    panel.countdownSeconds = countdownSeconds;
    panel.countdownLabel = &Label(countdown, "", 40, false);
    panel.closeLabel = &closeLabel;
    panel.closeButton = &close;
    // The click finds its method by text: these names must match the registered class and the
    // operation named in Describe, and the compiler checks neither.
    engine::Binding click;
    click.target = &root;
    click.component = "HouseAdPanel";
    click.operation = "Close";
    button.onClick.push_back(click);
    // Fills the labels before the first frame and hides an interstitial's close control. It reads
    // format, countdownSeconds and the three references, so it has to follow their assignment.
    panel.ShowCountdown();
    root.SetActive(true);
    return panel;
}

void HouseAdPanel::PerFrame() {
    if (closed_) return;
    elapsed_ += static_cast<float>(GetWorld().GetTime().unscaledDeltaTime);
    ShowCountdown();
}

void HouseAdPanel::ShowCountdown() {
    // Rounds up, so the number is the wait still to come: with 3 seconds and 1.2 elapsed,
    // ceil(1.8) shows 2. The small margin is the one in CountdownDone; it keeps a rounding
    // remainder just above a whole second from showing one second too many.
    int left = static_cast<int>(std::ceil(countdownSeconds - elapsed_ - 1e-6f));
    bool done = CountdownDone();
    if (format == AdFormat::Rewarded) {
        if (countdownLabel)
            countdownLabel->text =
                done ? std::string("Reward earned") : "Reward in " + std::to_string(left) + " s";
        if (closeLabel) closeLabel->text = done ? "Close" : "Skip";
    } else {
        if (countdownLabel)
            countdownLabel->text = done ? std::string() : "Close in " + std::to_string(left) + " s";
        if (closeButton) closeButton->SetActive(done);
        if (closeLabel) closeLabel->text = "Close";
    }
}

void HouseAdPanel::Close() {
    if (closed_) return;
    // An interstitial's close control only appears once its countdown has run.
    if (format == AdFormat::Interstitial && !CountdownDone()) return;
    // Set before the callback runs, so a second click, or a Close made from within the callback,
    // returns at the top.
    closed_ = true;
    bool watched = CountdownDone();
    // The callback and the watched flag go into locals first, because Destroy gives up the object
    // this panel belongs to; no member is read after it.
    auto report = std::move(onClosed);
    GetWorld().Destroy(Object());
    if (report) report(watched);
}

void HouseAdPanel::Describe(engine::Description<HouseAdPanel>& d) {
    d.Field("countdownSeconds", &HouseAdPanel::countdownSeconds)
        .Field("countdownLabel", &HouseAdPanel::countdownLabel)
        .Field("closeLabel", &HouseAdPanel::closeLabel)
        .Field("closeButton", &HouseAdPanel::closeButton)
        .Operation("Close", &HouseAdPanel::Close);
}

DS_REGISTER_COMPONENT(HouseAdPanel);

}  // namespace ads
