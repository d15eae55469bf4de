#pragma once
// JsonFields: reads the members of one JSON object of a file from outside (a recorded play, a level's
// description) with bounds on every value. A value that is missing, of the wrong kind or out of its
// range throws LoadError naming the file and the member's place: "level.json: items[3].mass: expected
// a number from 1 to 3, got 7". Members nobody read are refused by NoOthers, so a misspelt name is
// an error rather than a setting silently left at its default.
//
//     JsonFields track(document["track"], "level.json", "track");
//     const double length = track.Number("length", 40, 600);
//     const std::string kind = track.Choice("kind", {"random", "zigzag", "multi"});
//     track.NoOthers();

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Json.h"

namespace engine {

class JsonFields {
public:
    // `place` is the object's own place in the file ("" at the top). Throws LoadError when `object`
    // is not an object.
    JsonFields(const Json& object, std::string file, std::string place = "");

    bool Has(std::string_view key) const;
    // A finite number from `low` to `high`; the second form gives `fallback` when the member is absent.
    double Number(std::string_view key, double low, double high);
    double Number(std::string_view key, double low, double high, double fallback);
    // A whole number from `low` to `high`.
    std::int64_t Whole(std::string_view key, std::int64_t low, std::int64_t high);
    std::int64_t Whole(std::string_view key, std::int64_t low, std::int64_t high, std::int64_t fallback);
    bool Flag(std::string_view key, bool fallback);
    // Text of at most `longest` bytes.
    std::string Text(std::string_view key, std::size_t longest);
    std::string Text(std::string_view key, std::size_t longest, std::string fallback);
    // One of `choices`.
    std::string Choice(std::string_view key, std::initializer_list<std::string_view> choices);
    std::string Choice(std::string_view key, std::initializer_list<std::string_view> choices, std::string fallback);
    // An array of at most `most` elements (none when absent and not `required`).
    const Json& Array(std::string_view key, std::size_t most, bool required = true);
    // A member that is itself an object.
    JsonFields Object(std::string_view key);
    // The raw member, for a value of several forms; marked read.
    const Json& Raw(std::string_view key);

    // Throws LoadError naming every member that was not read.
    void NoOthers() const;
    // "<place>.<key>", or "<key>" at the top.
    std::string Place(std::string_view key) const;
    const std::string& File() const { return file_; }
    [[noreturn]] void Fail(std::string_view key, std::string_view why) const;

private:
    const Json& Member(std::string_view key);

    const Json& object_;
    std::string file_;
    std::string place_;
    std::vector<std::string> read_;
};

// The same checks for a plain value at `place` of `file`, such as an element of an array.
double JsonNumber(const Json& value, double low, double high, std::string_view file, std::string_view place);
std::int64_t JsonWhole(const Json& value, std::int64_t low, std::int64_t high, std::string_view file,
                       std::string_view place);
std::string JsonText(const Json& value, std::size_t longest, std::string_view file, std::string_view place);
[[noreturn]] void JsonFail(std::string_view file, std::string_view place, std::string_view why);

} // namespace engine
