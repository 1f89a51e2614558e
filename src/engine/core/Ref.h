#pragma once
// Weak, liveness-checked references. Every scene object and component carries a small shared
// life block; a reference holds the block and reads as empty once its target is destroyed,
// even before the memory is released at the end of the frame.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

class World;

struct LifeBlock {
    bool alive = true;
};

// Base of everything a reference can point at.
class Living {
public:
    Living() : life_(std::make_shared<LifeBlock>()) {}
    Living(const Living&) = delete;
    Living& operator=(const Living&) = delete;
    virtual ~Living() { life_->alive = false; }

    // From the object's own copy: hooks and searches ask this of every component they pass,
    // and the shared block would cost them another cache line each.
    bool IsAlive() const { return alive_; }
    const std::shared_ptr<LifeBlock>& LifeHandle() const { return life_; }

protected:
    friend class World;  // destroy marks objects and components dead at once
    void MarkDead() {
        alive_ = false;
        life_->alive = false;
    }

private:
    std::shared_ptr<LifeBlock> life_;
    bool alive_ = true;  // the same as life_->alive while the object exists
};

// Thrown when game code follows an empty reference; the world catches it around each hook,
// logs it and carries on with the next component.
class EmptyReference : public std::logic_error {
public:
    explicit EmptyReference(const std::string& what) : std::logic_error(what) {}
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) life_ = static_cast<const Living*>(target)->LifeHandle();
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : ptr_(other.Raw()), life_(other.Life()) {}

    T* Get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const {
        T* p = Get();
        if (!p) throw EmptyReference("followed an empty reference");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool Empty() const { return Get() == nullptr; }
    void Reset() { *this = Ref(); }

    // Same target, or both empty (a dead target counts as empty).
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const void*>(Get()) == static_cast<const void*>(other.Get());
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* p) const { return Get() == p; }

    // A reference to the same target seen as another type, empty when it is not one.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

    // For the engine's bookkeeping: the pointer and life block even when dead.
    T* Raw() const { return ptr_; }
    const std::shared_ptr<LifeBlock>& Life() const { return life_; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeBlock> life_;
};

}  // namespace engine
