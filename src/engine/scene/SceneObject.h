#pragma once
// Scene objects: named, tagged, layered nodes of the scene tree that carry components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class World;

class SceneObject : public Living {
public:
    SceneObject(World& world, std::string name);
    ~SceneObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag);
    int Layer() const { return layer_; }
    void SetLayer(int layer);  // 0 to 31
    // Counts layer changes of every object, so that what is kept per layer can tell when to look
    // again.
    static uint64_t LayerChanges();

    bool ActiveSelf() const { return activeSelf_; }
    // Active and all ancestors active.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    SceneObject* Parent() const { return parent_; }
    // Ordered children; destroyed ones stay listed until the end of the frame.
    const std::vector<SceneObject*>& Children() const { return children_; }
    SceneObject* Child(size_t index) const {
        return index < children_.size() ? children_[index] : nullptr;
    }
    // Moves under `parent` (nullptr: a root), keeping the world placement unless told not to.
    void SetParent(SceneObject* parent, bool keepWorldPlacement = true);
    size_t SiblingIndex() const;
    bool IsChildOf(const SceneObject& ancestor) const;

    Transform transform;

    // Adds a component; it is created at once when the object is active in the hierarchy.
    template <class T>
    T& AddComponent() {
        return static_cast<T&>(AddComponentOfType(TypeOf<T>()));
    }
    Component& AddComponentOfType(const TypeInfo& type);
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (c->IsAlive())
                if (T* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (c->IsAlive())
                if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (SceneObject* child : children_)
            if (child->IsAlive())
                if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    World& GetWorld() const { return *world_; }
    uint64_t CreationIndex() const { return creationIndex_; }
    bool KeptAcrossLoads() const;
    // "Root/Child/Grandchild".
    std::string Path() const;
    // A descendant by relative path ("Panel/Button"); nullptr when there is none.
    SceneObject* FindChild(std::string_view path) const;

private:
    friend class World;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (SceneObject* child : children_)
            if (child->IsAlive()) child->CollectInChildren<T>(out, includeInactive);
    }

    // The parent link, here and in the transform, which reads it on every placement read.
    void LinkParent(SceneObject* parent) {
        parent_ = parent;
        transform.parent_ = parent ? &parent->transform : nullptr;
    }

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set when the world places the object
    bool keepAcrossLoads_ = false;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    uint64_t creationIndex_ = 0;
};

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}

}  // namespace engine
