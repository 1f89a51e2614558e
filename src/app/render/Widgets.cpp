/*
 * Draws the game's UI through a UiBatcher, along with screen tints, the key help and the focus
 * frame. Gather lists the objects in drawing order with their canvas's scale, and CoveringWidget
 * and Draw work from that list, so Gather must run first and the objects must live until Draw is
 * done. Nothing here calls Flush: the shapes wait in the batcher until its owner does, or until a
 * texture change draws them.
 */
#include "app/render/Widgets.h"

#include <algorithm>

#include "app/render/FrameScene.h"
#include "app/render/KeyMap.h"
#include "app/render/Textures.h"
#include "engine/render/PostEffectVolume.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiFocus.h"
#include "engine/ui/UiLayout.h"

namespace app {

using engine::Color;
using engine::ScreenRect;

namespace {

// CoveringWidget and Draw both take the colour from here, so a button's tint that makes an image
// see-through counts in both.
Color ImageColour(const engine::SceneObject& o, const engine::Image& img) {
    Color c = img.color;
    if (auto* b = o.GetComponent<engine::Button>(); b && b->Enabled()) c = Mul(c, b->Tint());
    return c;
}

// The track takes the middle 40 % of the height and the handle is a circle as tall as the
// rectangle. At 200 by 20 and a value of 0.25 the fill is 50 wide and the handle spans 40 to 60;
// at either end it hangs over by half its width. A zero value gives an empty fill, which Rect
// drops.
void DrawSlider(UiBatcher& ui, const engine::Slider& s, const ScreenRect& r) {
    float h = r.height;
    ScreenRect track{r.x, r.y + h * 0.3f, r.width, h * 0.4f};
    ui.Rect(track, s.trackColor, track.height * 0.5f);
    float t = s.NormalizedValue();
    ScreenRect fill{track.x, track.y, track.width * t, track.height};
    ui.Rect(fill, s.fillColor, track.height * 0.5f);
    Color handle = s.interactable ? s.handleColor : Mul(s.handleColor, {1, 1, 1, 0.5f});
    ui.Rect({r.x + r.width * t - h * 0.5f, r.y, h, h}, handle, h * 0.5f);
}

}  // namespace

void Widgets::Gather(const engine::World& world, engine::Vec2 screen) {
    screen_ = screen;
    order_.clear();
    for (engine::Canvas* canvas : engine::CanvasesInDrawOrder(world)) {
        float k = canvas->ScaleFactor(screen);
        for (engine::SceneObject* o : engine::UiDrawOrder(*canvas)) order_.push_back({o, k});
    }
}

// Finds the topmost plain image that hides the whole screen, so that drawing can start from it.
// With none it returns the list's size, which as Draw's `from` would draw nothing, so the caller
// has to tell that case apart.
size_t Widgets::CoveringWidget() const {
    for (size_t i = order_.size(); i-- > 0;) {
        const engine::SceneObject& o = *order_[i].first;
        auto* img = o.GetComponent<engine::Image>();
        // An image with a picture is not counted, as its pixels may be see-through; rounded
        // corners below would show what lies behind.
        if (!img || !img->Enabled() || !img->sprite.empty()) continue;
        if (img->rounded && img->cornerRadius > 0) continue;
        if (ImageColour(o, *img).a < 0.999f) continue;
        ScreenRect r = engine::ScreenRectOf(o, screen_);
        // Half a pixel of slack on each side takes in rounding: on a 1920 wide screen, 0.4 to
        // 1919.6 still covers.
        if (r.x <= 0.5f && r.y <= 0.5f && r.x + r.width >= screen_.x - 0.5f &&
            r.y + r.height >= screen_.y - 0.5f)
            return i;
    }
    return order_.size();
}

// An object's image goes down first, then its slider, then its text, so a label is readable on its
// own background. Canvas units become pixels through `k` for radius and font size. An object
// counts as one widget however many parts it draws.
void Widgets::Draw(size_t from, UiBatcher& ui, Textures& textures, RenderStats& stats) const {
    for (size_t i = from; i < order_.size(); ++i) {
        engine::SceneObject* o = order_[i].first;
        float k = order_[i].second;
        bool drew = false;
        ScreenRect r = engine::ScreenRectOf(*o, screen_);
        if (auto* img = o->GetComponent<engine::Image>(); img && img->Enabled()) {
            Color c = ImageColour(*o, *img);
            if (GLuint tex = textures.Get(img->sprite))
                ui.Picture(r, c, tex);
            else
                ui.Rect(r, c, img->rounded ? img->cornerRadius * k : 0);
            drew = true;
        }
        // Only a slider with no `fillRect` set is drawn here.
        if (auto* s = o->GetComponent<engine::Slider>(); s && s->Enabled() && s->fillRect.Empty()) {
            DrawSlider(ui, *s, r);
            drew = true;
        }
        if (auto* t = o->GetComponent<engine::TextLabel>(); t && t->Enabled()) {
            ui.Text(t->text, r, t->fontSize * k, t->color, t->alignment, t->bold, t->wrap);
            drew = true;
        }
        if (drew) ++stats.widgets;
    }
}

// Sorts the caller's list in place. Lower priorities are drawn first, so higher ones tint over
// them, and equal ones keep their order.
void Widgets::DrawPost(std::vector<const engine::PostEffectVolume*>& volumes, UiBatcher& ui,
                       engine::Vec2 screen) {
    std::stable_sort(volumes.begin(), volumes.end(),
                     [](auto* a, auto* b) { return a->priority < b->priority; });
    for (const engine::PostEffectVolume* v : volumes) {
        Color c = v->tint;
        // Below 1/512 the tint is under half a step of an 8-bit channel.
        c.a *= v->EffectiveWeight();
        // A volume the player is not in tints nothing: no pass over the whole screen.
        if (c.a >= 1.0f / 512) ui.Rect({0, 0, screen.x, screen.y}, c, 0);
    }
}

void Widgets::DrawHelp(UiBatcher& ui, engine::Vec2 screen, const std::vector<KeyMapRow>& rows) {
    float k = screen.y / 720.0f;
    // Rows shrink when there are many, keeping the panel's height below the screen's. At 720 high,
    // 20 rows use 26 each and a panel of 572; 40 rows get 720 / 43, about 16.7, and a panel of
    // about 703.
    float line = std::min(26 * k, screen.y / (static_cast<float>(rows.size()) + 3));
    // The two extra lines are the heading and half a line of space above and below.
    float h = line * (static_cast<float>(rows.size()) + 2), w = 680 * k;
    ScreenRect panel{(screen.x - w) * 0.5f, (screen.y - h) * 0.5f, w, h};
    ui.Rect(panel, {0.02f, 0.03f, 0.06f, 0.94f}, 16 * k);  // the screen below must not show through
    float y = panel.y + line * 0.5f;
    const Color key{1, 0.85f, 0.4f, 1}, pad{0.55f, 0.8f, 1, 1};
    // What a key does takes more room than the key's name; the controller's column is last.
    const float keysAt = w * 0.42f, padAt = w * 0.70f, font = 17 * k;
    // Each call moves `y` down one line, so the calls must come in reading order.
    auto row = [&](std::string_view name, std::string_view keys, std::string_view buttons,
                   float size, bool bold) {
        ui.Text(name, {panel.x + 24 * k, y, keysAt - 24 * k, line}, size, Color::White(),
                engine::TextAlignment::MiddleLeft, bold);
        ui.Text(keys, {panel.x + keysAt, y, padAt - keysAt - 12 * k, line}, size, key,
                engine::TextAlignment::MiddleLeft, bold);
        ui.Text(buttons, {panel.x + padAt, y, w - padAt - 24 * k, line}, size, pad,
                engine::TextAlignment::MiddleLeft, bold);
        y += line;
    };
    row("", "Keys", "Controller", 20 * k, true);
    for (const KeyMapRow& r : rows) row(r.does, r.keys, r.pad, font, false);
}

// Draws nothing without a focus service or a focused component. At 720 high, a 50 by 20 widget at
// (100, 100) gets a frame from (93, 93), 64 by 34: a gap of 4 and a border of 3 on each side.
// Smaller screens keep those widths.
void Widgets::DrawFocus(const engine::World& world, UiBatcher& ui, engine::Vec2 screen) {
    const auto* focus = world.FindService<engine::UiFocus>();
    const engine::Component* on = focus ? focus->Focused() : nullptr;
    if (!on) return;
    ScreenRect r = engine::ScreenRectOf(on->Object(), screen);
    float k = std::max(1.0f, screen.y / 720.0f);
    float t = 3 * k, gap = 4 * k;
    ScreenRect o{r.x - gap - t, r.y - gap - t, r.width + 2 * (gap + t), r.height + 2 * (gap + t)};
    const Color amber{1.0f, 0.76f, 0.15f, 1};
    ui.Rect({o.x, o.y, o.width, t}, amber, 0);
    ui.Rect({o.x, o.y + o.height - t, o.width, t}, amber, 0);
    // The side strips run between the top and bottom ones, so no corner is covered twice.
    ui.Rect({o.x, o.y + t, t, o.height - 2 * t}, amber, 0);
    ui.Rect({o.x + o.width - t, o.y + t, t, o.height - 2 * t}, amber, 0);
}

}  // namespace app
