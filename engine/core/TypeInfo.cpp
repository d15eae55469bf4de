/*
 * Holds the table of types by qualified name and answers questions about a type by combining its
 * own entries with those of its bases. Methods are looked up from the derived type towards the
 * base, while fields, requirements, copying and load hooks go from the base down. Look-ups by name
 * find a type only after its registration has run, which RegisterModule does once per module.
 */
#include "engine/core/TypeInfo.h"

#include <algorithm>
#include <map>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::map<std::string, const TypeInfo*, std::less<>>& Types() {
    // Built on first use, so a type may register during static initialisation of another file. The
    // transparent std::less lets Find search by string_view without making a string.
    static std::map<std::string, const TypeInfo*, std::less<>> types;
    return types;
}

} // namespace

TypeInfo::TypeInfo(std::string name, const TypeInfo* base) : name_(std::move(name)), base_(base) {}

TypeInfo::~TypeInfo() = default;

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* type = this; type; type = type->base_)
        if (type == &other) return true;
    return false;
}

// Nearest type first, so a derived type's method hides a base's of the same name.
const MethodInfo* TypeInfo::FindMethod(std::string_view name) const {
    for (const TypeInfo* type = this; type; type = type->base_)
        for (const MethodInfo& method : type->methods_)
            if (method.name == name) return &method;
    return nullptr;
}

std::vector<const TypeInfo*> TypeInfo::RequiredComponents() const {
    std::vector<const TypeInfo*> out;
    if (base_) out = base_->RequiredComponents();
    for (auto required : required_) {
        // Requirements are kept as functions and called only here, so describing a type does not
        // register the ones it requires.
        const TypeInfo* type = &required();
        if (std::find(out.begin(), out.end(), type) == out.end()) out.push_back(type);
    }
    return out;
}

void TypeInfo::CopyFields(Object& clone, const Object& original, const CloneMap& map) const {
    if (base_) base_->CopyFields(clone, original, map);
    for (const FieldInfo& field : fields_) {
        if (field.IsReadOnly()) continue;
        if (field.IsProperty()) {
            // A property is read into a temporary and remapped there, so the clone's setter is
            // never handed a reference that still needs remapping.
            const FieldValue value(field, static_cast<const void*>(&original));
            if (field.type->holdsReferences) RemapReferences(*field.type, value.Get(), map);
            field.Set(static_cast<void*>(&clone), value.Get());
            continue;
        }
        void* to = field.Address(static_cast<void*>(&clone));
        field.type->assign(to, field.Address(static_cast<const void*>(&original)));
        if (field.type->holdsReferences) RemapReferences(*field.type, to, map);
    }
    // Runs after this type's fields are copied, so a copier can build on them and has the last
    // word.
    if (copier_) copier_(clone, original, map);
}

void TypeInfo::AfterLoad(Object& object) const {
    if (base_) base_->AfterLoad(object);
    if (afterLoad_) afterLoad_(object);
}

const std::vector<const FieldInfo*>& TypeInfo::Fields() const {
    // The list is built once and points into fields_, so call this only after the type's Bind has
    // finished: a field added later would be missing and could move the others.
    if (!allFieldsReady_) {
        if (base_) allFields_ = base_->Fields();
        for (const FieldInfo& field : fields_) allFields_.push_back(&field);
        allFieldsReady_ = true;
    }
    return allFields_;
}

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    // Bases come first in this list, so a base's field is found before a derived one of the same
    // name.
    for (const FieldInfo* field : Fields())
        if (field->name == name) return field;
    return nullptr;
}

void CloneMap::Add(const Object& original, Object& clone) { clones_[&original] = &clone; }

Object* CloneMap::Find(const Object* original) const {
    auto it = clones_.find(original);
    return it == clones_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& types = Types();
    auto it = types.find(name);
    return it == types.end() ? nullptr : it->second;
}

void TypeRegistry::Add(const TypeInfo& type) {
    auto [it, added] = Types().emplace(type.Name(), &type);
    // The first registration stays in the table; a second type of that name is only logged.
    if (!added && it->second != &type) Log::Warning("Type name registered twice: " + type.Name());
}

void RegisterModule(void (*registerTypes)()) {
    static std::vector<void (*)()> done;
    if (std::find(done.begin(), done.end(), registerTypes) != done.end()) return;
    // Noted before the call, so a module handed in again during its own registration returns at
    // once instead of recursing.
    done.push_back(registerTypes);
    registerTypes();
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (const auto& [name, type] : Types()) out.push_back(type);
    return out;
}

} // namespace engine
