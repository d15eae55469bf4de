/*
 * Turns members of parsed JSON into bounded C++ values, or throws LoadError naming the file and
 * the place. The keyed readers go through Member, which records the key as read, and then check
 * the value, numbers and text through the free functions also used for array elements. Because of
 * that record, NoOthers belongs last, after the optional members have been asked for too.
 */
#include "engine/scene/JsonFields.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "engine/scene/AssetFiles.h"

namespace engine {

void JsonFail(std::string_view file, std::string_view place, std::string_view why) {
    if (place.empty()) throw LoadError(fmt::format("{}: {}", file, why));
    throw LoadError(fmt::format("{}: {}: {}", file, place, why));
}

double JsonNumber(const Json& value, double low, double high, std::string_view file, std::string_view place) {
    // The finite test is needed beside the bounds: NaN compares false with both and would pass
    // them. Both bounds are themselves allowed.
    if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < low ||
        value.get<double>() > high)
        JsonFail(file, place, fmt::format("expected a number from {:g} to {:g}, got {}", low, high, DescribeJson(value)));
    return value.get<double>();
}

std::int64_t JsonWhole(const Json& value, std::int64_t low, std::int64_t high, std::string_view file,
                       std::string_view place) {
    bool whole = false;
    std::int64_t number = 0;
    // Unsigned comes first because the library counts unsigned values as integers too, and reading
    // 9223372036854775808 as signed would wrap to a negative number. Here it leaves `whole` false
    // and is refused.
    if (value.is_number_unsigned()) {
        const auto big = value.get<std::uint64_t>();
        whole = big <= static_cast<std::uint64_t>(INT64_MAX);
        number = whole ? static_cast<std::int64_t>(big) : 0;
    } else if (value.is_number_integer()) {
        whole = true;
        number = value.get<std::int64_t>();
    } else if (value.is_number_float()) {
        // 9.0 is a whole number as a person writes one.
        const double real = value.get<double>();
        // The limits lie just inside the 64-bit range (about 9.22e18), so the cast below is
        // defined. 9.0 gives 9, while 9.5 differs from its floor and is refused.
        whole = std::isfinite(real) && std::floor(real) == real && real >= -9.0e18 && real <= 9.0e18;
        number = whole ? static_cast<std::int64_t>(real) : 0;
    }
    if (!whole || number < low || number > high)
        JsonFail(file, place, fmt::format("expected a whole number from {} to {}, got {}", low, high, DescribeJson(value)));
    return number;
}

std::string JsonText(const Json& value, std::size_t longest, std::string_view file, std::string_view place) {
    if (!value.is_string()) JsonFail(file, place, fmt::format("expected text, got {}", DescribeJson(value)));
    const auto& text = value.get_ref<const std::string&>();
    if (text.size() > longest)
        JsonFail(file, place, fmt::format("expected at most {} bytes of text, got {}", longest, text.size()));
    return text;
}

// Keeps a reference to `object`, not a copy, so the document has to outlive this reader and the
// ones made from it by Object.
JsonFields::JsonFields(const Json& object, std::string file, std::string place)
    : object_(object), file_(std::move(file)), place_(std::move(place)) {
    if (!object_.is_object()) JsonFail(file_, place_, fmt::format("expected an object, got {}", DescribeJson(object_)));
}

std::string JsonFields::Place(std::string_view key) const {
    return place_.empty() ? std::string(key) : fmt::format("{}.{}", place_, key);
}

void JsonFields::Fail(std::string_view key, std::string_view why) const { JsonFail(file_, Place(key), why); }

// Asking does not mark the member as read; one that is only asked about still counts as unknown in
// NoOthers.
bool JsonFields::Has(std::string_view key) const { return object_.contains(key); }

const Json& JsonFields::Member(std::string_view key) {
    const auto found = object_.find(key);
    if (found == object_.end()) Fail(key, "missing");
    // Recorded before the caller checks the value. A key read twice is listed twice, which does no
    // harm to the search in NoOthers.
    read_.emplace_back(key);
    return *found;
}

const Json& JsonFields::Raw(std::string_view key) { return Member(key); }

double JsonFields::Number(std::string_view key, double low, double high) {
    return JsonNumber(Member(key), low, high, file_, Place(key));
}

double JsonFields::Number(std::string_view key, double low, double high, double fallback) {
    // The fallback is returned without a range check, so it may lie outside the bounds to signal
    // absence. A member that is present but null is not absent and fails as a wrong kind.
    return Has(key) ? Number(key, low, high) : fallback;
}

std::int64_t JsonFields::Whole(std::string_view key, std::int64_t low, std::int64_t high) {
    return JsonWhole(Member(key), low, high, file_, Place(key));
}

std::int64_t JsonFields::Whole(std::string_view key, std::int64_t low, std::int64_t high, std::int64_t fallback) {
    return Has(key) ? Whole(key, low, high) : fallback;
}

bool JsonFields::Flag(std::string_view key, bool fallback) {
    if (!Has(key)) return fallback;
    const Json& value = Member(key);
    if (!value.is_boolean()) Fail(key, fmt::format("expected true or false, got {}", DescribeJson(value)));
    return value.get<bool>();
}

std::string JsonFields::Text(std::string_view key, std::size_t longest) {
    return JsonText(Member(key), longest, file_, Place(key));
}

std::string JsonFields::Text(std::string_view key, std::size_t longest, std::string fallback) {
    return Has(key) ? Text(key, longest) : fallback;
}

std::string JsonFields::Choice(std::string_view key, std::initializer_list<std::string_view> choices) {
    const Json& value = Member(key);
    if (value.is_string() &&
        std::find(choices.begin(), choices.end(), value.get_ref<const std::string&>()) != choices.end())
        return value.get<std::string>();
    std::string listed;
    for (std::string_view choice : choices) listed += (listed.empty() ? "\"" : ", \"") + std::string(choice) + "\"";
    Fail(key, fmt::format("expected one of {}, got {}", listed, DescribeJson(value)));
}

std::string JsonFields::Choice(std::string_view key, std::initializer_list<std::string_view> choices,
                               std::string fallback) {
    return Has(key) ? Choice(key, choices) : fallback;
}

const Json& JsonFields::Array(std::string_view key, std::size_t most, bool required) {
    // Static, because the caller gets a reference that must remain valid after the return.
    static const Json empty = Json::array();
    if (!required && !Has(key)) return empty;
    const Json& value = Member(key);
    if (!value.is_array()) Fail(key, fmt::format("expected an array, got {}", DescribeJson(value)));
    if (value.size() > most) Fail(key, fmt::format("expected at most {} entries, got {}", most, value.size()));
    return value;
}

// The child keeps its own list of read keys. NoOthers on this reader does not look inside it, so
// the child needs its own call.
JsonFields JsonFields::Object(std::string_view key) { return JsonFields(Member(key), file_, Place(key)); }

void JsonFields::NoOthers() const {
    // Gathers the unread names first, so one error reports them together, in file order.
    std::string unknown;
    for (auto member = object_.begin(); member != object_.end(); ++member)
        if (std::find(read_.begin(), read_.end(), member.key()) == read_.end())
            unknown += (unknown.empty() ? "'" : ", '") + Excerpt(member.key()) + "'";
    if (!unknown.empty()) JsonFail(file_, place_, "unknown member " + unknown);
}

} // namespace engine
