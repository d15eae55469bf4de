#pragma once
// Serialised fields: how the type registry describes the data members of object types and records so
// that one description serves loading, saving and cloning. A field names a member and its ValueType;
// a ValueType says what kind of value the member holds (number, vector, list, record, reference, ...)
// and gives type-erased access to it, so readers and writers need no templates of their own.
//
//     struct Entry { std::string key; int count = 0;
//         static void Bind(engine::RecordBuilder<Entry>& r) { r.Field("key", &Entry::key).Field("count",
//         &Entry::count); } };
//     enum class PoolID { Coin, Gem };
//     engine::RegisterEnum<PoolID>({{"Coin", PoolID::Coin}, {"Gem", PoolID::Gem}});

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "engine/math/Vector4.h"

namespace engine {

class TypeInfo;
class CloneMap;
struct ValueType;

enum class ValueKind {
    Bool,
    Int,
    UInt32,
    Int64,
    Float,
    Double,
    String,
    Enum,
    Vector2,
    Vector3,
    Vector4,
    Vector2Int,
    Vector3Int,
    Quaternion,
    Color,
    Rect,
    LayerMask,
    Curve,
    List,       // std::vector<X>
    Array,      // std::array<X, N> or X[N]
    Map,        // std::map<std::string, X>
    Record,     // a plain struct with fields of its own
    Reference,  // Ref<T> to a scene object, component or asset
    Callbacks,  // CallbackList
};

// One serialised member: a data member reached by `address`, or a property read by `get` and written by
// `set`, so that a write runs the owner's setter with its checks and change notices. `address` maps
// the owner (an Object* for object types, the record itself for records) to the member; records have
// member fields only.
struct FieldInfo {
    std::string name;
    const ValueType* type = nullptr;
    std::function<void*(void* owner)> address;
    std::function<void(const void* owner, void* value)> get;  // copies the property's value into `value`
    std::function<void(void* owner, const void* value)> set;  // hands `value` to the property's setter
    // The value saving leaves out, for a property of a type that cannot be made to ask; none when
    // every value is written.
    std::shared_ptr<const void> savedDefault;
    // For a reference: what becomes of the object when the asset file the reference names cannot be
    // loaded. With a text here the reference reads as none and the load goes on, the error and this
    // text in the log ("its key gives none"); empty, the load of the file that refers to it fails,
    // unless the referred type says otherwise (TypeInfo::WhenBroken).
    std::string whenBroken;

    static FieldInfo Member(std::string name, const ValueType& type, std::function<void*(void* owner)> address) {
        FieldInfo field;
        field.name = std::move(name);
        field.type = &type;
        field.address = std::move(address);
        return field;
    }

    bool IsProperty() const { return !address; }
    // A property with no setter: shown, never saved, loaded, cloned or written.
    bool IsReadOnly() const { return !address && !set; }
    void* Address(void* owner) const { return address(owner); }
    const void* Address(const void* owner) const { return address(const_cast<void*>(owner)); }
    // Copies the value into `value` (an instance of `type`), for members and properties alike.
    void Get(const void* owner, void* value) const;
    // Writes `value` into the owner: assigns a member, runs a property's setter. A read-only
    // property throws std::invalid_argument.
    void Set(void* owner, const void* value) const;
};

// The value of one field of an owner, to read or to change in place: a member is its own storage, a
// property is read into a copy that Store hands back to the setter.
class FieldValue {
public:
    FieldValue(const FieldInfo& field, const void* owner);
    void* Get() const { return value_; }
    // Writes a changed copy back through the property's setter; a member was changed in place.
    void Store(void* owner) const;

private:
    const FieldInfo& field_;
    std::shared_ptr<void> copy_;
    void* value_;
};

// The names of an enumeration's values, registered once with RegisterEnum.
struct EnumInfo {
    std::vector<std::pair<std::string, std::int64_t>> values;
    // The value of a name, or false when there is none.
    bool Find(std::string_view name, std::int64_t& value) const;
    // The name of a value, or none.
    const std::string* NameOf(std::int64_t value) const;
};

// The fields of a plain struct, registered by its static Bind(RecordBuilder<R>&).
struct RecordInfo {
    std::vector<FieldInfo> fields;
    const FieldInfo* FindField(std::string_view name) const;
};

struct ValueType {
    ValueKind kind;
    std::string name;  // for messages: "float", "list of Vector3", "reference to Engine.SceneObject"
    void (*assign)(void* to, const void* from) = nullptr;
    std::shared_ptr<void> (*make)() = nullptr;  // a default-made value, the copy a property is read into
    bool holdsReferences = false;  // a walk for references (clone remapping, saving) needs to look inside

    // Enum
    const EnumInfo* enumInfo = nullptr;
    std::int64_t (*getEnum)(const void*) = nullptr;
    void (*setEnum)(void*, std::int64_t) = nullptr;
    std::int64_t enumLow = 0, enumHigh = 0;  // the range of the underlying integer, for enums without names
    // List and Array
    const ValueType* element = nullptr;
    std::size_t (*count)(const void*) = nullptr;
    void (*resize)(void*, std::size_t) = nullptr;  // lists only
    void* (*at)(void*, std::size_t) = nullptr;
    // Map: entries in key order
    void (*clear)(void*) = nullptr;
    void* (*insert)(void*, const std::string& key) = nullptr;
    void (*forEach)(void*, const std::function<void(const std::string& key, void* value)>&) = nullptr;
    // Record
    const RecordInfo* record = nullptr;
    const void* defaultValue = nullptr;  // a default-made record, against which saving leaves out fields
    // Reference
    const TypeInfo& (*target)() = nullptr;
    Object* (*get)(const void*) = nullptr;
    void (*set)(void*, Object*) = nullptr;

    const void* At(const void* value, std::size_t index) const { return at(const_cast<void*>(value), index); }
};

// Points every reference inside `value` that lies in the copied tree at its clone.
void RemapReferences(const ValueType& type, void* value, const CloneMap& map);
// Calls `visit` for every object a reference inside `value` points at (live targets only).
void VisitReferences(const ValueType& type, const void* value, const std::function<void(Object&)>& visit);

template <class R>
class RecordBuilder {
public:
    explicit RecordBuilder(RecordInfo& info) : info_(info) {}
    template <class M, class C>
    requires std::is_base_of_v<C, R> RecordBuilder& Field(std::string name, M C::*member);
    // The reference field added last reads as none when its asset's file is broken (FieldInfo::whenBroken).
    RecordBuilder& NoneWhenBroken(std::string consequence) {
        info_.fields.back().whenBroken = std::move(consequence);
        return *this;
    }

private:
    RecordInfo& info_;
};

template <class E>
EnumInfo& EnumTable() {
    static EnumInfo info;
    return info;
}

// Registers the names by which files store the values of E. Registering again replaces the names.
template <class E>
requires std::is_enum_v<E>
void RegisterEnum(std::initializer_list<std::pair<const char*, E>> names) {
    EnumInfo& info = EnumTable<E>();
    info.values.clear();
    for (const auto& [name, value] : names) info.values.emplace_back(name, static_cast<std::int64_t>(value));
}

namespace detail {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Element = T;
};
template <class T>
struct IsStringMap : std::false_type {};
template <class V, class C, class A>
struct IsStringMap<std::map<std::string, V, C, A>> : std::true_type {
    using Element = V;
};
template <class T>
struct IsStdArray : std::false_type {};
template <class T, std::size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {
    using Element = T;
    static constexpr std::size_t size = N;
};
template <class T>
struct ArrayTraits : IsStdArray<T> {};
template <class T, std::size_t N>
struct ArrayTraits<T[N]> {
    using Element = T;
    static constexpr std::size_t size = N;
};
template <class R>
concept Record = std::is_class_v<R> && std::is_default_constructible_v<R> && requires(RecordBuilder<R>& builder) {
    {R::Bind(builder)};
};

template <class T>
void Assign(void* to, const void* from) {
    if constexpr (std::is_array_v<T>)
        for (std::size_t i = 0; i < std::extent_v<T>; ++i)
            (*static_cast<T*>(to))[i] = (*static_cast<const T*>(from))[i];
    else
        *static_cast<T*>(to) = *static_cast<const T*>(from);
}

template <class T>
std::shared_ptr<void> Make() {
    struct Box {
        T value{};
    };
    auto box = std::make_shared<Box>();
    return std::shared_ptr<void>(box, &box->value);
}

template <class T>
ValueType Plain(ValueKind kind, const char* name) {
    ValueType type{kind, name};
    type.assign = &Assign<T>;
    type.make = &Make<T>;
    return type;
}

} // namespace detail

// The description of a member type; a type that cannot be serialised fails to compile here.
template <class T>
const ValueType& ValueTypeOf() {
    static const ValueType type = [] {
        if constexpr (std::is_same_v<T, bool>)
            return detail::Plain<T>(ValueKind::Bool, "bool");
        else if constexpr (std::is_same_v<T, int>)
            return detail::Plain<T>(ValueKind::Int, "int");
        else if constexpr (std::is_same_v<T, std::uint32_t>)
            return detail::Plain<T>(ValueKind::UInt32, "uint32");
        else if constexpr (std::is_same_v<T, std::int64_t>)
            return detail::Plain<T>(ValueKind::Int64, "int64");
        else if constexpr (std::is_same_v<T, float>)
            return detail::Plain<T>(ValueKind::Float, "float");
        else if constexpr (std::is_same_v<T, double>)
            return detail::Plain<T>(ValueKind::Double, "double");
        else if constexpr (std::is_same_v<T, std::string>)
            return detail::Plain<T>(ValueKind::String, "string");
        else if constexpr (std::is_same_v<T, Vector2>)
            return detail::Plain<T>(ValueKind::Vector2, "Vector2");
        else if constexpr (std::is_same_v<T, Vector3>)
            return detail::Plain<T>(ValueKind::Vector3, "Vector3");
        else if constexpr (std::is_same_v<T, Vector4>)
            return detail::Plain<T>(ValueKind::Vector4, "Vector4");
        else if constexpr (std::is_same_v<T, Vector2Int>)
            return detail::Plain<T>(ValueKind::Vector2Int, "Vector2Int");
        else if constexpr (std::is_same_v<T, Vector3Int>)
            return detail::Plain<T>(ValueKind::Vector3Int, "Vector3Int");
        else if constexpr (std::is_same_v<T, Quaternion>)
            return detail::Plain<T>(ValueKind::Quaternion, "Quaternion");
        else if constexpr (std::is_same_v<T, Color>)
            return detail::Plain<T>(ValueKind::Color, "Color");
        else if constexpr (std::is_same_v<T, Rect>)
            return detail::Plain<T>(ValueKind::Rect, "Rect");
        else if constexpr (std::is_same_v<T, LayerMask>)
            return detail::Plain<T>(ValueKind::LayerMask, "LayerMask");
        else if constexpr (std::is_same_v<T, AnimationCurve>)
            return detail::Plain<T>(ValueKind::Curve, "AnimationCurve");
        else if constexpr (std::is_same_v<T, CallbackList>) {
            ValueType type = detail::Plain<T>(ValueKind::Callbacks, "callback list");
            type.holdsReferences = true;
            return type;
        } else if constexpr (std::is_enum_v<T>) {
            ValueType type = detail::Plain<T>(ValueKind::Enum, "enum");
            type.enumInfo = &EnumTable<T>();
            type.getEnum = [](const void* value) { return static_cast<std::int64_t>(*static_cast<const T*>(value)); };
            type.setEnum = [](void* value, std::int64_t number) { *static_cast<T*>(value) = static_cast<T>(number); };
            using Underlying = std::underlying_type_t<T>;
            type.enumLow = static_cast<std::int64_t>(std::numeric_limits<Underlying>::min());
            type.enumHigh = static_cast<std::int64_t>(
                std::min<std::uint64_t>(static_cast<std::uint64_t>(std::numeric_limits<Underlying>::max()),
                                        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())));
            return type;
        } else if constexpr (detail::IsRef<T>::value) {
            using Target = typename detail::IsRef<T>::Target;
            static_assert(std::is_base_of_v<Object, Target>, "a Ref field must point at an Object type");
            ValueType type = detail::Plain<T>(ValueKind::Reference, "reference");
            type.holdsReferences = true;
            type.target = []() -> const TypeInfo& { return Target::StaticType(); };
            type.get = [](const void* value) -> Object* { return static_cast<const T*>(value)->Get(); };
            type.set = [](void* value, Object* object) { *static_cast<T*>(value) = T(dynamic_cast<Target*>(object)); };
            return type;
        } else if constexpr (detail::IsVector<T>::value) {
            using Element = typename detail::IsVector<T>::Element;
            const ValueType& element = ValueTypeOf<Element>();
            ValueType type = detail::Plain<T>(ValueKind::List, "");
            type.name = "list of " + element.name;
            type.element = &element;
            type.holdsReferences = element.holdsReferences;
            type.count = [](const void* value) { return static_cast<const T*>(value)->size(); };
            type.resize = [](void* value, std::size_t size) { static_cast<T*>(value)->resize(size); };
            type.at = [](void* value, std::size_t index) -> void* { return &(*static_cast<T*>(value))[index]; };
            return type;
        } else if constexpr (detail::IsStdArray<T>::value || std::is_array_v<T>) {
            using Traits = detail::ArrayTraits<T>;
            const ValueType& element = ValueTypeOf<typename Traits::Element>();
            ValueType type = detail::Plain<T>(ValueKind::Array, "");
            type.name = "array of " + std::to_string(Traits::size) + " " + element.name;
            type.element = &element;
            type.holdsReferences = element.holdsReferences;
            type.count = [](const void*) { return Traits::size; };
            type.at = [](void* value, std::size_t index) -> void* { return &(*static_cast<T*>(value))[index]; };
            return type;
        } else if constexpr (detail::IsStringMap<T>::value) {
            const ValueType& element = ValueTypeOf<typename detail::IsStringMap<T>::Element>();
            ValueType type = detail::Plain<T>(ValueKind::Map, "");
            type.name = "map of " + element.name;
            type.element = &element;
            type.holdsReferences = element.holdsReferences;
            type.clear = [](void* value) { static_cast<T*>(value)->clear(); };
            type.insert = [](void* value, const std::string& key) -> void* { return &(*static_cast<T*>(value))[key]; };
            type.forEach = [](void* value, const std::function<void(const std::string&, void*)>& visit) {
                for (auto& [key, element] : *static_cast<T*>(value)) visit(key, &element);
            };
            return type;
        } else if constexpr (detail::Record<T>) {
            static RecordInfo info;
            static const T defaults{};
            RecordBuilder<T> builder(info);
            T::Bind(builder);
            ValueType type = detail::Plain<T>(ValueKind::Record, "record");
            type.record = &info;
            type.defaultValue = &defaults;
            for (const FieldInfo& field : info.fields) type.holdsReferences |= field.type->holdsReferences;
            return type;
        } else {
            static_assert(sizeof(T) == 0, "this member type cannot be a serialised field");
        }
    }();
    return type;
}

template <class R>
template <class M, class C>
requires std::is_base_of_v<C, R> RecordBuilder<R>
&RecordBuilder<R>::Field(std::string name, M C::*member) {
    info_.fields.push_back(FieldInfo::Member(std::move(name), ValueTypeOf<M>(), [member](void* owner) -> void* {
        return &(static_cast<R*>(owner)->*member);
    }));
    return *this;
}

} // namespace engine
