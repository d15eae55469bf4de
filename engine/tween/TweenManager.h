#pragma once
// TweenManager: the app's running tweens. It advances them in the frame's tween step, scaled ones by
// the game time of the frame and unscaled ones by real time, and kills the tweens of an owner that is
// destroyed. Tween and Sequence handles are its public face; game code rarely touches it directly.
//
// Storage: what a step reads lies in slots kept in the order the tweens were made, so the step walks
// memory straight through; the rest of each tween sits in a detail that its handle reaches by id.
// The tables keep their size from frame to frame, so advancing allocates nothing, and slots keep their
// address while callbacks make or kill tweens (finished ones are closed up only between walks).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/runtime/App.h"
#include "engine/tween/Tween.h"

namespace engine {

class TweenManager final : public AppSubsystem, public WorldListener {
public:
    explicit TweenManager(App& app);
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The running app's manager, made on first use; throws std::logic_error when no app runs.
    static TweenManager& Current();
    // The running app's manager if it has made one, else none.
    static TweenManager* Find();

    // Advances every running tween by the given seconds; the frame's tween step calls it.
    void Update(float deltaTime, float unscaledDeltaTime);
    // Tweens and sequences that are running, those inside sequences included.
    std::size_t ActiveCount() const { return live_; }
    // Kills every tween with this identifier, as Tween::KillById.
    int KillById(std::string_view id, bool complete);

private:
    friend class Tween;
    friend class Sequence;

    enum class Kind : std::uint8_t {
        Float, Position, LocalPosition, Rotation, LocalRotation, Scale, PunchPosition, PunchScale, Jump, Call, Sequence
    };
    enum class Writes : std::uint8_t { Field, Function, Member };

    // What a step of a running tween reads, kept small (48 bytes) so that thousands stay cheap; a
    // std::function setter of a float tween sits apart in `setters_`, read only by tweens that call one.
    struct Slot {
        float time = 0;  // seconds run, delay included
        float duration = 0;
        float from = 0;
        float to = 0;
        // What a float tween writes: the float at `target`, the std::function setter at `target` (kept
        // in `setters_`), or a member setter called as `write(target, value)` on its object.
        void* target = nullptr;
        void (*write)(void* target, float value) = nullptr;
        std::uint32_t id = 0;  // the tween's index in `details_`, which its handle holds
        Ease ease = kDefaultEase;
        Kind kind = Kind::Float;
        Writes writes = Writes::Field;
        bool alive = false;
        bool inSequence = false;
        bool unscaled = false;
        bool plain = false;  // a started float tween with one loop, no delay, curve, snapping or update callback
    };
    static_assert(sizeof(Slot) <= 48, "a step walks the slots: keep them to 48 bytes");

    struct Child {
        std::uint32_t slot;
        std::uint64_t serial;
        float at;
    };

    // The rest of a tween, read when it starts, loops, finishes or calls back.
    struct Detail {
        std::uint64_t serial = 0;  // 0: free
        std::uint32_t at = 0;      // where the tween's slot lies in `slots_`
        // The low half of the frame count is enough to tell this frame from the last.
        std::uint32_t madeInFrame = 0;
        float overshoot = kDefaultOvershoot;  // of the back eases
        float delay = 0;
        int loops = 1;     // -1: for ever
        int loopBase = 0;  // whole loops taken out of `time` by an endless tween, so `time` stays precise
        int id = 0;        // interned identifier; 0: none
        LoopType loopType = LoopType::Restart;
        bool started = false;
        bool completed = false;
        bool snapping = false;
        bool hasCurve = false;
        bool hasUpdate = false;
        std::function<float()> getter;
        float (*read)(const void* target) = nullptr;  // a member getter, read instead of `getter`
        std::function<float(float)> curve;
        std::function<void()> onUpdate;
        std::function<void()> onComplete;
        Ref<Transform> transform;
        Vector3 from;
        Vector3 to;
        Vector3 punch;
        Quaternion fromRotation;
        Quaternion toRotation;
        float jumpPower = 0;
        float elasticity = 1;
        int vibrato = 10;
        int jumps = 1;
        ObjectId owner;
        std::uint32_t ownerNext = 0;  // slot + 1 of the next tween with the same owner index; 0: none
        std::uint32_t ownerPrev = 0;
        // Sequences: the placed tweens, where the last one went (Join goes there too), the end made
        // by intervals, and the loop shown last.
        std::vector<Child> children;
        float lastPlaced = 0;
        float openEnd = 0;
        int shownLoop = 0;
    };

    // Fixed-size chunks, so that an element keeps its address while the table grows. Shrinking keeps
    // the chunks for the elements that come next.
    template <class T>
    class Chunked {
    public:
        static constexpr std::uint32_t kChunk = 256;
        T& operator[](std::uint32_t index) { return chunks_[index / kChunk][index % kChunk]; }
        const T& operator[](std::uint32_t index) const { return chunks_[index / kChunk][index % kChunk]; }
        // The element at `index` and those after it in the same chunk.
        T* Chunk(std::uint32_t index) { return &(*this)[index]; }
        std::uint32_t Size() const { return size_; }
        std::uint32_t Grow() {
            if (size_ / kChunk == chunks_.size()) chunks_.push_back(std::make_unique<T[]>(kChunk));
            T& element = (*this)[size_];
            element = T{};
            return size_++;
        }
        void Shrink(std::uint32_t size) { size_ = size; }

    private:
        std::vector<std::unique_ptr<T[]>> chunks_;
        std::uint32_t size_ = 0;
    };

    enum class Placement { Append, Join, Insert };

    // Making and reaching tweens.
    Tween Make(Kind kind, float duration, const Object* owner);
    // Makes a tween and lets `fill` set what tells it apart in its slot and detail. A tween of a
    // transform (`target`) is owned by the transform's scene object.
    template <class Fill>
    Tween Build(Kind kind, Transform* target, float duration, const Object* owner, Fill&& fill);
    // A tween of the transform towards `to`: a position or a scale, Euler angles for rotations, the
    // push for punches (with their vibrato and elasticity).
    Tween MakeOn(Kind kind, Transform& target, float duration, const Vector3& to, int vibrato = 10,
                 float elasticity = 1.0f);
    // Checks that a sequence can still take tweens; false for a sequence that is gone.
    bool Open(const Sequence& sequence);
    // The slot of a live tween, or none for a stale handle.
    Slot* Resolve(const Tween& handle);
    Slot& SlotOf(std::uint32_t id) { return slots_[details_[id].at]; }
    const Slot& SlotOf(std::uint32_t id) const { return slots_[details_[id].at]; }
    int Intern(std::string_view id);
    void Place(const Sequence& sequence, Tween tween, Placement placement, float at);
    void AppendInterval(const Sequence& sequence, float seconds);
    float SequenceEnd(std::uint32_t slot) const;
    // Seconds from a tween's start to its end: delay and every loop.
    float LengthOf(std::uint32_t slot) const;

    // Running. Render shows a tween as it stands `time` seconds after it began (delay included),
    // Show at a loop and a progress in it, Apply with the eased share of the way.
    void Advance(std::uint32_t slot, float delta);
    void Render(std::uint32_t slot, float time);
    bool Start(std::uint32_t slot);
    void Refresh(std::uint32_t slot);
    void Show(std::uint32_t slot, int loop, float progress);
    void Apply(std::uint32_t slot, int loop, float eased);
    // Writes a float tween's value to its field or through its setter; a setter that throws ends it.
    void Set(Slot& slot, float value);
    float OvershootOf(const Slot& slot) const;
    void ShowChildren(std::uint32_t slot, int loop, float position);
    void ShowChild(const Child& child, float local);
    void Finish(std::uint32_t slot);
    void Complete(std::uint32_t slot);
    void Kill(std::uint32_t slot, bool complete);
    void KillHandle(const Tween& handle, bool complete);
    // Runs a callback of the tween, logging what it throws as `what` of the owner.
    void Call(std::uint32_t slot, const char* what, std::function<void()>& callback);
    // Logs the exception being handled as `what` of the owner and ends the tween.
    void Fail(std::uint32_t slot, const char* what);

    // Owners and free slots.
    void Link(std::uint32_t slot);
    void Unlink(std::uint32_t slot);
    void Release(std::uint32_t slot);
    // Frees the slots of finished tweens once enough have finished to make a pass worth it.
    void Tidy();
    void Collect();
    void ObjectDestroyed(Object& object) override;

    App& app_;
    ScopedConnection hook_;
    ScopedConnection listening_;
    Chunked<Slot> slots_;  // in the order made, finished ones until collected
    Chunked<Detail> details_;  // by id
    Chunked<std::function<void(float)>> setters_;  // of float tweens, by id
    std::vector<std::uint32_t> free_;  // ids of details whose tween is gone
    std::vector<std::uint32_t> doomed_;  // scratch of Collect
    std::vector<std::uint32_t> ownerHeads_;  // by owner object index: slot + 1 of the first tween, 0: none
    std::map<std::string, int, std::less<>> ids_;
    std::size_t live_ = 0;
    std::size_t dead_ = 0;  // finished slots still in slots_
    int depth_ = 0;         // calls in progress that may hold on to a slot; freeing waits for none
};

template <class Fill>
Tween TweenManager::Build(Kind kind, Transform* target, float duration, const Object* owner, Fill&& fill) {
    const Tween tween = Make(kind, duration, target ? &target->GetSceneObject() : owner);
    if (Slot* slot = Resolve(tween)) {
        Detail& detail = details_[tween.slot_];
        if (target) detail.transform = target;
        fill(*slot, detail);
    }
    return tween;
}

} // namespace engine
