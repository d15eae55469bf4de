/*
 * Turns text such as "items[2].x" into tokens and follows them through the reflected types to one
 * value inside an object. ParseFieldPath makes the tokens, FindField resolves the first against
 * the object's type, and Descend walks the rest and hands the value it reaches to a callback.
 * FieldBinding does the lookup once, remembering the target weakly together with the type found,
 * and walks the path again on each Read or Write. Every refusal is thrown as
 * std::invalid_argument.
 */
#include "engine/core/FieldPath.h"

#include <fmt/format.h>

#include "engine/core/SceneObject.h"

namespace engine {
namespace {

[[noreturn]] void Refuse(const std::string& message) { throw std::invalid_argument(message); }

const FieldInfo& FindField(const TypeInfo& type, const std::vector<FieldPathToken>& path) {
    if (path.empty()) Refuse("an empty path names no value");
    const FieldInfo* field = type.FindField(path[0].name);
    if (!field) Refuse(fmt::format("{} has no field '{}'", type.Name(), path[0].name));
    return *field;
}

// A float member of a vector or colour by name ("x", "a"), or none.
float* VectorPart(ValueKind kind, void* value, const std::string& name) {
    // A name that is not exactly one character becomes '\0', which matches no part, so the result
    // is null.
    const char c = name.size() == 1 ? name[0] : '\0';
    switch (kind) {
    case ValueKind::Vector2: {
        auto& v = *static_cast<Vector2*>(value);
        return c == 'x' ? &v.x : c == 'y' ? &v.y : nullptr;
    }
    case ValueKind::Vector3: {
        auto& v = *static_cast<Vector3*>(value);
        return c == 'x' ? &v.x : c == 'y' ? &v.y : c == 'z' ? &v.z : nullptr;
    }
    case ValueKind::Vector4: {
        auto& v = *static_cast<Vector4*>(value);
        return c == 'x' ? &v.x : c == 'y' ? &v.y : c == 'z' ? &v.z : c == 'w' ? &v.w : nullptr;
    }
    case ValueKind::Color: {
        auto& v = *static_cast<Color*>(value);
        return c == 'r' ? &v.r : c == 'g' ? &v.g : c == 'b' ? &v.b : c == 'a' ? &v.a : nullptr;
    }
    default: return nullptr;
    }
}

// Walks from a field's value along the rest of the path; `insert` makes missing map entries.
template <class Visit>
void Descend(const ValueType* type, void* value, const std::vector<FieldPathToken>& path, bool insert,
             const Visit& visit) {
    // The first name was already resolved by FindField, so token 0 only applies its indices. For
    // "items[2].x", step 0 moves to element 2 and step 1 to its x.
    for (std::size_t k = 0; k < path.size(); ++k) {
        const FieldPathToken& token = path[k];
        // Maps are tested first, so after a map any name is taken as a key, even "x".
        if (k > 0 && type->kind == ValueKind::Map) {
            void* entry = nullptr;
            if (insert) {
                // Writing may create the entry it names, while reading refuses a missing one and
                // leaves the map as it was.
                entry = type->insert(value, token.name);
            } else {
                type->forEach(value, [&](const std::string& key, void* element) {
                    if (key == token.name) entry = element;
                });
                if (!entry) Refuse(fmt::format("'{}' has no entry '{}'", path[k - 1].name, token.name));
            }
            value = entry;
            type = type->element;
        } else if (float* part = k > 0 ? VectorPart(type->kind, value, token.name) : nullptr) {
            value = part;
            type = &ValueTypeOf<float>();
        } else if (k > 0) {
            if (type->kind != ValueKind::Record)
                Refuse(fmt::format("'{}' is neither a record nor a map", path[k - 1].name));
            const FieldInfo* inner = type->record->FindField(token.name);
            if (!inner) Refuse(fmt::format("the record has no field '{}'", token.name));
            type = inner->type;
            value = inner->Address(value);
        }
        // Indices apply from left to right: "grid[1][2]" enters element 1 and then that element's
        // element 2.
        for (std::size_t index : token.indices) {
            if (type->kind != ValueKind::List && type->kind != ValueKind::Array)
                Refuse(fmt::format("'{}' is not a list", token.name));
            // Checked against the present size: with 3 elements, indices 0 to 2 pass and 3 is
            // refused.
            if (index >= type->count(value))
                Refuse(fmt::format("index {} is past the end ({} elements)", index, type->count(value)));
            value = type->at(value, index);
            type = type->element;
        }
    }
    visit(*type, value);
}

} // namespace

std::vector<FieldPathToken> ParseFieldPath(std::string_view text) {
    std::vector<FieldPathToken> tokens;
    std::size_t i = 0;
    // The end position is let in on purpose: for empty text, or after the final dot of "a.", the
    // loop runs once more, finds an empty name and refuses it.
    while (i <= text.size()) {
        FieldPathToken token;
        while (i < text.size() && text[i] != '.' && text[i] != '[') token.name += text[i++];
        if (token.name.empty()) Refuse("malformed path; expected names joined by '.' with [index] after some");
        while (i < text.size() && text[i] == '[') {
            const std::size_t close = text.find(']', i);
            const std::string_view digits =
                close == std::string_view::npos ? std::string_view() : text.substr(i + 1, close - i - 1);
            // A missing ']' also arrives here as empty digits. Nine digits at most keep the number
            // within 999999999, which fits even a 32-bit unsigned long, so stoul cannot overflow.
            if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos)
                Refuse("malformed path; an index is written [0]");
            token.indices.push_back(std::stoul(std::string(digits)));
            i = close + 1;
        }
        tokens.push_back(std::move(token));
        if (i == text.size()) break;
        // Reached only after a ']', as in "a[0]b", or at a dot, since a name runs on until one of
        // '.', '[' or the end.
        if (text[i] != '.') Refuse("malformed path; expected '.' after ']'");
        ++i;
    }
    return tokens;
}

void WriteFieldPath(Object& owner, const std::vector<FieldPathToken>& path,
                    const std::function<void(const ValueType& type, void* value)>& change) {
    const FieldInfo& field = FindField(owner.GetType(), path);
    if (field.IsReadOnly()) Refuse(fmt::format("'{}' is read-only", field.name));
    const FieldValue value(field, static_cast<void*>(&owner));
    Descend(field.type, value.Get(), path, true, change);
    // Reached only when the walk and the change succeeded; an exception from either skips the
    // store.
    value.Store(static_cast<void*>(&owner));
}

void ReadFieldPath(const Object& owner, const std::vector<FieldPathToken>& path,
                   const std::function<void(const ValueType& type, const void* value)>& read) {
    const FieldInfo& field = FindField(owner.GetType(), path);
    const FieldValue value(field, static_cast<const void*>(&owner));
    Descend(field.type, value.Get(), path, false, read);
}

Object& FindBindingTarget(SceneObject& root, std::string_view objectPath, const TypeInfo& type) {
    SceneObject* object = &root;
    if (!objectPath.empty()) {
        Transform* found = root.GetTransform().Find(objectPath);
        if (!found) Refuse(fmt::format("'{}' has no descendant '{}'", root.GetName(), objectPath));
        object = &found->GetSceneObject();
    }
    // The scene object itself can be the target, and it is not among its components, so it is
    // answered before the component search. Types are compared by address.
    if (&type == &SceneObject::StaticType()) return *object;
    Component* component = object->GetComponent(type);
    if (!component) Refuse(fmt::format("'{}' has no {}", object->GetName(), type.Name()));
    return *component;
}

FieldBinding::FieldBinding(SceneObject& root, std::string_view objectPath, const TypeInfo& type,
                           std::string_view fieldPath)
    : path_(ParseFieldPath(fieldPath)),
      where_(fmt::format("{} of '{}'", fieldPath, objectPath.empty() ? root.GetName() : std::string(objectPath))) {
    Object& target = FindBindingTarget(root, objectPath, type);
    // Reading once finds the value's type and makes a bad path fail here, not at the first use. A
    // map entry must already exist for this to succeed.
    ReadFieldPath(target, path_, [this](const ValueType& found, const void*) { type_ = &found; });
    target_ = Ref<Object>(&target);
    // Set only for a bare field name: "size" qualifies, "size.x" and "size[0]" do not. WriteWhole
    // needs it.
    if (path_.size() == 1 && path_[0].indices.empty()) whole_ = target.GetType().FindField(path_[0].name);
}

// The target is held weakly, so each access asks again whether it still exists.
Object& FieldBinding::Live() const {
    Object* target = target_.Get();
    if (!target) Refuse(fmt::format("The target of {} is gone", where_));
    return *target;
}

void FieldBinding::Write(const ValueType& expected, const std::function<void(void*)>& change) {
    // Types must be the very same description; nothing is converted, so an int is refused for a
    // float field.
    if (&expected != type_) Refuse(fmt::format("{} holds a {}, not a {}", where_, type_->name, expected.name));
    // The path is walked anew each time, so no address into a list or map is kept between calls,
    // and a list that has shrunk is noticed.
    WriteFieldPath(Live(), path_, [&](const ValueType&, void* value) { change(value); });
}

// Sets the field directly, without walking the path, so it is only for bindings whose path is a
// single name without indices.
void FieldBinding::WriteWhole(const ValueType& expected, const void* value) {
    if (&expected != type_) Refuse(fmt::format("{} holds a {}, not a {}", where_, type_->name, expected.name));
    whole_->Set(static_cast<void*>(&Live()), value);
}

void FieldBinding::Read(const ValueType& expected, const std::function<void(const void*)>& read) const {
    if (&expected != type_) Refuse(fmt::format("{} holds a {}, not a {}", where_, type_->name, expected.name));
    ReadFieldPath(Live(), path_, [&](const ValueType&, const void* value) { read(value); });
}

} // namespace engine
