/*
 * Gives type-erased access to registered fields and walks the references inside their values.
 * Reads and writes take one of two routes, straight to storage when the field has an `address`,
 * otherwise through the property's `get` and `set`; FieldValue hides that difference behind one
 * pointer. The two reference walks recurse by ValueKind in the same way, one replacing targets and
 * the other reporting them.
 */
#include "engine/core/Fields.h"

#include "engine/core/TypeInfo.h"

#include <stdexcept>

namespace engine {

// Leaves `value` untouched when the name is unknown, so the result must be checked first.
bool EnumInfo::Find(std::string_view name, std::int64_t& value) const {
    for (const auto& [entry, number] : values)
        if (entry == name) {
            value = number;
            return true;
        }
    return false;
}

// When two names share a number the one registered first wins: with {"A", 0}, {"B", 0}, 0 gives
// "A". The pointer reaches into the table, so registering the enum again invalidates it.
const std::string* EnumInfo::NameOf(std::int64_t value) const {
    for (const auto& [entry, number] : values)
        if (number == value) return &entry;
    return nullptr;
}

const FieldInfo* RecordInfo::FindField(std::string_view name) const {
    for (const FieldInfo& field : fields)
        if (field.name == name) return &field;
    return nullptr;
}

void FieldInfo::Get(const void* owner, void* value) const {
    if (address)
        type->assign(value, Address(owner));
    else
        get(owner, value);
}

void FieldInfo::Set(void* owner, const void* value) const {
    if (address)
        type->assign(Address(owner), value);
    else if (set)
        set(owner, value);
    else
        throw std::invalid_argument("'" + name + "' is read-only");
}

// Keeps a reference to `field` and, for a member, a pointer into the owner, so both must outlive
// this object.
FieldValue::FieldValue(const FieldInfo& field, const void* owner) : field_(field) {
    if (field.address) {
        value_ = const_cast<void*>(field.Address(owner));
    } else {
        copy_ = field.type->make();
        value_ = copy_.get();
        field.get(owner, value_);
    }
}

void FieldValue::Store(void* owner) const {
    // `copy_` is empty for a member, which makes this a no-op there; for a property the whole
    // value goes to the setter, even if one component changed.
    if (copy_) field_.Set(owner, value_);
}

namespace {

Ref<Object> Remapped(const Ref<Object>& ref, const CloneMap& map) {
    Object* target = ref.Get();
    Object* clone = map.Find(target);
    return clone ? Ref<Object>(clone) : ref;
}

} // namespace

void RemapReferences(const ValueType& type, void* value, const CloneMap& map) {
    switch (type.kind) {
    case ValueKind::Reference:
        // A target without a clone keeps its reference, so links out of the copied tree survive.
        if (Object* clone = map.Find(type.get(value))) type.set(value, clone);
        break;
    case ValueKind::List:
    case ValueKind::Array:
        for (std::size_t i = 0, n = type.count(value); i < n; ++i)
            RemapReferences(*type.element, type.at(value, i), map);
        break;
    case ValueKind::Map:
        type.forEach(value, [&](const std::string&, void* element) { RemapReferences(*type.element, element, map); });
        break;
    case ValueKind::Record:
        // Address is called without a check, which relies on records having member fields only.
        for (const FieldInfo& field : type.record->fields)
            if (field.type->holdsReferences) RemapReferences(*field.type, field.Address(value), map);
        break;
    case ValueKind::Callbacks:
        for (Callback& entry : static_cast<CallbackList*>(value)->Entries()) {
            // Callback targets and object arguments are plain Ref<Object>, with no ValueType to
            // recurse through.
            entry.target = Remapped(entry.target, map);
            if (auto* object = std::get_if<Ref<Object>>(&entry.argument)) *object = Remapped(*object, map);
        }
        break;
    default: break;
    }
}

void VisitReferences(const ValueType& type, const void* value, const std::function<void(Object&)>& visit) {
    switch (type.kind) {
    case ValueKind::Reference:
        if (Object* target = type.get(value)) visit(*target);
        break;
    case ValueKind::List:
    case ValueKind::Array:
        for (std::size_t i = 0, n = type.count(value); i < n; ++i)
            VisitReferences(*type.element, type.At(value, i), visit);
        break;
    case ValueKind::Map:
        // forEach takes a mutable map; the cast is harmless because the elements are only read
        // here.
        type.forEach(const_cast<void*>(value),
                     [&](const std::string&, void* element) { VisitReferences(*type.element, element, visit); });
        break;
    case ValueKind::Record:
        for (const FieldInfo& field : type.record->fields)
            if (field.type->holdsReferences) VisitReferences(*field.type, field.Address(value), visit);
        break;
    case ValueKind::Callbacks:
        for (const Callback& entry : static_cast<const CallbackList*>(value)->Entries()) {
            if (Object* target = entry.target.Get()) visit(*target);
            if (const auto* object = std::get_if<Ref<Object>>(&entry.argument))
                if (Object* argument = object->Get()) visit(*argument);
        }
        break;
    default: break;
    }
}

} // namespace engine
