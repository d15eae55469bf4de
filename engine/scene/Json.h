#pragma once
// JSON as authored files use it: members keep the order they were written in, errors carry the
// file and the line and column, and saved text stays short (arrays of plain values on one line).

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::ordered_json;

// How deeply arrays and objects may nest in a file read by ParseJson; deeper files are refused.
inline constexpr std::size_t kMaxJsonDepth = 1000;

// Parses `text`; throws LoadError "<file>: line L, column C: malformed JSON: ..." on a syntax error,
// and "<file>: <place>: ..." for nesting past kMaxJsonDepth or a number past the range of a double.
Json ParseJson(std::string_view text, std::string_view file);
// Two-space indented text in which arrays of numbers, strings and booleans stay on one line.
std::string DumpJson(const Json& value);
// A float as the shortest decimal that reads back as the same float (0.1f is written 0.1).
Json FloatJson(float value);
// A short description of a value for messages: its kind and, for plain values, the value (a long
// one shortened by Excerpt).
std::string DescribeJson(const Json& value);
// `text` for a message: whole when short, else its first `limit` bytes, "..." and the full length.
std::string Excerpt(std::string_view text, std::size_t limit = 40);

} // namespace engine
