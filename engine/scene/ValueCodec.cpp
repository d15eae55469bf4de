/*
 * Turns JSON into reflected field values and back, driven by the type descriptions of the fields.
 * Reading goes from ReadFields through ReadField to ReadValue, which recurses through lists, maps
 * and records, and StoreField then hands the finished value to the object. One path string is
 * passed down by reference and lengthened at each step, so an error can name the exact place in
 * the document. Writing mirrors this: WriteFields calls WriteValue per field and, when asked to
 * omit defaults, compares the result with what a default-made object writes. The contexts supply
 * the file name and the two callbacks that turn references into objects and objects into
 * references.
 */
#include "engine/scene/ValueCodec.h"

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/AssetFiles.h"
#include "engine/scene/Template.h"

namespace engine {

// Throws in every case, so callers need no return after it. With file "a.scene" and path
// "fields.speed" the text reads "a.scene: fields.speed: message"; an empty path drops the middle
// part. A brokenFile marks the error as one that ReadReference and ReadFieldValue may turn into a
// null reference.
void ReadContext::Fail(const std::string& path, const std::string& message, const std::string& brokenFile) const {
    throw LoadError(path.empty() ? fmt::format("{}: {}", file, message) : fmt::format("{}: {}: {}", file, path, message),
                    brokenFile);
}

void ReadContext::Expected(const std::string& path, std::string_view what, const Json& got) const {
    Fail(path, fmt::format("expected {}, got {}", what, DescribeJson(got)));
}

namespace {

// Appends a segment to a path for the lifetime of the scope.
class PathScope {
public:
    // The dot goes only between segments: "speed" added to an empty path gives "speed", added to
    // "fields" it gives "fields.speed".
    PathScope(std::string& path, std::string_view key) : path_(path), size_(path.size()) {
        if (!path_.empty()) path_ += '.';
        path_ += key;
    }
    // An index attaches without a dot, so "fields.points" becomes "fields.points[2]".
    PathScope(std::string& path, std::size_t index) : path_(path), size_(path.size()) {
        path_ += '[';
        path_ += std::to_string(index);
        path_ += ']';
    }
    // Cuts the path back to its length on entry, also when an exception unwinds. Scopes must
    // therefore end in reverse order of their creation, and nothing may shorten the path below
    // that length meanwhile.
    ~PathScope() { path_.resize(size_); }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

private:
    // The caller's string, shared by every nested scope; it must outlive this one.
    std::string& path_;
    std::size_t size_;
};

// Checks the range while the value is still a double, because converting one beyond float's range
// is undefined. 1e39 is refused, as the largest float is about 3.4e38; an infinite or NaN value
// skips the test and is converted as it is.
float ReadFloat(const Json& json, const ReadContext& context, const std::string& path) {
    if (!json.is_number()) context.Expected(path, "a number", json);
    const double value = json.get<double>();
    if (std::isfinite(value) && std::abs(value) > std::numeric_limits<float>::max())
        context.Fail(path, fmt::format("{} is out of the range of a float", json.dump()));
    return static_cast<float>(value);
}

// Reads a whole number within low and high, both inclusive. A number held as floating point is
// refused even when it has no fraction, as with 3.0.
std::int64_t ReadInteger(const Json& json, std::int64_t low, std::int64_t high, const ReadContext& context,
                         const std::string& path) {
    // Unsigned values are tested apart, since one above the int64 maximum would turn negative if
    // fetched as signed. Only the upper bound is compared here, so low must not be above zero, and
    // high must not be negative or its cast would become a huge limit.
    if (json.is_number_unsigned()) {
        const auto value = json.get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(high))
            context.Fail(path, fmt::format("{} is out of range ({} to {})", json.dump(), low, high));
        return static_cast<std::int64_t>(value);
    }
    if (!json.is_number_integer()) context.Expected(path, "an integer", json);
    const auto value = json.get<std::int64_t>();
    if (value < low || value > high)
        context.Fail(path, fmt::format("{} is out of range ({} to {})", json.dump(), low, high));
    return value;
}

// Reads an array of exactly N numbers; `what` names the form ("[x, y, z]") and the count is added.
template <std::size_t N>
std::array<float, N> ReadFloats(const Json& json, const ReadContext& context, std::string& path, const char* what) {
    // A wrong count is refused rather than padded or cut, so the loop below can index the array
    // freely.
    if (!json.is_array() || json.size() != N) context.Expected(path, fmt::format("{} ({} numbers)", what, N), json);
    std::array<float, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        PathScope at(path, i);
        out[i] = ReadFloat(json[i], context, path);
    }
    return out;
}

// The integer twin of ReadFloats; ReadInteger holds each element to the range of int, so the cast
// loses nothing.
template <std::size_t N>
std::array<int, N> ReadInts(const Json& json, const ReadContext& context, std::string& path, const char* what) {
    if (!json.is_array() || json.size() != N) context.Expected(path, fmt::format("{} ({} integers)", what, N), json);
    std::array<int, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        PathScope at(path, i);
        out[i] = static_cast<int>(
            ReadInteger(json[i], std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), context, path));
    }
    return out;
}

// Reads an object whose members are all numbers and among `keys`; missing members stay as they were.
template <std::size_t N>
void ReadNamedFloats(const Json& json, const std::array<const char*, N>& keys, const std::array<float*, N>& into,
                     const ReadContext& context, std::string& path, const char* what) {
    if (!json.is_object()) context.Expected(path, what, json);
    for (auto it = json.begin(); it != json.end(); ++it) {
        // Linear search over the few keys; k ending at N means the name is unknown. Otherwise k
        // also picks the destination, so keys and into must list their members in the same order.
        std::size_t k = 0;
        while (k < N && it.key() != keys[k]) ++k;
        // Opened before the unknown-name test so that the error's path ends in the offending
        // member.
        PathScope at(path, it.key());
        if (k == N) {
            std::string names;
            for (const char* key : keys) names += names.empty() ? fmt::format("'{}'", key) : fmt::format(", '{}'", key);
            context.Fail(path, fmt::format("unexpected member; {} has {}", what, names));
        }
        *into[k] = ReadFloat(it.value(), context, path);
    }
}

// Finds the object a reference names and fits it to the wanted type, trying the target itself,
// then a template's root, then a component of that object. Null in the document and a null result
// from resolve both read as no reference; a target that fits in none of these ways is an error.
Object* ReadReference(const TypeInfo& wanted, const Json& json, const ReadContext& context, const std::string& path) {
    if (json.is_null()) return nullptr;
    if (!json.is_object()) context.Expected(path, "null, {\"ref\": id} or {\"asset\": \"path\"}", json);
    Object* target = nullptr;
    try {
        // The context knows the ids and assets; a LoadError from it carries a broken file name
        // only when the cause lies in a file that could not be read properly.
        target = context.resolve(json, path);
    } catch (const LoadError& error) {
        // An asset of a kind the game can do without reads as none when its file is broken.
        if (error.BrokenFile().empty() || wanted.WhenBroken().empty()) throw;
        Log::Error(fmt::format("{}; {}", error.what(), wanted.WhenBroken()));
        return nullptr;
    }
    if (!target) return nullptr;
    // The direct match comes first so that a field wanting the Template type gets the template and
    // not its root.
    if (target->GetType().IsA(wanted)) return target;
    // A template stands for its root object, and an object for its component of the wanted type.
    if (auto* placed = dynamic_cast<Template*>(target); placed && placed->Root()) {
        // Replaces the target, so the component search below looks on the template's root, and a
        // failure message describes the root.
        target = placed->Root();
        if (target->GetType().IsA(wanted)) return target;
    }
    if (auto* object = dynamic_cast<SceneObject*>(target))
        if (Component* component = object->GetComponent(wanted)) return component;
    context.Fail(path, fmt::format("expected a reference to {}, got {}", wanted.Name(), target->ToString()));
}

// Reads a field's value into `at`. A reference field that reads as none when its file is broken does
// so, with the error in the log.
void ReadFieldValue(const FieldInfo& field, void* at, const Json& json, const ReadContext& context, std::string& path) {
    // Only a plain reference field with its own whenBroken text can fall back to null here. A list
    // of references is of another kind, so its errors pass straight up.
    if (field.whenBroken.empty() || field.type->kind != ValueKind::Reference) {
        ReadValue(*field.type, at, json, context, path);
        return;
    }
    try {
        ReadValue(*field.type, at, json, context, path);
    } catch (const LoadError& error) {
        // An error without a broken file, such as a reference of the wrong type, is a mistake in
        // this document and still stops the load.
        if (error.BrokenFile().empty()) throw;
        Log::Error(fmt::format("{}; {}", error.what(), field.whenBroken));
        // The read threw before it stored anything, so the old value is still there and must be
        // cleared explicitly.
        field.type->set(at, nullptr);
    }
}

// Fills a record in place: members the document leaves out keep the value they had. An unknown
// name is an error, so a misspelt field does not go unnoticed.
void ReadRecord(const RecordInfo& record, void* value, const Json& json, const ReadContext& context,
                std::string& path) {
    if (!json.is_object()) context.Expected(path, "an object of fields", json);
    for (auto it = json.begin(); it != json.end(); ++it) {
        PathScope at(path, it.key());
        const FieldInfo* field = record.FindField(it.key());
        if (!field) context.Fail(path, "no such field in this record");
        ReadFieldValue(*field, field->Address(value), it.value(), context, path);
    }
}

// Reads an argument as the kind the target's method declares: 1 is a boolean, 2 an int, 3 a float,
// 4 a string and 5 a reference. The exact C++ type returned selects the alternative held in
// CallbackArgument, hence the cast to int. Other kinds mean that an argument was given where none
// is taken.
CallbackArgument ReadArgument(std::size_t kind, const Json& json, const ReadContext& context, std::string& path) {
    switch (kind) {
    case 1:
        if (!json.is_boolean()) context.Expected(path, "a boolean", json);
        return json.get<bool>();
    case 2:
        return static_cast<int>(
            ReadInteger(json, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), context, path));
    case 3: return ReadFloat(json, context, path);
    case 4:
        if (!json.is_string()) context.Expected(path, "a string", json);
        return json.get<std::string>();
    case 5: return Ref<Object>(ReadReference(Object::StaticType(), json, context, path));
    default: context.Fail(path, "the operation takes no argument");
    }
}

// Replaces the list with the callbacks in the document. Methods are checked against the target's
// type here, so an unknown operation is reported at load with its path.
void ReadCallbacks(CallbackList& list, const Json& json, const ReadContext& context, std::string& path) {
    if (!json.is_array()) context.Expected(path, "an array of callbacks", json);
    // Cleared first, so reading replaces earlier entries instead of adding to them. If a later
    // entry fails, those already read stay in the list.
    list.Entries().clear();
    for (std::size_t i = 0; i < json.size(); ++i) {
        PathScope at(path, i);
        const Json& entry = json[i];
        if (!entry.is_object()) context.Expected(path, "an object with \"target\" and \"method\"", entry);
        Callback callback;
        // Kept as raw JSON until the loop ends, because its type depends on the target and method,
        // and these may come after "argument" in the object.
        const Json* argument = nullptr;
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            PathScope member(path, it.key());
            if (it.key() == "target") {
                callback.target = ReadReference(Object::StaticType(), it.value(), context, path);
            } else if (it.key() == "method") {
                if (!it.value().is_string()) context.Expected(path, "an operation name", it.value());
                callback.method = it.value().get<std::string>();
            } else if (it.key() == "argument") {
                argument = &it.value();
            } else {
                context.Fail(path, "unexpected member; a callback has \"target\", \"method\" and \"argument\"");
            }
        }
        // Catches a missing method as well as one given as an empty string.
        if (callback.method.empty()) context.Fail(path, "a callback needs a \"method\"");
        // The method can be looked up only on a target that exists; with a null target its name is
        // kept unchecked.
        if (Object* target = callback.target.Get()) {
            const MethodInfo* method = target->GetType().FindMethod(callback.method);
            if (!method)
                context.Fail(path + ".method",
                             fmt::format("{} has no operation '{}'", target->GetType().Name(), callback.method));
            // The argument is optional: without it the callback keeps the one it was constructed
            // with.
            if (argument) {
                PathScope member(path, "argument");
                callback.argument = ReadArgument(method->argument, *argument, context, path);
            }
        } else if (argument) {
            // Without a target there is no method to say which kind the argument is. WriteValue
            // keeps to the same rule and leaves the argument out for a null target.
            context.Fail(path + ".argument", "a callback without a target takes no argument");
        }
        list.Entries().push_back(std::move(callback));
    }
}

} // namespace

// Reads JSON into the storage at value, which must really hold the C++ type that type describes,
// since the casts are unchecked. Single values and curves are stored only once they have been read
// in full. Lists, arrays, maps, records and callbacks are filled in place, so an error can leave
// them partly changed.
void ReadValue(const ValueType& type, void* value, const Json& json, const ReadContext& context, std::string& path) {
    switch (type.kind) {
    case ValueKind::Bool:
        if (!json.is_boolean()) context.Expected(path, "true or false", json);
        *static_cast<bool*>(value) = json.get<bool>();
        return;
    case ValueKind::Int:
        *static_cast<int*>(value) = static_cast<int>(
            ReadInteger(json, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), context, path));
        return;
    // Goes through int64 so that the whole range up to 4294967295 can be checked before narrowing.
    case ValueKind::UInt32:
        *static_cast<std::uint32_t*>(value) =
            static_cast<std::uint32_t>(ReadInteger(json, 0, 0xFFFFFFFFll, context, path));
        return;
    case ValueKind::Int64:
        *static_cast<std::int64_t*>(value) = ReadInteger(json, std::numeric_limits<std::int64_t>::min(),
                                                         std::numeric_limits<std::int64_t>::max(), context, path);
        return;
    case ValueKind::Float: *static_cast<float*>(value) = ReadFloat(json, context, path); return;
    // Needs no range test, unlike Float, as nothing is narrowed to a smaller type.
    case ValueKind::Double:
        if (!json.is_number()) context.Expected(path, "a number", json);
        *static_cast<double*>(value) = json.get<double>();
        return;
    case ValueKind::String:
        if (!json.is_string()) context.Expected(path, "a string", json);
        *static_cast<std::string*>(value) = json.get<std::string>();
        return;
    case ValueKind::Enum: {
        const EnumInfo& names = *type.enumInfo;
        // An enum without registered names is stored as a number, held to the limits of its type.
        if (names.values.empty()) {
            type.setEnum(value, ReadInteger(json, type.enumLow, type.enumHigh, context, path));
            return;
        }
        std::int64_t number = 0;
        // The string test must come first, because get would throw its own error, without file or
        // path, on another kind of JSON.
        if (!json.is_string() || !names.Find(json.get<std::string>(), number)) {
            // Lists the accepted names in the error: for values A and B it reads "one of A, B".
            std::string expected = "one of";
            for (std::size_t i = 0; i < names.values.size(); ++i) expected += (i ? ", " : " ") + names.values[i].first;
            context.Expected(path, expected, json);
        }
        type.setEnum(value, number);
        return;
    }
    case ValueKind::Vector2: {
        const auto v = ReadFloats<2>(json, context, path, "an array [x, y]");
        *static_cast<Vector2*>(value) = {v[0], v[1]};
        return;
    }
    case ValueKind::Vector3: {
        const auto v = ReadFloats<3>(json, context, path, "an array [x, y, z]");
        *static_cast<Vector3*>(value) = {v[0], v[1], v[2]};
        return;
    }
    case ValueKind::Vector4: {
        const auto v = ReadFloats<4>(json, context, path, "an array [x, y, z, w]");
        *static_cast<Vector4*>(value) = {v[0], v[1], v[2], v[3]};
        return;
    }
    case ValueKind::Vector2Int: {
        const auto v = ReadInts<2>(json, context, path, "an array [x, y]");
        *static_cast<Vector2Int*>(value) = {v[0], v[1]};
        return;
    }
    case ValueKind::Vector3Int: {
        const auto v = ReadInts<3>(json, context, path, "an array [x, y, z]");
        *static_cast<Vector3Int*>(value) = {v[0], v[1], v[2]};
        return;
    }
    case ValueKind::Quaternion: {
        // Files hold three angles rather than four components, so an array of four numbers is
        // refused here.
        const auto v = ReadFloats<3>(json, context, path, "Euler angles in degrees [x, y, z]");
        *static_cast<Quaternion*>(value) = Quaternion::Euler(v[0], v[1], v[2]);
        return;
    }
    case ValueKind::Color: {
        if (json.is_string()) {
            const auto color = Color::FromHex(json.get<std::string>());
            if (!color) context.Expected(path, "a colour \"#RRGGBB\" or \"#RRGGBBAA\"", json);
            *static_cast<Color*>(value) = *color;
            return;
        }
        if (!json.is_array() || (json.size() != 3 && json.size() != 4))
            context.Expected(path, "a colour [r, g, b] or [r, g, b, a]", json);
        // With three numbers only the first three channels are set, and alpha keeps the default of
        // a new Color.
        Color color;
        for (std::size_t i = 0; i < json.size(); ++i) {
            PathScope at(path, i);
            color[static_cast<int>(i)] = ReadFloat(json[i], context, path);
        }
        *static_cast<Color*>(value) = color;
        return;
    }
    case ValueKind::Rect: {
        // Starts from a new Rect, so a member left out takes its default and not the value the
        // field had before.
        Rect rect;
        ReadNamedFloats<4>(json, {"x", "y", "width", "height"}, {&rect.x, &rect.y, &rect.width, &rect.height}, context,
                           path, "a rect {\"x\", \"y\", \"width\", \"height\"}");
        *static_cast<Rect*>(value) = rect;
        return;
    }
    case ValueKind::LayerMask:
        static_cast<LayerMask*>(value)->value =
            static_cast<std::uint32_t>(ReadInteger(json, 0, 0xFFFFFFFFll, context, path));
        return;
    case ValueKind::Curve: {
        if (!json.is_array()) context.Expected(path, "an array of keys", json);
        // Built aside and moved in at the end, so a bad key leaves the field's old curve
        // untouched.
        AnimationCurve curve;
        for (std::size_t i = 0; i < json.size(); ++i) {
            PathScope at(path, i);
            Keyframe key;
            ReadNamedFloats<4>(json[i], {"time", "value", "inTangent", "outTangent"},
                               {&key.time, &key.value, &key.inTangent, &key.outTangent}, context, path,
                               "a key {\"time\", \"value\", \"inTangent\", \"outTangent\"}");
            // Equal times are allowed: 0, 1, 1 is accepted, while 0, 1, 0.5 fails at index 2.
            if (!curve.keys.empty() && key.time < curve.keys.back().time)
                context.Fail(path, "keys must be in ascending time");
            curve.keys.push_back(key);
        }
        *static_cast<AnimationCurve*>(value) = std::move(curve);
        return;
    }
    case ValueKind::List:
    case ValueKind::Array: {
        if (!json.is_array()) context.Expected(path, "an array", json);
        // A list takes the length of the document, but an array has a fixed size and must match
        // it: three values for an array of four are an error.
        if (type.kind == ValueKind::List) {
            type.resize(value, 0);  // elements start from their defaults, not from what was there
            type.resize(value, json.size());
        } else if (json.size() != type.count(value)) {
            context.Fail(path, fmt::format("expected an array of {} elements, got {}", type.count(value), json.size()));
        }
        for (std::size_t i = 0; i < json.size(); ++i) {
            PathScope at(path, i);
            ReadValue(*type.element, type.at(value, i), json[i], context, path);
        }
        return;
    }
    case ValueKind::Map: {
        if (!json.is_object()) context.Expected(path, "an object of values by name", json);
        // Entries from before are dropped, so the map ends up with just the names in the document.
        type.clear(value);
        for (auto it = json.begin(); it != json.end(); ++it) {
            PathScope at(path, it.key());
            // The address from insert is filled at once, before the next insert could move
            // anything in the map.
            ReadValue(*type.element, type.insert(value, it.key()), it.value(), context, path);
        }
        return;
    }
    case ValueKind::Record: ReadRecord(*type.record, value, json, context, path); return;
    case ValueKind::Reference: type.set(value, ReadReference(type.target(), json, context, path)); return;
    case ValueKind::Callbacks: ReadCallbacks(*static_cast<CallbackList*>(value), json, context, path); return;
    }
}

// Reads through the FieldValue, then stores it, so the object receives the value only after the
// read has succeeded as a whole.
void ReadField(const FieldInfo& field, Object& object, const Json& json, const ReadContext& context,
               std::string& path) {
    void* owner = static_cast<void*>(&object);
    const FieldValue value(field, owner);
    ReadFieldValue(field, value.Get(), json, context, path);
    StoreField(value, object, context, path);
}

// Gives an exception thrown while storing the file and path it lacks, so that callers have only
// LoadError to deal with.
void StoreField(const FieldValue& value, Object& object, const ReadContext& context, const std::string& path) {
    try {
        value.Store(static_cast<void*>(&object));
    } catch (const LoadError&) {
        // Passed on unchanged: wrapping it below would put the file and path in front twice and
        // lose its broken file name.
        throw;
    } catch (const std::exception& error) {
        context.Fail(path, error.what());
    }
}

// Sets the named fields in the document's order and leaves the others as they are, which is why
// WriteFields can omit defaults. A failure part way leaves the earlier fields set, so cleaning up
// is the caller's task.
void ReadFields(const TypeInfo& type, Object& object, const Json& fields, const ReadContext& context,
                std::string& path) {
    if (!fields.is_object()) context.Expected(path, "an object of fields", fields);
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        PathScope at(path, it.key());
        const FieldInfo* field = type.FindField(it.key());
        if (!field) context.Fail(path, fmt::format("{} has no field '{}'", type.Name(), it.key()));
        ReadField(*field, object, it.value(), context, path);
    }
}

// Writing --------------------------------------------------------------------------------------

namespace {

Json AngleJson(float degrees) {
    // Rounding to four decimals hides the noise of the conversion from a quaternion: 89.99999 is
    // written as 90.
    float rounded = std::round(degrees * 10000.0f) / 10000.0f;
    // Rounding can reach a full turn, as 359.99999 becomes 360, which is written as 0 so that the
    // same rotation gives the same text.
    if (rounded >= 360.0f || rounded == 0.0f) rounded = 0.0f;  // also turns -0 into 0
    return FloatJson(rounded);
}

// The context's callback takes a reference to an object, so null is answered here with JSON null.
Json ReferenceJson(Object* target, const WriteContext& context) { return target ? context.reference(*target) : Json(); }

Json ArgumentJson(const CallbackArgument& argument, const WriteContext& context) {
    return std::visit(
        [&](const auto& value) -> Json {
            using V = std::decay_t<decltype(value)>;
            // Floats go through FloatJson like the other float values, and references through the
            // context; the remaining kinds convert to JSON directly.
            if constexpr (std::is_same_v<V, std::monostate>)
                return Json();
            else if constexpr (std::is_same_v<V, Ref<Object>>)
                return ReferenceJson(value.Get(), context);
            else if constexpr (std::is_same_v<V, float>)
                return FloatJson(value);
            else
                return Json(value);
        },
        argument);
}

} // namespace

// Writes each kind in a form that ReadValue accepts, so a change to one form must be made in both.
// The value is only read, through casts that trust type.
Json WriteValue(const ValueType& type, const void* value, const WriteContext& context) {
    switch (type.kind) {
    case ValueKind::Bool: return *static_cast<const bool*>(value);
    case ValueKind::Int: return *static_cast<const int*>(value);
    case ValueKind::UInt32: return *static_cast<const std::uint32_t*>(value);
    case ValueKind::Int64: return *static_cast<const std::int64_t*>(value);
    case ValueKind::Float: return FloatJson(*static_cast<const float*>(value));
    case ValueKind::Double: return *static_cast<const double*>(value);
    case ValueKind::String: return *static_cast<const std::string*>(value);
    case ValueKind::Enum: {
        const std::int64_t number = type.getEnum(value);
        if (type.enumInfo->values.empty()) return number;
        if (const std::string* name = type.enumInfo->NameOf(number)) return *name;
        // Saving stops here because ReadValue accepts only registered names for such an enum, so a
        // bare number could not be loaded again.
        throw LoadError(fmt::format("Cannot save enum value {}: it has no registered name", number));
    }
    case ValueKind::Vector2: {
        const auto& v = *static_cast<const Vector2*>(value);
        return Json::array({FloatJson(v.x), FloatJson(v.y)});
    }
    case ValueKind::Vector3: {
        const auto& v = *static_cast<const Vector3*>(value);
        return Json::array({FloatJson(v.x), FloatJson(v.y), FloatJson(v.z)});
    }
    case ValueKind::Vector4: {
        const auto& v = *static_cast<const Vector4*>(value);
        return Json::array({FloatJson(v.x), FloatJson(v.y), FloatJson(v.z), FloatJson(v.w)});
    }
    case ValueKind::Vector2Int: {
        const auto& v = *static_cast<const Vector2Int*>(value);
        return Json::array({v.x, v.y});
    }
    case ValueKind::Vector3Int: {
        const auto& v = *static_cast<const Vector3Int*>(value);
        return Json::array({v.x, v.y, v.z});
    }
    case ValueKind::Quaternion: {
        const Vector3 angles = static_cast<const Quaternion*>(value)->EulerAngles();
        return Json::array({AngleJson(angles.x), AngleJson(angles.y), AngleJson(angles.z)});
    }
    // Writes four numbers even for a colour that was read from a hex string or from three numbers.
    case ValueKind::Color: {
        const auto& c = *static_cast<const Color*>(value);
        return Json::array({FloatJson(c.r), FloatJson(c.g), FloatJson(c.b), FloatJson(c.a)});
    }
    case ValueKind::Rect: {
        const auto& r = *static_cast<const Rect*>(value);
        return Json{{"x", FloatJson(r.x)},
                    {"y", FloatJson(r.y)},
                    {"width", FloatJson(r.width)},
                    {"height", FloatJson(r.height)}};
    }
    case ValueKind::LayerMask: return static_cast<const LayerMask*>(value)->value;
    case ValueKind::Curve: {
        Json keys = Json::array();
        for (const Keyframe& key : static_cast<const AnimationCurve*>(value)->keys)
            keys.push_back({{"time", FloatJson(key.time)},
                            {"value", FloatJson(key.value)},
                            {"inTangent", FloatJson(key.inTangent)},
                            {"outTangent", FloatJson(key.outTangent)}});
        return keys;
    }
    case ValueKind::List:
    case ValueKind::Array: {
        Json out = Json::array();
        for (std::size_t i = 0, n = type.count(value); i < n; ++i)
            out.push_back(WriteValue(*type.element, type.At(value, i), context));
        return out;
    }
    case ValueKind::Map: {
        Json out = Json::object();
        // The cast is needed because forEach takes a mutable pointer; the callback only reads the
        // elements.
        type.forEach(const_cast<void*>(value), [&](const std::string& key, void* element) {
            out[key] = WriteValue(*type.element, element, context);
        });
        return out;
    }
    case ValueKind::Record: {
        Json out = Json::object();
        for (const FieldInfo& field : type.record->fields) {
            Json written = WriteValue(*field.type, field.Address(value), context);
            // Compares the written JSON and not the raw values, so a difference that rounding
            // removes counts as none: an angle of 0.00001 degrees equals a default of 0. Both
            // sides use the same context, so nested records omit their own defaults alike.
            if (context.omitDefaults && written == WriteValue(*field.type, field.Address(type.defaultValue), context))
                continue;
            out[field.name] = std::move(written);
        }
        return out;
    }
    case ValueKind::Reference: return ReferenceJson(type.get(value), context);
    case ValueKind::Callbacks: {
        Json out = Json::array();
        for (const Callback& entry : static_cast<const CallbackList*>(value)->Entries()) {
            Json written{{"target", ReferenceJson(entry.target.Get(), context)}, {"method", entry.method}};
            // Index 0 is the state without an argument. The target is tested as well because
            // ReadCallbacks refuses an argument that has no target.
            if (entry.argument.index() != 0 && entry.target)
                written["argument"] = ArgumentJson(entry.argument, context);
            out.push_back(std::move(written));
        }
        return out;
    }
    }
    return Json();
}

namespace {

// What a default-made instance of each type writes, field by field, so saving can leave those out: a
// property's own saved default where it names one, none where nothing can be asked.
const std::vector<std::optional<Json>>& DefaultFields(const TypeInfo& type) {
    // Filled on the first save of each type and kept until the program ends; the keys are
    // addresses, so a TypeInfo must stay where it is.
    static std::unordered_map<const TypeInfo*, std::vector<std::optional<Json>>> cache;
    auto it = cache.find(&type);
    if (it != cache.end()) return it->second;
    std::vector<std::optional<Json>> values;
    WriteContext plain;
    // References are written as null here, so a null reference in a saved object matches the
    // default and is left out.
    plain.reference = [](const Object&) { return Json(); };
    // May be null for a type that cannot be created; its fields without a saved default then get
    // an empty entry and are written in every case.
    const std::unique_ptr<Object> made = type.Create();
    for (const FieldInfo* field : type.Fields()) {
        // Skipped fields still get an empty entry, because WriteFields matches defaults to fields
        // by position.
        if (field->IsReadOnly())
            values.emplace_back();
        else if (field->savedDefault)
            values.push_back(WriteValue(*field->type, field->savedDefault.get(), plain));
        else if (made)
            values.push_back(WriteValue(*field->type, FieldValue(*field, made.get()).Get(), plain));
        else
            values.emplace_back();
    }
    // The returned reference stays valid as more types are added, since unordered_map does not
    // move its elements.
    return cache.emplace(&type, std::move(values)).first->second;
}

} // namespace

// Writes the fields of an object by name. With omitDefaults on, a field whose default is 3 and
// which holds 3 is left out, and loading relies on a newly made object having that 3 already.
Json WriteFields(const TypeInfo& type, const Object& object, const WriteContext& context) {
    Json out = Json::object();
    // Null when defaults are to be kept, which also avoids creating an instance just to compare
    // with.
    const std::vector<std::optional<Json>>* defaults = context.omitDefaults ? &DefaultFields(type) : nullptr;
    const void* owner = static_cast<const void*>(&object);
    const auto& fields = type.Fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // ReadFields would have no way to put such a value back, so it stays out of the file.
        if (fields[i]->IsReadOnly()) continue;
        Json written = WriteValue(*fields[i]->type, FieldValue(*fields[i], owner).Get(), context);
        // An empty default means that nothing is known to compare with, so the field is written.
        if (defaults && i < defaults->size() && (*defaults)[i] && written == *(*defaults)[i]) continue;
        out[fields[i]->name] = std::move(written);
    }
    return out;
}

} // namespace engine
