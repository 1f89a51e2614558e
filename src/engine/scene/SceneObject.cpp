/*
 * Maintains the links, tags, layers and active flags of the scene tree and passes changes of tag,
 * activity and components on to the world. A parent link is held three ways: in the child, in its
 * transform and in the parent's ordered child list, and SetParent changes all of them. Whether an
 * object is active in the hierarchy is settled by World::UpdateActive from the parent's state.
 */
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "engine/scene/World.h"

namespace engine {

SceneObject::SceneObject(World& world, std::string name)
    : transform(*this), world_(&world), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

// tag_ already holds the new tag when IndexTag runs, so the old one is passed along.
void SceneObject::SetTag(std::string tag) {
    if (tag == tag_) return;
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    world_->IndexTag(*this, old);
}

namespace {
std::atomic<uint64_t> layerChanges{0};
}  // namespace

// A bad layer throws before anything changes, and setting the same layer is not counted.
void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) throw std::out_of_range("layer must be 0 to 31");
    if (layer == layer_) return;
    layer_ = layer;
    layerChanges.fetch_add(1, std::memory_order_relaxed);
}

uint64_t SceneObject::LayerChanges() {
    return layerChanges.load(std::memory_order_relaxed);
}

// A root counts as having an active parent. Destroyed objects ignore the call.
void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active || !IsAlive()) return;
    activeSelf_ = active;
    world_->UpdateActive(*this, parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPlacement) {
    if (parent == parent_) return;
    if (parent && (parent == this || parent->IsChildOf(*this)))
        throw std::invalid_argument("an object cannot become its own descendant");
    // The placement is read before the links change, because the transform computes it through its
    // current parent.
    Vec3 pos = transform.Position();
    Quat rot = transform.Rotation();
    Vec3 scale = transform.LossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::find(sib.begin(), sib.end(), this));
    }
    LinkParent(parent);
    // The object becomes the last sibling under its new parent.
    if (parent_) parent_->children_.push_back(this);
    if (keepWorldPlacement) {
        transform.SetPosition(pos);
        transform.SetRotation(rot);
        // World scale 6 under a parent scaled 2 gives local scale 3. An axis where the parent's
        // scale is 0 cannot be divided and takes the world value.
        Vec3 ps = parent_ ? parent_->transform.LossyScale() : Vec3(1);
        transform.localScale = {ps.x != 0 ? scale.x / ps.x : scale.x,
                                ps.y != 0 ? scale.y / ps.y : scale.y,
                                ps.z != 0 ? scale.z / ps.z : scale.z};
    }
    world_->UpdateActive(*this, parent_ ? parent_->activeInHierarchy_ : true);
}

// Destroyed siblings still listed count too. A root gives 0, just like a first child.
size_t SceneObject::SiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<size_t>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

// The walk starts at the parent, so an object is not its own child; SetParent tests that case
// itself.
bool SceneObject::IsChildOf(const SceneObject& ancestor) const {
    for (const SceneObject* o = parent_; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

Component& SceneObject::AddComponentOfType(const TypeInfo& type) {
    if (!type.create)
        throw std::invalid_argument("component type " + type.name + " cannot be made");
    std::unique_ptr<Component> c = type.create();
    // Owner and type are set before Register, which may already create the component.
    c->object_ = this;
    c->type_ = &type;
    Component& ref = *c;
    components_.push_back(std::move(c));
    world_->Register(ref);
    return ref;
}

bool SceneObject::KeptAcrossLoads() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o->keepAcrossLoads_) return true;
    return false;
}

std::string SceneObject::Path() const {
    if (!parent_) return name_;
    return parent_->Path() + "/" + name_;
}

// Empty parts are skipped, so "Panel//Button" equals "Panel/Button" and an empty path gives this
// object. The first live child with a matching name is taken without backtracking: a later sibling
// of the same name is not searched.
SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const SceneObject* next = nullptr;
        for (SceneObject* c : at->children_)
            if (c->IsAlive() && c->name_ == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
    }
    return const_cast<SceneObject*>(at);
}

}  // namespace engine
