#pragma once
// Generation-checked handles and scoped connections: the one way the platform hands out things it
// owns (frame hooks, log sinks, world listeners) without giving away pointers or bare counters.
//
// A Handle is a slot number and the generation the slot had when the handle was made. Freeing a slot
// bumps its generation, so a handle kept past the removal of its value, or past the slot's reuse,
// reads as none instead of reaching whatever lives there now.
//
// A ScopedConnection undoes a registration when it is destroyed (or on Disconnect): keep it as a
// member beside the callback's captures, and the two go together.
//
//     ScopedConnection hook_ = app.AddHook(FramePhase::Render, [this] { Draw(); });

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace engine {

template <class Tag>
struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: the null handle; live slots count from 1

    explicit operator bool() const { return generation != 0; }
    friend bool operator==(Handle, Handle) = default;
};

// Values reached by Handle<Tag>. Slots are reused; removal is O(1) and never moves other values.
template <class T, class Tag = T>
class HandleTable {
public:
    using Key = Handle<Tag>;

    Key Add(T value) {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        Slot& slot = slots_[index];
        slot.value.emplace(std::move(value));
        ++count_;
        return {index, slot.generation};
    }
    // False when the handle is stale or null.
    bool Remove(Key key) {
        Slot* slot = Find(key);
        if (!slot) return false;
        slot->value.reset();
        if (++slot->generation == 0) slot->generation = 1;  // a generation of 0 would look null
        free_.push_back(key.index);
        --count_;
        return true;
    }
    // The value, or none once it was removed.
    T* Get(Key key) {
        Slot* slot = Find(key);
        return slot ? &*slot->value : nullptr;
    }
    const T* Get(Key key) const { return const_cast<HandleTable*>(this)->Get(key); }
    bool Contains(Key key) const { return Get(key) != nullptr; }
    std::size_t Size() const { return count_; }

private:
    struct Slot {
        std::uint32_t generation = 1;
        std::optional<T> value;
    };
    Slot* Find(Key key) {
        if (key.index >= slots_.size()) return nullptr;
        Slot& slot = slots_[key.index];
        return slot.generation == key.generation && slot.value ? &slot : nullptr;
    }

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::size_t count_ = 0;
};

class ScopedConnection {
public:
    ScopedConnection() = default;
    // `disconnect` runs once, on Disconnect or destruction, while `owner` (the registry's lifetime
    // token) still lives; a connection that outlives its registry does nothing.
    ScopedConnection(std::weak_ptr<void> owner, std::function<void()> disconnect)
        : owner_(std::move(owner)), disconnect_(std::move(disconnect)) {}
    ~ScopedConnection() { Disconnect(); }
    ScopedConnection(ScopedConnection&& other) noexcept
        : owner_(std::move(other.owner_)), disconnect_(std::exchange(other.disconnect_, nullptr)) {}
    ScopedConnection& operator=(ScopedConnection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            owner_ = std::move(other.owner_);
            disconnect_ = std::exchange(other.disconnect_, nullptr);
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;

    void Disconnect() {
        if (!disconnect_) return;
        auto disconnect = std::exchange(disconnect_, nullptr);
        if (!owner_.expired()) disconnect();
    }
    bool Connected() const { return disconnect_ && !owner_.expired(); }

private:
    std::weak_ptr<void> owner_;
    std::function<void()> disconnect_;
};

} // namespace engine
