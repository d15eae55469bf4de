#pragma once
// Reads and writes the registered fields of objects and records as JSON, one rule per ValueKind:
// numbers, booleans and strings as themselves, enums by name, vectors as arrays ([x, y, z]), rotations
// as Euler angles in degrees, colours as [r, g, b, a] (or "#RRGGBB[AA]" when read), rects as
// {"x", "y", "width", "height"}, layer masks as their bits, curves as a list of keys
// {"time", "value", "inTangent", "outTangent"}, lists and arrays as arrays, records as objects,
// references as null, {"ref": id} or {"asset": "path"}, and callback lists as a list of
// {"target": reference, "method": "Name", "argument": value}.

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/TypeInfo.h"
#include "engine/scene/Json.h"

namespace engine {

class ReadContext {
public:
    std::string file;
    // The object a non-null reference value names; throws LoadError when there is none. The reader
    // then checks its type against the field's.
    std::function<Object*(const Json& value, const std::string& path)> resolve;

    // Throws LoadError "<file>: <path>: <message>", naming `brokenFile` as the file at fault when the
    // message reports another file's failed load.
    [[noreturn]] void Fail(const std::string& path, const std::string& message, const std::string& brokenFile = {}) const;
    // Fail with "expected <what>, got <a description of got>".
    [[noreturn]] void Expected(const std::string& path, std::string_view what, const Json& got) const;
};

class WriteContext {
public:
    // The value that stands for a reference to `object`; throws LoadError when it cannot be written.
    std::function<Json(const Object& object)> reference;
    // Leave out fields that hold their type's default, so files say only what differs.
    bool omitDefaults = true;
};

// Reads `json` into the value at `value`; `path` names the place for messages and comes back unchanged.
void ReadValue(const ValueType& type, void* value, const Json& json, const ReadContext& context, std::string& path);
// Reads one field of `object`; a property's setter runs with the value, and what it refuses is the
// file's error at `path`.
void ReadField(const FieldInfo& field, Object& object, const Json& json, const ReadContext& context,
               std::string& path);
// Hands a changed property value to its setter, reporting a refusal as the file's error at `path`.
void StoreField(const FieldValue& value, Object& object, const ReadContext& context, const std::string& path);
// Reads an object of fields by name into `object`; an unknown name is an error.
void ReadFields(const TypeInfo& type, Object& object, const Json& fields, const ReadContext& context,
                std::string& path);

Json WriteValue(const ValueType& type, const void* value, const WriteContext& context);
// The fields of `object` by name, in registration order (bases' first).
Json WriteFields(const TypeInfo& type, const Object& object, const WriteContext& context);

} // namespace engine
