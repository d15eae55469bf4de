#pragma once
// Ref<T>: a weak reference to an Object. It reads as none once the target is destroyed and never
// matches a later object that happens to reuse the memory. No raw pointer outlives a frame; a Ref does.

#include <concepts>
#include <cstddef>
#include <string>

#include "engine/core/Object.h"

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target), id_(target ? target->Id() : ObjectId{}) {}
    template <class U>
        requires std::convertible_to<U*, T*>
    Ref(const Ref<U>& other) {
        if (U* target = other.Get()) {
            ptr_ = target;
            id_ = other.Id();
        }
    }

    // The target, or none when it was never set or has been destroyed.
    T* Get() const { return ptr_ && Object::IsAlive(id_) ? ptr_ : nullptr; }
    // The target; throws MissingReference when there is none, so a stale use is logged, not undefined.
    T& operator*() const { return *Checked(); }
    T* operator->() const { return Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    ObjectId Id() const { return id_; }

    // Two refs are equal when they were made from the same object, alive or not; none equals none.
    friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }

private:
    T* Checked() const {
        T* target = Get();
        if (!target) throw MissingReference("the referenced object is missing or has been destroyed");
        return target;
    }

    T* ptr_ = nullptr;
    ObjectId id_;
};

} // namespace engine
