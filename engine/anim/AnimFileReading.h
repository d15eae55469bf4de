#pragma once
// Reading helpers shared by the clip and controller file readers: member checks that name the
// unexpected member and the ones allowed, and typed reads that fail at the place they stand.

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/scene/ValueCodec.h"

namespace engine::anim_files {

inline std::string At(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}
inline std::string At(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

// Fails unless `json` is an object whose members are all among `keys`; `what` names it for the message.
inline void CheckMembers(const Json& json, std::initializer_list<std::string_view> keys, const ReadContext& context,
                         const std::string& path, std::string_view what) {
    if (!json.is_object()) context.Fail(path, fmt::format("expected {}, got {}", what, DescribeJson(json)));
    for (auto it = json.begin(); it != json.end(); ++it)
        if (std::find(keys.begin(), keys.end(), it.key()) == keys.end()) {
            std::string names;
            for (std::string_view key : keys) names += fmt::format("{}\"{}\"", names.empty() ? "" : ", ", key);
            context.Fail(At(path, it.key()), fmt::format("unexpected member; {} has {}", what, names));
        }
}

template <class T>
T ReadAs(const Json& json, const ReadContext& context, const std::string& path) {
    T value{};
    std::string at = path;
    ReadValue(ValueTypeOf<T>(), &value, json, context, at);
    return value;
}

} // namespace engine::anim_files
