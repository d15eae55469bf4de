/*
 * Writes values into live objects and keeps a bounded undo history. EditTarget::AtPath wraps a
 * field path in read and write closures; Write reads the old value, sends the new one through
 * Apply and records both as a step, and Undo and Redo replay a step's values through Apply too.
 * steps_ is split by undone_ into steps to undo and, at the end, steps to redo. Errors come back
 * as text, with empty for success.
 */
#include "engine/inspector/Edits.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Object.h"
#include "engine/scene/ValueCodec.h"

namespace engine::inspector {

std::shared_ptr<void> CopyValue(const ValueType& type, const void* value) {
    std::shared_ptr<void> copy = type.make();
    type.assign(copy.get(), value);
    return copy;
}

bool SameValue(const ValueType& type, const void* a, const void* b) {
    WriteContext context;
    context.omitDefaults = false;
    // References compare by target: a file would write the same target the same way.
    context.reference = [](const Object& target) {
        return Json{{"id", target.Id().index}, {"generation", target.Id().generation}};
    };
    return WriteValue(type, a, context) == WriteValue(type, b, context);
}

EditTarget EditTarget::AtPath(Object& owner, std::vector<FieldPathToken> path, const ValueType& type,
                              std::string label, bool member) {
    EditTarget target;
    // The closures below take the object as an argument and capture no pointer to it, so a target
    // may outlive its owner; Write and Apply check this Ref first.
    target.owner = Ref<Object>(&owner);
    target.type = &type;
    // Index 7, generation 2 and label "Engine.Transform.position" give
    // "7.2/Engine.Transform.position"; the generation tells a later object with the same index
    // apart. Must come before label is moved from.
    target.key = fmt::format("{}.{}/{}", owner.Id().index, owner.Id().generation, label);
    target.label = std::move(label);
    const ValueType* expected = &type;
    target.write = [path, expected, member](Object& object, const void* value) {
        WriteFieldPath(object, path, [&](const ValueType& found, void* at) {
            // Types are compared by address, so a path that now ends at another ValueType is
            // refused before assign runs.
            if (&found != expected) throw std::invalid_argument("the value changed its type");
            found.assign(at, value);
        });
        // A plain member has no setter: the object completes itself as after loading, or refuses.
        if (member) object.GetType().AfterLoad(object);
    };
    target.read = [path](const Object& object, void* out) {
        ReadFieldPath(object, path, [&](const ValueType& found, const void* at) { found.assign(out, at); });
    };
    return target;
}

std::string Edits::Apply(const EditTarget& target, const void* value) {
    Object* owner = target.owner.Get();
    if (!owner) return "the object is gone";
    std::shared_ptr<void> before;
    try {
        before = target.type->make();
        target.read(*owner, before.get());
        target.write(*owner, value);
        return {};
    } catch (const std::exception& refused) {
        // A setter that refuses leaves the value as it was; a member was assigned before its hook
        // refused, so it is put back.
        if (before && owner == target.owner.Get()) {
            try {
                std::shared_ptr<void> now = target.type->make();
                target.read(*owner, now.get());
                if (!SameValue(*target.type, now.get(), before.get())) target.write(*owner, before.get());
            } catch (const std::exception&) {
                // It refuses its own old value: nothing more can be done than to say why the new one was.
            }
        }
        return refused.what();
    }
}

std::string Edits::Write(const EditTarget& target, const void* value) {
    Object* owner = target.owner.Get();
    if (!owner) return "the object is gone";
    std::shared_ptr<void> before = target.type->make();
    try {
        target.read(*owner, before.get());
    } catch (const std::exception& error) {
        return error.what();
    }
    // No change counts as success but leaves the redo steps and the gesture alone.
    if (SameValue(*target.type, before.get(), value)) return {};
    std::string refused = Apply(target, value);
    if (!refused.empty()) return refused;
    // What the object holds now, which a setter may have adjusted.
    std::shared_ptr<void> after = target.type->make();
    target.read(*owner, after.get());
    // A new change ends the redo history: with 5 steps and 2 undone, the last 2 go.
    steps_.erase(steps_.end() - static_cast<std::ptrdiff_t>(undone_), steps_.end());
    undone_ = 0;
    // Only `after` moves on: a drag from 0 through 1 and 2 to 3 is one step from 0 to 3.
    if (gestureOpen_ && !steps_.empty() && steps_.back().target.key == target.key) {
        steps_.back().after = std::move(after);
    } else {
        steps_.push_back({target, std::move(before), std::move(after)});
        // undone_ is 0 here, so dropping the oldest step cannot upset the split.
        if (steps_.size() > kUndoSteps) steps_.pop_front();
    }
    gestureOpen_ = true;
    return {};
}

// With 5 steps and 2 undone, undo takes index 2 and redo index 3.
std::string Edits::UndoLabel() const { return CanUndo() ? steps_[steps_.size() - undone_ - 1].target.label : ""; }

std::string Edits::RedoLabel() const { return CanRedo() ? steps_[steps_.size() - undone_].target.label : ""; }

std::string Edits::Undo() {
    if (!CanUndo()) return "nothing to undo";
    gestureOpen_ = false;
    const Step& step = steps_[steps_.size() - undone_ - 1];
    std::string refused = Apply(step.target, step.before.get());
    // A refused undo stays next in line and can be tried again.
    if (refused.empty()) ++undone_;
    return refused;
}

std::string Edits::Redo() {
    if (!CanRedo()) return "nothing to redo";
    gestureOpen_ = false;
    const Step& step = steps_[steps_.size() - undone_];
    std::string refused = Apply(step.target, step.after.get());
    if (refused.empty()) --undone_;
    return refused;
}

} // namespace engine::inspector
