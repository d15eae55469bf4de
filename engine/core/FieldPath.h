#pragma once
// Values named by path, the one way code outside an object writes its registered fields by name:
// template overrides, animation tracks and tweens by field name all bind here.
//
// A binding names three things below a root object:
//   - the object: child names joined by '/' ("Arm/Hand"), "" for the root itself;
//   - the component: a registered type; the object's first component of that type (Engine.Transform
//     for its transform, Engine.SceneObject for the object's own name, tag, layer and active flag);
//   - the value: a field, then record members or map entries by name, list or array elements by
//     [index] and a vector's or colour's x, y, z, w or r, g, b, a, joined by '.' ("size",
//     "spawns[2].delay", "colors.red", "position.x").
// A write runs the setter of a property it passes through, so its checks and change notices apply:
// writing "position" on a transform moves the object, "size" on a box collider rebuilds the shape.
//
//     FieldBinding size(root, "Crate", BoxCollider::StaticType(), "size");
//     size.Set(Vector3(2, 1, 1));

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"

namespace engine {

class SceneObject;

struct FieldPathToken {
    std::string name;
    std::vector<std::size_t> indices;
};

// "spawns[2].delay" as {spawns, [2]}, {delay}. Throws std::invalid_argument for a malformed path.
std::vector<FieldPathToken> ParseFieldPath(std::string_view text);

// Changes the value `path` names in the fields of `owner`: `change` gets its type and address, then
// each property on the way hands the result to its setter. A map entry named is made when missing.
// Throws std::invalid_argument naming the part that does not exist; what a setter throws goes through.
void WriteFieldPath(Object& owner, const std::vector<FieldPathToken>& path,
                    const std::function<void(const ValueType& type, void* value)>& change);
// Reads the value `path` names; the same rules, nothing written.
void ReadFieldPath(const Object& owner, const std::vector<FieldPathToken>& path,
                   const std::function<void(const ValueType& type, const void* value)>& read);

// The object `objectPath` names below `root`, then its first component of `type` (the object itself
// for Engine.SceneObject). Throws std::invalid_argument naming what is missing.
Object& FindBindingTarget(SceneObject& root, std::string_view objectPath, const TypeInfo& type);

// A value bound once by object path, component type and field path, written and read many times.
// The target is held weakly: once it is destroyed, IsBound is false and a write throws.
class FieldBinding {
public:
    // Throws std::invalid_argument when the object, component or value does not exist.
    FieldBinding(SceneObject& root, std::string_view objectPath, const TypeInfo& type, std::string_view fieldPath);

    bool IsBound() const { return static_cast<bool>(target_); }
    Object* Target() const { return target_.Get(); }
    const ValueType& Type() const { return *type_; }

    // Writes `value`; a value of another type than the field's throws std::invalid_argument.
    template <class V>
    void Set(const V& value) {
        if (whole_)
            WriteWhole(ValueTypeOf<V>(), &value);
        else
            Write(ValueTypeOf<V>(), [&](void* at) { *static_cast<V*>(at) = value; });
    }
    template <class V>
    V Get() const {
        V out{};
        Read(ValueTypeOf<V>(), [&](const void* at) { out = *static_cast<const V*>(at); });
        return out;
    }

private:
    void Write(const ValueType& expected, const std::function<void(void*)>& change);
    void WriteWhole(const ValueType& expected, const void* value);
    void Read(const ValueType& expected, const std::function<void(const void*)>& read) const;
    Object& Live() const;

    Ref<Object> target_;
    std::vector<FieldPathToken> path_;
    const ValueType* type_ = nullptr;
    // A path of one field, no part of it: written straight through the member or the setter, with no
    // copy and no look-up by name, as animation writes it every frame.
    const FieldInfo* whole_ = nullptr;
    std::string where_;  // for messages
};

} // namespace engine
