#pragma once
// What the inspector changes, and undoes. Every write goes the way a template's override goes: by
// path, through each property's setter on the way (FieldPath), then, when the field is a plain member,
// the type's after-load hook lets the object complete itself as it does after loading. A setter or
// hook that throws refuses the value: the field is put back as it was and the reason comes back.
//
// A gesture (a drag, a picker held) makes one undo step however many writes it takes; steps are kept
// for the last kUndoSteps changes.

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FieldPath.h"
#include "engine/core/Ref.h"

namespace engine::inspector {

// A copy of a value of `type`.
std::shared_ptr<void> CopyValue(const ValueType& type, const void* value);
// Whether two values of `type` are the same, as a file would write them.
bool SameValue(const ValueType& type, const void* a, const void* b);

// One value of one object that can be written.
struct EditTarget {
    Ref<Object> owner;
    const ValueType* type = nullptr;
    // "Engine.Transform.position": what the undo step and the messages say.
    std::string label;
    // Identifies the value across frames: the owner and the label.
    std::string key;
    // Writes a value of `type` into the owner; throws to refuse it.
    std::function<void(Object& owner, const void* value)> write;
    // Reads the value into `out`, an instance of `type`.
    std::function<void(const Object& owner, void* out)> read;

    // The value `path` names in `owner`'s fields (`member`: the field itself is a plain member).
    static EditTarget AtPath(Object& owner, std::vector<FieldPathToken> path, const ValueType& type,
                             std::string label, bool member);
};

class Edits {
public:
    static constexpr std::size_t kUndoSteps = 64;

    // Writes `value`; empty when it was taken, else why it was refused (the value is as it was).
    // A taken value is an undo step, or part of the gesture under way on the same value.
    std::string Write(const EditTarget& target, const void* value);
    // Ends the gesture under way: the next write is a step of its own.
    void EndGesture() { gestureOpen_ = false; }

    bool CanUndo() const { return undone_ < steps_.size(); }
    bool CanRedo() const { return undone_ > 0; }
    // What the next undo or redo changes.
    std::string UndoLabel() const;
    std::string RedoLabel() const;
    // Empty when done, else why not (the object is gone, or refuses the old value now).
    std::string Undo();
    std::string Redo();

private:
    struct Step {
        EditTarget target;
        std::shared_ptr<void> before;
        std::shared_ptr<void> after;
    };
    // Writes without recording; empty or the reason.
    static std::string Apply(const EditTarget& target, const void* value);

    // The newest last; the last `undone_` of them are undone and can be redone.
    std::deque<Step> steps_;
    std::size_t undone_ = 0;
    bool gestureOpen_ = false;
};

} // namespace engine::inspector
