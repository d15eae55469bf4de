/*
 * Keeps the running streams in a table of slots and ticks them once a frame in the order
 * subscribed. Add fills a slot, Tick runs its handler, End only marks it dead, and Collect later
 * empties dead slots for reuse. While depth_ is above zero someone is walking order_ or running a
 * handler, so Collect does nothing and positions in order_ hold still. Counts per object index let
 * the disable and destroy callbacks return early for objects no stream depends on.
 */
#include "engine/rx/RxScheduler.h"

#include <algorithm>

#include "engine/core/Component.h"

namespace engine {
namespace {

// Serials are unique in the process, so a handle kept from an app that has ended never matches.
std::uint64_t nextTimerSerial = 1;

std::vector<RxScheduler*>& Schedulers() {
    static std::vector<RxScheduler*> schedulers;
    return schedulers;
}

constexpr int kTimerStepOrder = 10;  // after the tweens of the same step

} // namespace

RxScheduler::RxScheduler(App& app) : app_(app) {
    listening_ = app_.GetWorld().AddListener(*this);
    hook_ = app_.AddHook(FramePhase::Tweens, [this] { Update(); }, kTimerStepOrder);
    Schedulers().push_back(this);
}

// Leaves the list first, so Find no longer returns this scheduler while the rest is torn down.
RxScheduler::~RxScheduler() {
    std::erase(Schedulers(), this);
    hook_.Disconnect();
    listening_.Disconnect();
}

RxScheduler& RxScheduler::Current() { return App::Current().Subsystem<RxScheduler>(); }

// Searches the list instead of asking the app for the subsystem, because that request would create
// a scheduler where none exists yet.
RxScheduler* RxScheduler::Find() {
    App* app = App::TryCurrent();
    if (!app) return nullptr;
    for (RxScheduler* scheduler : Schedulers())
        if (&scheduler->app_ == app) return scheduler;
    return nullptr;
}

Subscription RxScheduler::Add(const Observable& stream, std::function<void(std::int64_t)> onNext) {
    // A stream bound to a component that is already gone has ended before it began.
    if (stream.until_.index != 0 && !Object::IsAlive(stream.until_)) return {};
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(entries_.size());
        entries_.emplace_back();
    }
    const Clock& clock = app_.GetClock();
    const Clock::Ticks now = clock.GameTicks();
    const Clock::Ticks period = Clock::ToTicks(stream.seconds_);
    // Taken only after the table has grown, since emplace_back may move the entries.
    Entry& entry = entries_[slot];
    entry.serial = nextTimerSerial++;
    entry.kind = stream.kind_;
    entry.alive = true;
    entry.period = period;
    entry.due = now + period;
    entry.lastTick = now;
    // Update skips a stream in the frame that made it, so even a timer of zero seconds waits for
    // the next frame.
    entry.madeInFrame = clock.FrameCount();
    entry.until = stream.until_;
    entry.onNext = std::move(onNext);
    Watch(entry.until, +1);
    order_.push_back(slot);
    ++live_;
    return Subscription(slot, entry.serial);
}

// A reused slot carries a new serial, so old handles fail the comparison; the alive test covers
// streams that ended but are not yet collected.
RxScheduler::Entry* RxScheduler::Resolve(const Subscription& subscription) {
    if (subscription.serial_ == 0 || subscription.slot_ >= entries_.size()) return nullptr;
    Entry& entry = entries_[subscription.slot_];
    return entry.serial == subscription.serial_ && entry.alive ? &entry : nullptr;
}

void RxScheduler::AddOwner(const Subscription& subscription, const Object& owner) {
    Entry* entry = Resolve(subscription);
    if (!entry) return;
    if (!Object::IsAlive(owner.Id())) {
        End(subscription.slot_);
        return;
    }
    // An owner added twice is stored and counted twice; End lowers the count once per stored id,
    // so the two stay balanced.
    entry->owners.push_back(owner.Id());
    Watch(owner.Id(), +1);
}

void RxScheduler::Update() {
    const Clock& clock = app_.GetClock();
    const Clock::Ticks now = clock.GameTicks();
    const std::int64_t frame = clock.FrameCount();
    ++depth_;
    // Streams subscribed by a handler during this walk wait for the next frame.
    const std::size_t count = order_.size();
    // Walks by index because a handler that subscribes appends to order_, which would invalidate
    // iterators.
    for (std::size_t n = 0; n < count; ++n) {
        const std::uint32_t slot = order_[n];
        Entry& entry = entries_[slot];
        if (!entry.alive || entry.madeInFrame == frame) continue;
        switch (entry.kind) {
        case Observable::Kind::EveryUpdate: Tick(slot); break;
        case Observable::Kind::Timer:
            if (now >= entry.due) Tick(slot);
            break;
        case Observable::Kind::Interval:
            // Game time must have moved since the last tick, so a stopped clock stops every period.
            if (now >= entry.due && now > entry.lastTick) {
                // Times are settled before Tick, as the handler may grow the table and leave
                // `entry` dangling. With period 10 and due 30, a tick at 33 makes the next due 40,
                // keeping the rhythm; a tick at 57 finds 40 already past and restarts from now, at
                // 67.
                entry.lastTick = now;
                entry.due += entry.period;
                if (entry.due <= now) entry.due = now + entry.period;
                Tick(slot);
            }
            break;
        }
    }
    --depth_;
    Collect();
}

void RxScheduler::Tick(std::uint32_t slot) {
    Entry& entry = entries_[slot];
    const std::int64_t tick = entry.ticks++;
    const ObjectId blame = entry.until.index ? entry.until : entry.owners.empty() ? ObjectId{} : entry.owners.front();
    // The handler runs from a local: it may dispose its own stream or subscribe new ones (which may
    // move the table) while it runs. It goes back unless the stream ended meanwhile.
    std::function<void(std::int64_t)> handler = std::move(entry.onNext);
    // A one-shot ends before its handler runs, so the handler already sees its own stream as over.
    // Update holds depth_ above zero, so the slot is not freed here.
    if (entry.kind == Observable::Kind::Timer) End(slot);
    ++depth_;
    Guarded("Timer", Object::Find(blame), [&handler, tick] {
        if (handler) handler(tick);
    });
    --depth_;
    // Looked up again because the table may have moved. The slot still belongs to this stream,
    // since nothing is collected while depth_ is raised.
    Entry& after = entries_[slot];
    if (after.alive && !after.onNext) after.onNext = std::move(handler);
}

// Does nothing on a stream already ended, which keeps live_, dead_ and the watch counts from being
// changed twice.
void RxScheduler::End(std::uint32_t slot) {
    Entry& entry = entries_[slot];
    if (!entry.alive) return;
    entry.alive = false;
    --live_;
    ++dead_;
    Watch(entry.until, -1);
    for (const ObjectId owner : entry.owners) Watch(owner, -1);
    // Outside a walk, compaction waits until more than half the list is dead: of 10 slots, 5 dead
    // ones stay and the sixth triggers it.
    if (depth_ == 0 && dead_ * 2 > order_.size()) Collect();
}

void RxScheduler::Collect() {
    if (depth_ > 0 || dead_ == 0) return;
    // Keeps an End called from a captured object's destructor from re-entering Collect; such
    // streams are counted in dead_ for a later pass.
    ++depth_;
    std::vector<std::uint32_t> doomed;
    std::size_t kept = 0;
    for (const std::uint32_t slot : order_) {
        if (entries_[slot].alive)
            order_[kept++] = slot;
        else
            doomed.push_back(slot);
    }
    order_.resize(kept);
    dead_ = 0;
    // Dropping a handler runs the destructors of what it captured, which may subscribe again.
    for (const std::uint32_t slot : doomed) {
        // The local is destroyed at the end of each pass, after the slot is reset and listed as
        // free, so a destructor that subscribes finds the table consistent.
        std::function<void(std::int64_t)> handler = std::move(entries_[slot].onNext);
        entries_[slot] = Entry{};
        free_.push_back(slot);
    }
    --depth_;
}

// Counts go by index alone, so a hit in Watched is only a hint and the callbacks still compare
// whole ids. Index 0 means no object.
void RxScheduler::Watch(ObjectId id, int change) {
    if (id.index == 0) return;
    if (watched_.size() <= id.index) watched_.resize(id.index + 1, 0);
    watched_[id.index] = static_cast<std::uint32_t>(static_cast<int>(watched_[id.index]) + change);
}

bool RxScheduler::Watched(ObjectId id) const { return id.index < watched_.size() && watched_[id.index] > 0; }

// Ends only streams bound through `until`; those merely owned by the component go on until it is
// destroyed.
void RxScheduler::ComponentDisabled(Component& component) {
    const ObjectId id = component.Id();
    if (!Watched(id)) return;
    ++depth_;
    for (const std::uint32_t slot : order_)
        if (entries_[slot].alive && entries_[slot].until == id) End(slot);
    --depth_;
    Collect();
}

void RxScheduler::ObjectDestroyed(Object& object) {
    const ObjectId id = object.Id();
    if (!Watched(id)) return;
    ++depth_;
    for (const std::uint32_t slot : order_) {
        const Entry& entry = entries_[slot];
        if (!entry.alive) continue;
        if (entry.until == id || std::find(entry.owners.begin(), entry.owners.end(), id) != entry.owners.end())
            End(slot);
    }
    --depth_;
    // Has no effect when a handler caused the destruction; the Collect closing Update then does
    // the work.
    Collect();
}

} // namespace engine
