#include "engine/ui/UiFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PlayerClicks.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiRect.h"

namespace engine {

namespace {

bool Usable(const Component* c) {
    if (!c) return false;
    if (auto* b = dynamic_cast<const Button*>(c)) return b->CanClick();
    if (auto* s = dynamic_cast<const Slider*>(c)) return s->CanDrag();
    return false;
}

Component* Widget(SceneObject& o) {
    if (auto* b = o.GetComponent<Button>(); b && b->CanClick()) return b;
    if (auto* s = o.GetComponent<Slider>(); s && s->CanDrag()) return s;
    return nullptr;
}

bool CoversScreen(const ScreenRect& r, Vec2 screen) {
    return r.x <= 0.5f && r.y <= 0.5f && r.x + r.width >= screen.x - 0.5f &&
           r.y + r.height >= screen.y - 0.5f;
}

// Rows from top to bottom, left to right within a row: a widget whose centre lies within half
// the row's first widget's height of it joins the row.
void ReadingOrder(std::vector<std::pair<Component*, ScreenRect>>& items) {
    std::stable_sort(items.begin(), items.end(),
                     [](auto& a, auto& b) { return a.second.Center().y < b.second.Center().y; });
    for (size_t start = 0; start < items.size();) {
        size_t end = start + 1;
        float top = items[start].second.Center().y, reach = items[start].second.height * 0.5f;
        while (end < items.size() && items[end].second.Center().y - top <= reach) ++end;
        std::stable_sort(items.begin() + static_cast<ptrdiff_t>(start),
                         items.begin() + static_cast<ptrdiff_t>(end), [](auto& a, auto& b) {
                             return a.second.Center().x < b.second.Center().x;
                         });
        start = end;
    }
}

}  // namespace

UiFocus& UiFocus::Of(World& world) {
    return world.Service<UiFocus>();
}

UiFocus::Layer UiFocus::CurrentLayer() const {
    struct Entry {
        SceneObject* object;
        bool navigable;
    };
    std::vector<Entry> order;
    for (Canvas* canvas : CanvasesInDrawOrder(world_))
        for (SceneObject* o : UiDrawOrder(*canvas))
            order.push_back({o, canvas->keyboardNavigation});
    size_t from = 0;
    bool panel = false;
    for (size_t i = order.size(); i-- > 0;) {
        auto* img = order[i].object->GetComponent<Image>();
        if (img && img->Enabled() && img->blocksClicks &&
            CoversScreen(ScreenRectOf(*order[i].object, screen), screen)) {
            from = i + 1;
            panel = true;
            break;
        }
    }
    std::vector<std::pair<Component*, ScreenRect>> items;
    Layer layer;
    layer.panel = panel;
    // From the top down, as a click looks: what the mouse could not press (under a panel, under
    // another button) the keys do not reach either.
    std::vector<ScreenRect> above;
    // A driving screen alone offers nothing: no need to look further.
    if (!panel &&
        std::none_of(order.begin(), order.end(), [](const Entry& e) { return e.navigable; }))
        return layer;
    for (size_t i = order.size(); i-- > 0;) {
        SceneObject& o = *order[i].object;
        Component* w = Widget(o);
        auto* img = o.GetComponent<Image>();
        if (!w && !(img && img->Enabled() && img->blocksClicks)) continue;
        ScreenRect r = ScreenRectOf(o, screen);
        if (w && i >= from && (panel || order[i].navigable) && r.width > 0 && r.height > 0) {
            Vec2 c = r.Center();
            bool covered = std::any_of(above.begin(), above.end(),
                                       [&](const ScreenRect& a) { return a.Contains(c); });
            if (!covered) {
                items.push_back({w, r});
                if (auto* b = dynamic_cast<Button*>(w); b && b->cancel && !layer.cancel)
                    layer.cancel = b;
            }
        }
        above.push_back(r);
    }
    ReadingOrder(items);
    for (auto& [w, r] : items) layer.widgets.push_back(w);
    return layer;
}

std::vector<Component*> UiFocus::Candidates() const {
    return CurrentLayer().widgets;
}

Component* UiFocus::Focused() const {
    Component* c = focused_.Get();
    return shown_ && Usable(c) ? c : nullptr;
}

Component* UiFocus::Default(const Layer& layer) const {
    // A panel opens on its way out (continue, back), which presses nothing unasked for.
    if (layer.panel && layer.cancel) return layer.cancel;
    return layer.widgets.empty() ? nullptr : layer.widgets.front();
}

bool UiFocus::Move(const Layer& layer, NavCommand command) {
    Component* from = focused_.Get();
    const auto& w = layer.widgets;
    auto at = std::find(w.begin(), w.end(), from);
    if (command == NavCommand::Next || command == NavCommand::Previous) {
        if (w.empty()) return false;
        size_t i = static_cast<size_t>(at - w.begin());
        size_t n = w.size();
        focused_ = w[command == NavCommand::Next ? (i + 1) % n : (i + n - 1) % n];
        return true;
    }
    Vec2 dir = command == NavCommand::Up     ? Vec2{0, -1}
               : command == NavCommand::Down ? Vec2{0, 1}
               : command == NavCommand::Left ? Vec2{-1, 0}
                                             : Vec2{1, 0};
    Vec2 c = ScreenRectOf(from->Object(), screen).Center();
    // The nearest widget that way, a sideways step counting double; widgets within the cone
    // of the move come before those far off to the side.
    Component* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    bool bestInCone = false;
    for (Component* cand : w) {
        if (cand == from) continue;
        Vec2 d = ScreenRectOf(cand->Object(), screen).Center() - c;
        float along = d.x * dir.x + d.y * dir.y;
        float aside = std::fabs(d.x * dir.y - d.y * dir.x);
        if (along < 1) continue;
        bool inCone = aside <= along * 2;
        float score = along + aside * 2;
        if ((inCone && !bestInCone) || (inCone == bestInCone && score < bestScore)) {
            best = cand;
            bestScore = score;
            bestInCone = inCone;
        }
    }
    if (!best) return false;
    focused_ = best;
    return true;
}

bool UiFocus::Apply(NavCommand command) {
    Layer layer = CurrentLayer();
    if (command == NavCommand::Back) {
        return layer.cancel && PlayerClicks::Press(*layer.cancel);
    }
    Component* current = focused_.Get();
    bool inLayer =
        std::find(layer.widgets.begin(), layer.widgets.end(), current) != layer.widgets.end();
    // The first key only shows where the focus is: nothing is pressed or moved unseen.
    if (!shown_ || !inLayer) {
        focused_ = Default(layer);
        placed_ = true;
        shown_ = true;
        return focused_.Get() != nullptr;
    }
    placed_ = false;
    if (command == NavCommand::Accept) {
        if (auto* b = dynamic_cast<Button*>(current)) return PlayerClicks::Press(*b);
        return false;
    }
    if (auto* s = dynamic_cast<Slider*>(current);
        s && (command == NavCommand::Left || command == NavCommand::Right)) {
        float step = (s->maxValue - s->minValue) / 10;
        if (s->wholeNumbers) step = std::max(1.0f, std::round(step));
        float before = s->value;
        s->SetValue(s->value + (command == NavCommand::Right ? step : -step));
        return s->value != before;
    }
    return Move(layer, command);
}

void UiFocus::Step() {
    Input& input = world_.Service<Input>();
    std::vector<NavCommand> moves = input.TakeNav();
    if (input.capturing) return;
    for (NavCommand m : moves)
        // The back button answered Esc: the same press does not also pause.
        if (Apply(m) && m == NavCommand::Back) input.ForgetPress(InputAction::Pause);
    // A shown focus whose widget went (its screen closed, a panel covered it) moves on to
    // what is in front now.
    if (!shown_) return;
    Layer layer = CurrentLayer();
    auto inLayer = [&](Component* c) {
        return c && std::find(layer.widgets.begin(), layer.widgets.end(), c) != layer.widgets.end();
    };
    Component* current = focused_.Get();
    // A focus the player never moved follows the panel's way out when it shows up late (a
    // continue button that appears after the rewards).
    if (inLayer(current) && (!placed_ || Default(layer) == current || !Default(layer))) return;
    if (inLayer(current)) {
        focused_ = Default(layer);
        return;
    }
    // Back from a panel or a screen, the focus returns to the button that opened it.
    Component* back = nullptr;
    for (size_t i = earlier_.size(); i-- > 0;)
        if (inLayer(earlier_[i].Get())) {
            back = earlier_[i].Get();
            earlier_.resize(i);
            break;
        }
    if (current) {
        earlier_.push_back(current);
        if (earlier_.size() > kEarlier) earlier_.erase(earlier_.begin());
    }
    focused_ = back ? back : Default(layer);
    placed_ = !back;
}

}  // namespace engine
