#pragma once
// RxScheduler: the app's running reactive streams. It ticks them in the frame's timer step, right
// after the tweens, on the game clock, and ends the streams tied to objects that go away.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/World.h"
#include "engine/runtime/App.h"
#include "engine/rx/Observable.h"

namespace engine {

class RxScheduler final : public AppSubsystem, public WorldListener {
public:
    explicit RxScheduler(App& app);
    ~RxScheduler() override;
    RxScheduler(const RxScheduler&) = delete;
    RxScheduler& operator=(const RxScheduler&) = delete;

    // The running app's scheduler, made on first use; throws std::logic_error when no app runs.
    static RxScheduler& Current();
    // The running app's scheduler if it has made one, else none.
    static RxScheduler* Find();

    // Ticks the streams that are due; the frame's timer step calls it.
    void Update();
    // Streams that have not ended.
    std::size_t ActiveCount() const { return live_; }

private:
    friend class Observable;
    friend class Subscription;

    struct Entry {
        std::uint64_t serial = 0;  // 0: free
        Observable::Kind kind = Observable::Kind::Timer;
        bool alive = false;
        std::int64_t period = 0;  // in the clock's game ticks, as are the two times
        std::int64_t due = 0;
        std::int64_t lastTick = 0;
        std::int64_t ticks = 0;
        std::int64_t madeInFrame = 0;
        ObjectId until;
        std::vector<ObjectId> owners;
        std::function<void(std::int64_t)> onNext;
    };

    Subscription Add(const Observable& stream, std::function<void(std::int64_t)> onNext);
    Entry* Resolve(const Subscription& subscription);
    void AddOwner(const Subscription& subscription, const Object& owner);
    void End(std::uint32_t slot);
    void Tick(std::uint32_t slot);
    void Collect();
    void Watch(ObjectId id, int change);
    bool Watched(ObjectId id) const;
    void ComponentDisabled(Component& component) override;
    void ObjectDestroyed(Object& object) override;

    App& app_;
    ScopedConnection hook_;
    ScopedConnection listening_;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> order_;  // slots in the order subscribed, ended ones until collected
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> watched_;  // by object index: how many streams end with that object
    std::size_t live_ = 0;
    std::size_t dead_ = 0;
    int depth_ = 0;  // handlers running; freeing waits for none
};

} // namespace engine
