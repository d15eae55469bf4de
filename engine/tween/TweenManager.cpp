/*
 * Keeps the running tweens in step order, moves them on each frame, and ends them when they
 * finish, are killed or lose their owner. A frame goes from Update through Advance to Render,
 * which calls Start the first time, then Show for loop and ease and Apply for the value; a
 * sequence goes down through ShowChildren and ShowChild back into Render for each child.
 * Parameters named slot hold a tween's id, the index in details_, and SlotOf turns that into its
 * present place in slots_. Callbacks may make or kill tweens at nearly any point, so Release only
 * marks a tween dead, and code that has run a callback tests alive before going on. Collect closes
 * the gaps and frees ids, and does so only while depth_ is 0.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace engine {
namespace {

// Serials are unique in the process, so a handle kept from an app that has ended never matches.
std::uint64_t nextTweenSerial = 1;

// The list is built on first use, so it is ready however early the first manager is made. Find
// searches it by app.
std::vector<TweenManager*>& Managers() {
    static std::vector<TweenManager*> managers;
    return managers;
}

// Exact at both ends, so a finished tween sits on its end value.
float Lerp(float a, float b, float e) { return e == 1.0f ? b : a + (b - a) * e; }
Vector3 Lerp(const Vector3& a, const Vector3& b, float e) { return e == 1.0f ? b : a + (b - a) * e; }

Vector3 Snap(const Vector3& v) { return {Mathf::Round(v.x), Mathf::Round(v.y), Mathf::Round(v.z)}; }

// A push that swings back to rest: `vibrato` oscillations, shrinking linearly to nothing at the end.
// The swings against the push are scaled by the elasticity.
float PunchShape(float e, int vibrato, float elasticity) {
    // Each oscillation is two half waves, the odd ones with the push and the even ones against it.
    // With vibrato 10 there are 20 half waves, and e = 0.025 gives sin(PI / 2) * 0.975, so the
    // first peak is 0.975 of the push. A vibrato of 0 or less leaves a single half wave that never
    // swings past rest.
    const float halfWaves = static_cast<float>(std::max(1, 2 * vibrato));
    float wave = std::sin(Mathf::PI * halfWaves * e);
    if (wave < 0.0f) wave *= elasticity;
    return wave * (1.0f - e);
}

// Height share of a jump at `x` jumps into the motion: parabolic arcs that touch down at whole numbers.
float Arc(float x) {
    // Only the fraction of x counts: 0.5 and 1.5 both give 1, the top of an arc, and whole numbers
    // give 0.
    const float u = x - std::floor(x);
    return 4.0f * u * (1.0f - u);
}

// Marks a stretch in which slots may be borrowed by running code, so none is freed under it.
class Busy {
public:
    // Stretches nest, since a callback may kill tweens whose callbacks run in turn, so this is a
    // count and not a flag. The destructor lowers it on an exception as well.
    explicit Busy(int& depth) : depth_(depth) { ++depth_; }
    ~Busy() { --depth_; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    int& depth_;
};

} // namespace

TweenManager::TweenManager(App& app) : app_(app) {
    listening_ = app_.GetWorld().AddListener(*this);
    // The hook captures this, so it must be cut before the manager goes.
    hook_ = app_.AddHook(FramePhase::Tweens, [this] {
        const Clock& clock = app_.GetClock();
        Update(clock.DeltaTime(), clock.UnscaledDeltaTime());
    });
    Managers().push_back(this);
}

TweenManager::~TweenManager() {
    // Leaving the list first keeps Find from handing out a manager that is being torn down. The
    // connections are cut by hand because members die in reverse order of declaration: the tables
    // would go before hook_ and listening_, while the callbacks they hold can still run
    // destructors.
    std::erase(Managers(), this);
    hook_.Disconnect();
    listening_.Disconnect();
}

TweenManager& TweenManager::Current() { return App::Current().Subsystem<TweenManager>(); }

TweenManager* TweenManager::Find() {
    App* app = App::TryCurrent();
    if (!app) return nullptr;
    // Several apps may have managers at once, so the match is by app. Unlike Current, this never
    // makes one.
    for (TweenManager* manager : Managers())
        if (&manager->app_ == app) return manager;
    return nullptr;
}

// Making and reaching tweens ----------------------------------------------------------------------

Tween TweenManager::Make(Kind kind, float duration, const Object* owner) {
    std::uint32_t id;
    // An id may be used again, but only after Collect has reset its detail and setter. Both of
    // those tables are indexed by id, so they grow together.
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = details_.Grow();
        setters_.Grow();
    }
    Detail& d = details_[id];
    // The slot always goes at the end, even when the id is an old one. That keeps slots_ in the
    // order of making, which is the order of stepping.
    d.at = slots_.Grow();
    Slot& s = slots_[d.at];
    s.id = id;
    d.serial = nextTweenSerial++;
    s.duration = duration > 0.0f ? duration : 0.0f;
    s.kind = kind;
    s.alive = true;
    // Update skips a tween whose frame matches the present one, so a tween made earlier in the
    // same frame waits as well.
    d.madeInFrame = static_cast<std::uint32_t>(app_.GetClock().FrameCount());
    d.owner = owner ? owner->Id() : ObjectId{};
    Link(id);
    ++live_;
    return Tween(id, d.serial);
}

Tween TweenManager::MakeOn(Kind kind, Transform& target, float duration, const Vector3& to, int vibrato,
                           float elasticity) {
    // No owner is passed, because Build takes the transform's scene object. The start value is not
    // read here but in Start, after any delay.
    return Build(kind, &target, duration, nullptr, [&](Slot&, Detail& detail) {
        switch (kind) {
        case Kind::Rotation:
        case Kind::LocalRotation: detail.toRotation = Quaternion::Euler(to); break;
        case Kind::PunchPosition:
        case Kind::PunchScale:
            detail.punch = to;
            detail.vibrato = vibrato;
            detail.elasticity = Mathf::Clamp01(elasticity);
            break;
        default: detail.to = to; break;
        }
    });
}

TweenManager::Slot* TweenManager::Resolve(const Tween& handle) {
    // The test for serial 0 matters: an empty handle holds slot 0 and serial 0, and would
    // otherwise match detail 0 whenever that one is free. A released tween keeps its serial until
    // it is collected, hence the test of alive as well.
    if (handle.serial_ == 0 || handle.slot_ >= details_.Size() || details_[handle.slot_].serial != handle.serial_)
        return nullptr;
    Slot& s = SlotOf(handle.slot_);
    return s.alive ? &s : nullptr;
}

int TweenManager::Intern(std::string_view id) {
    if (id.empty()) return 0;
    auto it = ids_.find(id);
    // Numbers start at 1, as 0 marks a tween without an identifier. They come from the size of the
    // map, so erasing an entry would let two identifiers share a number.
    if (it == ids_.end()) it = ids_.emplace(std::string(id), static_cast<int>(ids_.size()) + 1).first;
    return it->second;
}

float TweenManager::SequenceEnd(std::uint32_t slot) const {
    const Detail& d = details_[slot];
    // The later of the end set by intervals and the end of each child. Children of length 1 at 0
    // and of length 2 at 0.5 give 2.5; an interval end of 3 would win. It is worked out afresh
    // until the sequence starts, so settings changed on a child after it was placed still count.
    float end = d.openEnd;
    for (const Child& child : d.children) end = std::max(end, child.at + LengthOf(child.slot));
    return end;
}

float TweenManager::LengthOf(std::uint32_t slot) const {
    const Slot& s = SlotOf(slot);
    const Detail& d = details_[slot];
    // A sequence gets its duration only in Start, so before that it is taken from the children. A
    // delay of 0.5 with 3 loops of 2 seconds makes 6.5. Render finds the end by the same sum, so a
    // child shown at exactly this length counts as finished.
    const float duration = s.kind == Kind::Sequence && !d.started ? SequenceEnd(slot) : s.duration;
    return d.delay + duration * static_cast<float>(std::max(d.loops, 1));
}

bool TweenManager::Open(const Sequence& sequence) {
    const Slot* seq = Resolve(sequence);
    if (!seq) return false;
    if (details_[sequence.slot_].started) throw std::logic_error("Tweens can join a sequence only before it starts");
    // Tweens placed after the inner sequence got their times from its length, so letting it grow
    // would make them overlap. Together with the inSequence test in Place this also rules out
    // cycles.
    if (seq->inSequence) throw std::logic_error("A sequence inside another takes no more tweens");
    return true;
}

void TweenManager::Place(const Sequence& sequence, Tween tween, Placement placement, float at) {
    if (!Open(sequence)) return;
    Slot* seq = Resolve(sequence);
    Detail& d = details_[sequence.slot_];
    if (placement == Placement::Append) at = SequenceEnd(sequence.slot_);
    // With A of 1 second appended, then B, then C joined, A lies at 0 and both B and C at 1.
    // Insert moves lastPlaced too, so a Join after it lands beside the inserted tween.
    if (placement == Placement::Join) at = d.lastPlaced;
    Slot* child = Resolve(tween);
    if (!child) return;
    // The checks come before the first change, so a call that throws leaves both the sequence and
    // the tween as they were.
    if (child == seq) throw std::invalid_argument("A sequence cannot contain itself");
    if (child->inSequence) throw std::logic_error("The tween is already part of a sequence");
    if (details_[tween.slot_].started) throw std::logic_error("A tween that has started cannot join a sequence");
    if (details_[tween.slot_].loops < 0) throw std::invalid_argument("A tween that loops for ever cannot join a sequence");
    child->inSequence = true;
    Refresh(tween.slot_);
    // A place before the start of the timeline is moved to 0. The serial is kept with the id so
    // that a child killed on its own is later passed over, even if its id has gone to another
    // tween.
    d.children.push_back({tween.slot_, tween.serial_, std::max(0.0f, at)});
    d.lastPlaced = std::max(0.0f, at);
}

void TweenManager::AppendInterval(const Sequence& sequence, float seconds) {
    if (!Open(sequence)) return;
    Detail& d = details_[sequence.slot_];
    // An end of 2 and an interval of 0.5 set openEnd to 2.5, where the next Append goes.
    // lastPlaced stays put, so a Join still goes beside the last tween; negative seconds add
    // nothing.
    d.openEnd = SequenceEnd(sequence.slot_) + std::max(0.0f, seconds);
}

// Running ----------------------------------------------------------------------------------------

// Only the back eases read their overshoot, which lies with the rest of the tween.
inline float TweenManager::OvershootOf(const Slot& s) const {
    return s.ease == Ease::InBack || s.ease == Ease::OutBack || s.ease == Ease::InOutBack ? details_[s.id].overshoot
                                                                                          : kDefaultOvershoot;
}

// Here, before its callers, so that the tween step compiles it in place.
inline void TweenManager::Set(Slot& s, float value) {
    if (s.writes == Writes::Field) {
        *static_cast<float*>(s.target) = value;
        return;
    }
    try {
        if (s.writes == Writes::Member)
            s.write(s.target, value);
        else
            (*static_cast<std::function<void(float)>*>(s.target))(value);
    } catch (...) {
        // Fail needs the exception still in flight, so it is called inside the handler. It
        // releases the tween, so Render looks at alive after the value has been written.
        Fail(s.id, "Tween setter");
    }
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    const auto frame = static_cast<std::uint32_t>(app_.GetClock().FrameCount());
    {
        Busy busy(depth_);
        // Tweens made while this walk runs wait for the next frame. The slots lie in the order the
        // tweens were made and keep their places until the walk is over.
        const std::uint32_t count = slots_.Size();
        for (std::uint32_t n = 0; n < count;) {
            // The pointer is taken afresh for each chunk, since chunks do not lie next to each
            // other. With 600 tweens the inner loop ends at 256, 512 and 600. A chunk stays where
            // it is if a callback makes tweens.
            Slot* chunk = slots_.Chunk(n);
            const std::uint32_t end = std::min(count, n + slots_.kChunk);
            for (; n < end; ++n, ++chunk) {
                Slot& s = *chunk;
                const float delta = s.unscaled ? unscaledDeltaTime : deltaTime;
                // Most tweens are a started float with one loop and nothing to call back before their
                // end; they take this short way, which is what keeps thousands of them cheap. A plain
                // tween is alive, outside any sequence and has started, so was not made this frame.
                if (s.plain && delta > 0.0f && s.time + delta < s.duration) {
                    s.time += delta;
                    // Plain tweens have no delay, so time is the time within the single loop.
                    // Halfway, OutQuad gives 0.75, so a tween from 0 to 10 writes 7.5. The step
                    // that reaches the end fails the test above and goes through Advance, which
                    // finishes the tween.
                    const float t = s.time / s.duration;
                    // The default ease is worked out here, the others through the table of eases.
                    const float eased = s.ease == Ease::OutQuad ? 1.0f - (1.0f - t) * (1.0f - t)
                                                                : EaseBetween(s.ease, t, OvershootOf(s));
                    Set(s, s.from + (s.to - s.from) * eased);
                    continue;
                }
                // Written as a negation so that a delta that is not a number is refused along with
                // 0 and negative ones. Children of a sequence are skipped because their sequence
                // renders them.
                if (!s.alive || s.inSequence || !(delta > 0.0f) || details_[s.id].madeInFrame == frame) continue;
                Advance(s.id, delta);
            }
        }
    }
    // This must come after the Busy scope has closed, since Collect does nothing while depth_ is
    // above 0.
    Collect();
}

void TweenManager::Advance(std::uint32_t slot, float delta) {
    Slot& s = SlotOf(slot);
    Detail& d = details_[slot];
    s.time += delta;
    // An endless tween hands its whole loops to loopBase. With a delay of 1 and a duration of 2,
    // time 7.5 holds 3 whole loops: time becomes 1.5 and loopBase grows by 3. The max keeps
    // rounding from putting time below the delay, where Render would take the tween for one not
    // yet begun.
    if (d.loops < 0 && s.duration > 0.0f && s.time - d.delay >= s.duration) {
        const float whole = std::floor((s.time - d.delay) / s.duration);
        s.time = std::max(d.delay, s.time - whole * s.duration);
        d.loopBase += static_cast<int>(whole);
    }
    Render(slot, s.time);
}

void TweenManager::Render(std::uint32_t slot, float time) {
    Slot& s = SlotOf(slot);
    Detail& d = details_[slot];
    if (time < d.delay) {
        // Only a sequence going back over a tween it has played shows one before its start.
        if (d.started) Show(slot, 0, 0.0f);
        return;
    }
    // The delay is tested first, so the start value is read only once the delay has run out. Start
    // returns false when it has ended the tween.
    if (!d.started && !Start(slot)) return;
    int loop;
    float progress;
    bool finished = false;
    // With a delay of 0.5 and 3 loops of 2 seconds, time 3.5 is loop 1 at progress 0.5, and from
    // 6.5 on the tween is finished, shown as loop 2 at progress 1 rather than loop 3 at 0. A zero
    // duration finishes here at once, so the next branch serves only endless tweens without
    // length.
    if (d.loops >= 0 && time >= d.delay + s.duration * static_cast<float>(d.loops)) {
        finished = true;
        loop = d.loops - 1;
        progress = 1.0f;
    } else if (s.duration <= 0.0f) {
        loop = 0;
        progress = 1.0f;
    } else {
        const float position = (time - d.delay) / s.duration;
        const float whole = std::floor(position);
        loop = d.loopBase + static_cast<int>(whole);
        progress = position - whole;
    }
    Show(slot, loop, progress);
    if (!s.alive) return;
    if (d.hasUpdate) {
        Call(slot, "Tween update", d.onUpdate);
        if (!s.alive) return;
    }
    // A child may be rendered at its end more than once; completed lets its completion run once
    // for each forward play of the sequence.
    if (finished && !d.completed) Finish(slot);
}

bool TweenManager::Start(std::uint32_t slot) {
    Slot& s = SlotOf(slot);
    Detail& d = details_[slot];
    // Set before anything is read. From here on a sequence takes no more tweens, and this tween
    // can no longer join one.
    d.started = true;
    if (s.kind == Kind::Float) {
        if (s.writes == Writes::Field) {
            s.from = *static_cast<const float*>(s.target);
            Refresh(slot);
            return true;
        }
        try {
            s.from = d.read ? d.read(s.target) : d.getter();
        } catch (...) {
            Fail(slot, "Tween getter");
            return false;
        }
        Refresh(slot);
        return true;
    }
    if (s.kind == Kind::Sequence) {
        // The timeline's length is fixed from here on; ShowChildren turns eased progress into
        // seconds with it.
        s.duration = SequenceEnd(slot);
        return true;
    }
    if (s.kind == Kind::Call) return true;
    Transform* transform = d.transform.Get();
    if (!transform) {
        Release(slot);
        return false;
    }
    switch (s.kind) {
    case Kind::Position:
    case Kind::Jump: d.from = transform->GetPosition(); break;
    case Kind::LocalPosition:
    case Kind::PunchPosition: d.from = transform->GetLocalPosition(); break;
    case Kind::Scale:
    case Kind::PunchScale: d.from = transform->GetLocalScale(); break;
    case Kind::Rotation: d.fromRotation = transform->GetRotation(); break;
    case Kind::LocalRotation: d.fromRotation = transform->GetLocalRotation(); break;
    default: break;
    }
    return true;
}

void TweenManager::Refresh(std::uint32_t slot) {
    Slot& s = SlotOf(slot);
    const Detail& d = details_[slot];
    // Whatever changes one of these conditions must call this again. A stale true would send a
    // tween down Update's short way, which ignores delay, loops, curve, snapping and the update
    // callback.
    s.plain = s.kind == Kind::Float && d.started && d.loops == 1 && d.delay == 0.0f && !d.hasCurve && !d.hasUpdate &&
              !d.snapping && !s.inSequence;
}

void TweenManager::Show(std::uint32_t slot, int loop, float progress) {
    const Slot& s = SlotOf(slot);
    Detail& d = details_[slot];
    // Odd yoyo loops mirror the progress before the ease, so the way back retraces the same
    // values: OutQuad at progress 0.25 of loop 1 is read at 0.75 and gives 0.9375. A yoyo of 2
    // loops therefore ends on its start value.
    const float raw = d.loopType == LoopType::Yoyo && (loop & 1) ? 1.0f - progress : progress;
    float eased;
    if (d.hasCurve) {
        try {
            eased = d.curve(raw);
        } catch (...) {
            Fail(slot, "Tween ease");
            return;
        }
    } else {
        eased = EvaluateEase(s.ease, raw, d.overshoot);
    }
    Apply(slot, loop, eased);
}

void TweenManager::Apply(std::uint32_t slot, int loop, float e) {
    Slot& s = SlotOf(slot);
    Detail& d = details_[slot];
    const bool incremental = d.loopType == LoopType::Incremental && loop > 0;
    if (s.kind == Kind::Float) {
        // Each incremental loop adds the whole distance again: from 0 to 10, loop 2 at 0.5 writes
        // 25.
        float value = incremental ? s.from + (s.to - s.from) * (static_cast<float>(loop) + e) : Lerp(s.from, s.to, e);
        if (d.snapping) value = Mathf::Round(value);
        Set(s, value);
        return;
    }
    if (s.kind == Kind::Call) return;
    if (s.kind == Kind::Sequence) {
        // The sequence's ease bends its clock, not a value: e picks the second of the timeline at
        // which the children are shown.
        ShowChildren(slot, loop, e * s.duration);
        return;
    }
    Transform* transform = d.transform.Get();
    if (!transform) {
        Release(slot);
        return;
    }
    if (s.kind == Kind::Rotation || s.kind == Kind::LocalRotation) {
        Quaternion rotation = e == 1.0f   ? d.toRotation
                              : e == 0.0f ? d.fromRotation
                                          : Quaternion::SlerpUnclamped(d.fromRotation, d.toRotation, e);
        // Snapping rounds the Euler angles to whole degrees, as rounding the parts of the
        // quaternion would not give a usable rotation.
        if (d.snapping) rotation = Quaternion::Euler(Snap(rotation.EulerAngles()));
        if (s.kind == Kind::Rotation)
            transform->SetRotation(rotation);
        else
            transform->SetLocalRotation(rotation);
        return;
    }
    Vector3 value;
    switch (s.kind) {
    case Kind::PunchPosition:
    case Kind::PunchScale:
        value = e == 1.0f ? d.from : d.from + d.punch * PunchShape(e, d.vibrato, d.elasticity);
        break;
    case Kind::Jump:
        // With 2 jumps and a jumpPower of 2, e = 0.25 is half a jump, so the arc is at its top and
        // the position lies 2 above the straight line.
        value = e == 1.0f ? d.to : Lerp(d.from, d.to, e) + Vector3::up * (d.jumpPower * Arc(e * static_cast<float>(d.jumps)));
        break;
    default:
        value = incremental ? d.from + (d.to - d.from) * (static_cast<float>(loop) + e) : Lerp(d.from, d.to, e);
        break;
    }
    if (d.snapping) value = Snap(value);
    switch (s.kind) {
    case Kind::Position:
    case Kind::Jump: transform->SetPosition(value); break;
    case Kind::Scale:
    case Kind::PunchScale: transform->SetLocalScale(value); break;
    // LocalPosition and PunchPosition end up here, and so would a new transform kind given no case
    // of its own.
    default: transform->SetLocalPosition(value); break;
    }
}

void TweenManager::ShowChildren(std::uint32_t slot, int loop, float position) {
    Slot& s = SlotOf(slot);
    Detail& d = details_[slot];
    if (loop != d.shownLoop) {
        // The loop shown last is left at its boundary first, so that its tweens finish or rewind
        // before the next loop begins; a loop going forward plays its tweens' completions again.
        const bool wasBackward = d.loopType == LoopType::Yoyo && (d.shownLoop & 1);
        const float boundary = wasBackward ? 0.0f : s.duration;
        // Any child's callback may kill the sequence, so alive is tested at every turn. The list
        // itself holds still: a started sequence takes no more tweens, and Collect waits.
        for (std::size_t n = 0; n < d.children.size() && s.alive; ++n) ShowChild(d.children[n], boundary - d.children[n].at);
        if (!s.alive) return;
        if (!(d.loopType == LoopType::Yoyo && (loop & 1)))
            for (const Child& child : d.children)
                if (Resolve(Tween(child.slot, child.serial))) details_[child.slot].completed = false;
        d.shownLoop = loop;
    }
    for (std::size_t n = 0; n < d.children.size() && s.alive; ++n) ShowChild(d.children[n], position - d.children[n].at);
}

void TweenManager::ShowChild(const Child& child, float local) {
    if (!Resolve(Tween(child.slot, child.serial))) return;
    const Detail& c = details_[child.slot];
    const float length = LengthOf(child.slot);
    if (local < 0.0f) {
        // A child not yet reached is left alone, or it would read its start value too early. One
        // already started is held at its beginning, which is how a sequence playing backward or
        // starting again rewinds it.
        if (!c.started || length <= 0.0f) return;
        local = 0.0f;
    }
    if (local >= length) {
        // A finished child writes nothing more, so it does not fight a later tween of the same
        // value. One that was overrun is brought to its end exactly: placed at 1 with length 0.5,
        // at position 2 it is shown at 0.5, not 1.
        if (c.completed) return;
        local = length;
    }
    Render(child.slot, local);
}

void TweenManager::Finish(std::uint32_t slot) {
    const Slot& s = SlotOf(slot);
    Detail& d = details_[slot];
    // Marked before the callback runs, so a completion that kills its own tween with completion
    // does not start it again.
    d.completed = true;
    Call(slot, "Tween completion", d.onComplete);
    // A child stays alive for the sequence's further loops and is released along with it.
    if (!s.inSequence) Release(slot);
}

void TweenManager::Complete(std::uint32_t slot) {
    const Slot& s = SlotOf(slot);
    const Detail& d = details_[slot];
    // A tween still in its delay, or never stepped, reads its start value now, since its setter or
    // an incremental loop may need it.
    if (d.completed || (!d.started && !Start(slot)) || !s.alive) return;
    int loop = std::max(d.loops, 1) - 1;
    if (d.loops < 0) {
        const float run = std::max(0.0f, s.time - d.delay);
        // An endless tween ends on the loop it is in. With a delay of 1, a duration of 2, time 2.5
        // and loopBase 3, run is 1.5 and the loop stays 3.
        loop = d.loopBase + (s.duration > 0.0f ? static_cast<int>(std::floor(run / s.duration)) : 0);
    }
    Show(slot, loop, 1.0f);
    if (s.alive && !d.completed) Finish(slot);
}

void TweenManager::Kill(std::uint32_t slot, bool complete) {
    if (!SlotOf(slot).alive) return;
    if (complete) Complete(slot);
    // Needed after Complete too: Finish does not release a child of a sequence, and a tween
    // already completed is left untouched.
    Release(slot);
}

int TweenManager::KillById(std::string_view id, bool complete) {
    auto it = ids_.find(id);
    if (it == ids_.end()) return 0;
    // Matches are gathered before any is killed, so tweens that a completion makes with the same
    // identifier live on and are not counted.
    std::vector<Tween> matches;
    for (std::uint32_t n = 0; n < slots_.Size(); ++n) {
        const Slot& s = slots_[n];
        const Detail& d = details_[s.id];
        if (s.alive && d.id == it->second) matches.push_back(Tween(s.id, d.serial));
    }
    {
        Busy busy(depth_);
        // A completion may already have killed a later match; that one is skipped.
        for (const Tween& match : matches)
            if (Resolve(match)) Kill(match.slot_, complete);
    }
    Tidy();
    return static_cast<int>(matches.size());
}

void TweenManager::KillHandle(const Tween& handle, bool complete) {
    if (!Resolve(handle)) return;
    {
        Busy busy(depth_);
        Kill(handle.slot_, complete);
    }
    Tidy();
}

void TweenManager::Call(std::uint32_t slot, const char* what, std::function<void()>& callback) {
    if (!callback) return;
    // The callback runs from a copy-free local, so that the tween may be given a new callback, or
    // be killed, from inside it; it is put back unless one of those happened.
    std::function<void()> running = std::move(callback);
    {
        Busy busy(depth_);
        Guarded(what, Object::Find(details_[slot].owner), running);
    }
    if (SlotOf(slot).alive && !callback) callback = std::move(running);
}

void TweenManager::Fail(std::uint32_t slot, const char* what) {
    // The bare throw raises the exception being handled once more, inside Guarded. Outside a
    // handler it would end the program.
    Guarded(what, Object::Find(details_[slot].owner), [] { throw; });
    Release(slot);
}

// Owners and free slots ----------------------------------------------------------------------------

void TweenManager::Link(std::uint32_t slot) {
    Detail& d = details_[slot];
    const std::uint32_t index = d.owner.index;
    if (index == 0) return;
    // Links hold slot + 1 so that 0 can mean none, and new tweens go in at the head. If tween 4
    // and then tween 7 have owner index 3, the head is 8, tween 7's next is 5 and tween 4's
    // previous is 8.
    if (ownerHeads_.size() <= index) ownerHeads_.resize(index + 1, 0);
    d.ownerPrev = 0;
    d.ownerNext = ownerHeads_[index];
    if (d.ownerNext) details_[d.ownerNext - 1].ownerPrev = slot + 1;
    ownerHeads_[index] = slot + 1;
}

void TweenManager::Unlink(std::uint32_t slot) {
    Detail& d = details_[slot];
    const std::uint32_t index = d.owner.index;
    if (index == 0) return;
    if (d.ownerPrev)
        details_[d.ownerPrev - 1].ownerNext = d.ownerNext;
    else
        ownerHeads_[index] = d.ownerNext;
    if (d.ownerNext) details_[d.ownerNext - 1].ownerPrev = d.ownerPrev;
    d.ownerNext = d.ownerPrev = 0;
}

void TweenManager::Release(std::uint32_t slot) {
    Slot& s = SlotOf(slot);
    if (!s.alive) return;
    // The slot and detail keep their contents until Collect, so callers further up may still read
    // them and see alive turn false. Unlink relies on this running once for each tween, which the
    // test above ensures.
    s.alive = false;
    s.plain = false;
    --live_;
    ++dead_;
    Unlink(slot);
    if (s.kind == Kind::Sequence)
        for (const Child& child : details_[slot].children)
            if (Resolve(Tween(child.slot, child.serial))) Release(child.slot);
}

void TweenManager::Tidy() {
    // With 10 slots the pass comes at the sixth dead one. Update collects at the end of its walk
    // whatever the number.
    if (dead_ * 2 > slots_.Size()) Collect();
}

void TweenManager::Collect() {
    if (depth_ > 0 || dead_ == 0) return;
    // Holds off a nested Collect, set off by a destructor below, which would clear doomed_ during
    // its loop.
    Busy busy(depth_);
    doomed_.clear();
    std::uint32_t kept = 0;
    for (std::uint32_t n = 0; n < slots_.Size(); ++n) {
        Slot& s = slots_[n];
        if (!s.alive) {
            doomed_.push_back(s.id);
            continue;
        }
        // Moving the living down in turn keeps their order. Their addresses change, so at must
        // follow, and no reference to a slot may be held across this pass.
        if (kept != n) slots_[kept] = std::move(s);
        details_[slots_[kept].id].at = kept;
        ++kept;
    }
    slots_.Shrink(kept);
    dead_ = 0;
    // Clearing the callbacks runs the destructors of what they captured, which may make or kill tweens.
    for (std::size_t n = 0; n < doomed_.size(); ++n) {
        const std::uint32_t id = doomed_[n];
        setters_[id] = nullptr;
        // Resetting the detail puts its serial back to 0, so old handles stop matching. The id is
        // offered for reuse only afterwards, or a tween made by one of these destructors could
        // take a detail still being cleared.
        details_[id] = Detail{};
        free_.push_back(id);
    }
}

void TweenManager::ObjectDestroyed(Object& object) {
    const ObjectId id = object.Id();
    if (id.index >= ownerHeads_.size() || ownerHeads_[id.index] == 0) return;
    // Handles are copied first because Release unlinks tweens from the very list being walked. The
    // full id is compared, as the list is kept by index alone. Releasing a sequence releases its
    // children too, so each handle is resolved again before use.
    std::vector<Tween> owned;
    for (std::uint32_t at = ownerHeads_[id.index]; at; at = details_[at - 1].ownerNext)
        if (details_[at - 1].owner == id) owned.push_back(Tween(at - 1, details_[at - 1].serial));
    for (const Tween& tween : owned)
        if (Resolve(tween)) Release(tween.slot_);
    Tidy();
}

} // namespace engine
