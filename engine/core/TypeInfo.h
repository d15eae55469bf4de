#pragma once
// Type registry: each object type registers once its qualified name (e.g. "Quorvel.Managers.LevelRoot"),
// its base, a factory, its serialised fields and its operations callable by name. Loading, saving and
// cloning go through the fields; delayed calls, animation events and authored callback lists call
// operations through this one table.
//
// A class declares itself with ENGINE_OBJECT(Type, Base, "Qualified.Name") and may add
//     static void Bind(engine::TypeBuilder<Type>& type) {
//         type.Field("speed", &Type::speed).Method("Deactivator", &Type::Deactivator);
//         type.Property("size", &Type::GetSize, &Type::SetSize);
//         type.ReadOnly("speedNow", &Type::SpeedNow);
//     }
// A type whose header many files include declares Bind there and defines it in its .cpp: every file
// that names the type compiles an inline Bind (and each field's accessors) again.
//
// Every module registers its types in one function of its own, handed to RegisterModule; the app
// registers the engine's modules when it starts (engine/Modules.h).

#include <cassert>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Argument.h"
#include "engine/core/Fields.h"
#include "engine/core/Object.h"

namespace engine {

class Component;

// Maps originals to their clones while an object tree is copied, so references inside the tree follow.
class CloneMap {
public:
    void Add(const Object& original, Object& clone);
    // The clone made of `original`, or none when it lies outside the copied tree.
    Object* Find(const Object* original) const;
    // The clone of `original` when it was copied, else `original` itself.
    template <class T>
    T* Remap(T* original) const {
        Object* clone = Find(original);
        return clone ? dynamic_cast<T*>(clone) : original;
    }

private:
    std::unordered_map<const Object*, Object*> clones_;
};

using FieldCopier = std::function<void(Object& clone, const Object& original, const CloneMap& map)>;

struct MethodInfo {
    std::string name;
    std::function<void(Object&, const Argument&)> invoke;
    // The Argument alternative the operation takes; 0 (std::monostate) for none.
    std::size_t argument = 0;
};

class TypeInfo {
public:
    // Out of line, like the destructor: each registered type's info is a static of its own, and every
    // file that names a type would otherwise compile the members' construction and destruction.
    TypeInfo(std::string name, const TypeInfo* base);
    ~TypeInfo();
    TypeInfo(const TypeInfo&) = delete;
    TypeInfo& operator=(const TypeInfo&) = delete;

    const std::string& Name() const { return name_; }
    const TypeInfo* Base() const { return base_; }
    // True when this type is `other` or derives from it.
    bool IsA(const TypeInfo& other) const;

    // A new default instance, or none for abstract types.
    std::unique_ptr<Object> Create() const { return factory_ ? factory_() : nullptr; }
    bool CanCreate() const { return static_cast<bool>(factory_); }

    // The operation of this name on this type or its bases, or none.
    const MethodInfo* FindMethod(std::string_view name) const;
    // Component types that adding this one adds first, bases' requirements included.
    std::vector<const TypeInfo*> RequiredComponents() const;
    // Copies the state of `original` into `clone`, base types' state first: every registered field
    // (references into the copied tree remapped), then the type's Copier if it has one.
    void CopyFields(Object& clone, const Object& original, const CloneMap& map) const;

    // Lets a loaded object check and complete itself once its fields are read, bases' hooks first.
    // A hook throws to refuse what it was given; the loader reports that as the file's error.
    void AfterLoad(Object& object) const;

    // The fields this type registers itself, in order.
    const std::vector<FieldInfo>& OwnFields() const { return fields_; }
    // Every field of this type and its bases, bases' first.
    const std::vector<const FieldInfo*>& Fields() const;
    // The field of this name on this type or its bases, or none.
    const FieldInfo* FindField(std::string_view name) const;
    // Components of this type get frame calls while a scene is being edited.
    bool RunsWhileEdited() const { return runsWhileEdited_; }
    // For an asset type: what becomes of a reference to one whose file cannot be loaded, wherever it
    // stands (a field, a list, a record): it reads as none with the error and this text in the log
    // ("that sound stays silent"); empty, the load of the file that refers to it fails.
    const std::string& WhenBroken() const { return whenBroken_; }

    // Frame-call flags: which notifications the type overrides, so the loop visits only those.
    enum Calls : unsigned { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4 };
    unsigned FrameCalls() const { return frameCalls_; }

private:
    template <class T>
    friend class TypeBuilder;
    template <class T>
    friend const TypeInfo& MakeTypeInfo(const char*, const TypeInfo*);

    std::string name_;
    const TypeInfo* base_;
    std::function<std::unique_ptr<Object>()> factory_;
    std::vector<MethodInfo> methods_;
    std::vector<FieldInfo> fields_;
    mutable std::vector<const FieldInfo*> allFields_;
    mutable bool allFieldsReady_ = false;
    FieldCopier copier_;
    std::function<void(Object&)> afterLoad_;
    std::vector<const TypeInfo& (*)()> required_;
    bool runsWhileEdited_ = false;
    std::string whenBroken_;
    unsigned frameCalls_ = 0;
};

class TypeRegistry {
public:
    // The type registered under a qualified name, or none.
    static const TypeInfo* Find(std::string_view name);
    static void Add(const TypeInfo& type);
    static std::vector<const TypeInfo*> All();
};

// Handed to a type's static Bind function to describe it.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // A serialised field: a member of T or of a base, stored under `name`.
    template <class M, class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& Field(std::string name, M C::*member) {
        info_.fields_.push_back(FieldInfo::Member(std::move(name), ValueTypeOf<M>(), [member](void* owner) -> void* {
            return &(static_cast<T*>(static_cast<Object*>(owner))->*member);
        }));
        return *this;
    }
    // A property: saved, loaded, cloned and animated like a field, but read through `getter` and written
    // through `setter`, so every write runs the setter's checks and change notices. Getter and setter
    // may belong to a base. Saving leaves out `savedDefault` when given, else what a new T holds.
    template <class Getter, class Setter>
    TypeBuilder& Property(std::string name, Getter getter, Setter setter) {
        return AddProperty<Getter, Setter>(std::move(name), getter, setter, nullptr);
    }
    template <class Getter, class Setter, class V>
    TypeBuilder& Property(std::string name, Getter getter, Setter setter, V savedDefault) {
        using Value = std::remove_cvref_t<std::invoke_result_t<Getter, const T&>>;
        return AddProperty<Getter, Setter>(std::move(name), getter, setter,
                                           std::make_shared<const Value>(std::move(savedDefault)));
    }
    // A read-only property: shown by tools (the inspector) through `getter`, never saved, loaded,
    // cloned or written; a write by path or from a file is refused.
    template <class Getter>
    TypeBuilder& ReadOnly(std::string name, Getter getter) {
        using Value = std::remove_cvref_t<std::invoke_result_t<Getter, const T&>>;
        FieldInfo field;
        field.name = std::move(name);
        field.type = &ValueTypeOf<Value>();
        field.get = [getter](const void* owner, void* value) {
            *static_cast<Value*>(value) = std::invoke(getter, *static_cast<const T*>(static_cast<const Object*>(owner)));
        };
        info_.fields_.push_back(std::move(field));
        return *this;
    }
    // An operation with no argument, callable by name.
    TypeBuilder& Method(std::string name, void (T::*method)()) {
        info_.methods_.push_back({std::move(name),
                                  [method](Object& target, const Argument&) { (static_cast<T&>(target).*method)(); }, 0});
        return *this;
    }
    // An operation with one argument; a call without a matching argument passes the type's default.
    template <class A>
    TypeBuilder& Method(std::string name, void (T::*method)(A)) {
        using Plain = std::remove_cvref_t<A>;
        info_.methods_.push_back({std::move(name),
                                  [method](Object& target, const Argument& argument) {
                                      const Plain* value = std::get_if<Plain>(&argument);
                                      (static_cast<T&>(target).*method)(value ? *value : Plain{});
                                  },
                                  detail::ArgumentIndex<Plain>()});
        return *this;
    }
    // Adding T to a scene object first adds a C when the object has none.
    template <class C>
    TypeBuilder& Requires() {
        info_.required_.push_back(&C::StaticType);
        return *this;
    }
    // How a clone takes over the state of its original; references into the copied tree go through the map.
    TypeBuilder& Copier(void (*copy)(T& clone, const T& original, const CloneMap& map)) {
        info_.copier_ = [copy](Object& clone, const Object& original, const CloneMap& map) {
            copy(static_cast<T&>(clone), static_cast<const T&>(original), map);
        };
        return *this;
    }
    // Called on each loaded object after its fields are read, and on a placed template's objects again
    // after the placement's overrides; not on clones, which copy a state already checked.
    TypeBuilder& AfterLoad(void (T::*hook)()) {
        info_.afterLoad_ = [hook](Object& object) { (static_cast<T&>(object).*hook)(); };
        return *this;
    }
    // The reference field or property added last reads as none when its asset's file is broken
    // (FieldInfo::whenBroken).
    TypeBuilder& NoneWhenBroken(std::string consequence) {
        info_.fields_.back().whenBroken = std::move(consequence);
        return *this;
    }
    // Every reference to this asset type reads as none when its file is broken (TypeInfo::WhenBroken).
    TypeBuilder& BrokenFileReadsAsNone(std::string consequence) {
        info_.whenBroken_ = std::move(consequence);
        return *this;
    }
    TypeBuilder& RunsWhileEdited() {
        info_.runsWhileEdited_ = true;
        return *this;
    }

private:
    template <class Getter, class Setter>
    TypeBuilder& AddProperty(std::string name, Getter getter, Setter setter, std::shared_ptr<const void> savedDefault) {
        using Value = std::remove_cvref_t<std::invoke_result_t<Getter, const T&>>;
        FieldInfo field;
        field.name = std::move(name);
        field.type = &ValueTypeOf<Value>();
        field.get = [getter](const void* owner, void* value) {
            *static_cast<Value*>(value) = std::invoke(getter, *static_cast<const T*>(static_cast<const Object*>(owner)));
        };
        field.set = [setter](void* owner, const void* value) {
            std::invoke(setter, *static_cast<T*>(static_cast<Object*>(owner)), *static_cast<const Value*>(value));
        };
        field.savedDefault = std::move(savedDefault);
        info_.fields_.push_back(std::move(field));
        return *this;
    }

    TypeInfo& info_;
};

namespace detail {
template <class T, class Hook>
constexpr bool Overrides(Hook hook) {
    return !std::is_same_v<decltype(hook), void (Component::*)()>;
}
} // namespace detail

template <class T>
const TypeInfo& MakeTypeInfo(const char* name, const TypeInfo* base) {
    static TypeInfo info(name, base);
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        info.factory_ = [] { return std::unique_ptr<Object>(new T()); };
    if constexpr (std::is_base_of_v<Component, T>) {
        if (base) info.frameCalls_ = base->frameCalls_;
        if constexpr (detail::Overrides<T>(&T::Update)) info.frameCalls_ |= TypeInfo::kUpdate;
        if constexpr (detail::Overrides<T>(&T::LateUpdate)) info.frameCalls_ |= TypeInfo::kLateUpdate;
        if constexpr (detail::Overrides<T>(&T::FixedUpdate)) info.frameCalls_ |= TypeInfo::kFixedUpdate;
    }
    if constexpr (std::is_same_v<decltype(&T::Bind), void (*)(TypeBuilder<T>&)>) {
        TypeBuilder<T> builder(info);
        T::Bind(builder);
    }
    TypeRegistry::Add(info);
    return info;
}

// `object` as a T, or none when it is not one: the same answer as dynamic_cast, found for a type that
// declares itself with ENGINE_OBJECT by walking its registered bases (a few pointer compares; a final
// type is one compare) instead of the run-time library's search, which compares type names. Any other
// type (an interface that is no registered object) goes through dynamic_cast.
template <class T, class U>
T* ObjectCast(U* object) {
    using Plain = std::remove_const_t<T>;
    if constexpr (requires { typename Plain::Self; }) {
        if constexpr (std::is_same_v<typename Plain::Self, Plain>) {
            if (!object) return nullptr;
            const TypeInfo& type = object->GetType();
            const bool is = std::is_final_v<Plain> ? &type == &Plain::StaticType() : type.IsA(Plain::StaticType());
            T* cast = is ? static_cast<T*>(object) : nullptr;
            // A type that names a base other than its own C++ parent would answer differently.
            assert(cast == dynamic_cast<T*>(object) && "ENGINE_OBJECT's base is not the class's own parent");
            return cast;
        } else {
            return dynamic_cast<T*>(object);
        }
    } else {
        return dynamic_cast<T*>(object);
    }
}

// Calls the type's registration so that look-ups by name find it before any instance exists.
template <class T>
void RegisterType() {
    T::StaticType();
}

// Runs a module's type registration the first time it is handed here, never again: each module
// (core, render, physics, the framework, the game) lists the types its files may name in one
// function of its own, so nothing above it has to know them.
void RegisterModule(void (*registerTypes)());

} // namespace engine

// Declares a registered object type. Put it first in the class body.
#define ENGINE_OBJECT(Type, BaseType, QualifiedName)                                                \
public:                                                                                            \
    using Super = BaseType;                                                                        \
    using Self = Type;                                                                             \
    static const ::engine::TypeInfo& StaticType() {                                                \
        static_assert(std::is_base_of_v<BaseType, Type>, "ENGINE_OBJECT names a base the type does not derive from"); \
        static const ::engine::TypeInfo& info = ::engine::MakeTypeInfo<Type>(QualifiedName, &BaseType::StaticType()); \
        return info;                                                                               \
    }                                                                                              \
    const ::engine::TypeInfo& GetType() const override { return StaticType(); }                    \
                                                                                                   \
private:
