#include "engine/scene/Json.h"

#include <cstdlib>

#include <fmt/format.h>

#include "engine/scene/AssetFiles.h"

namespace engine {

Json ParseJson(std::string_view text, std::string_view file) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& error) {
        // The parser counts bytes; files are read by people in lines and columns.
        std::size_t line = 1, column = 1;
        const std::size_t end = std::min<std::size_t>(error.byte > 0 ? error.byte - 1 : 0, text.size());
        for (std::size_t i = 0; i < end; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string detail = error.what();
        const std::size_t colon = detail.find(": ", detail.find("parse error"));
        if (colon != std::string::npos) detail = detail.substr(colon + 2);
        throw LoadError(fmt::format("{}: line {}, column {}: malformed JSON: {}", file, line, column, detail));
    }
}

Json FloatJson(float value) { return std::strtod(fmt::format("{}", value).c_str(), nullptr); }

namespace {

bool IsPlain(const Json& value) { return !value.is_structured(); }

bool Inline(const Json& value) {
    if (value.is_array()) {
        for (const Json& element : value)
            if (!IsPlain(element)) return false;
        return true;
    }
    // Small records of plain values ({"ref": 3}, a rect, a curve key) read best on one line too.
    if (!value.is_object() || value.size() > 4) return false;
    for (const auto& member : value.items())
        if (!IsPlain(member.value())) return false;
    return true;
}

void Dump(const Json& value, std::string& out, int indent) {
    if (!value.is_structured() || Inline(value)) {
        // dump() writes "[1,2]" and {"a":1}; a space after commas and colons outside strings reads better.
        const std::string compact = value.dump();
        bool inString = false, escaped = false;
        for (const char c : compact) {
            out += c;
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = inString;
            else if (c == '"')
                inString = !inString;
            else if ((c == ',' || c == ':') && !inString)
                out += ' ';
        }
        return;
    }
    const std::string pad(static_cast<std::size_t>(indent + 2), ' ');
    const bool object = value.is_object();
    out += object ? "{\n" : "[\n";
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (!first) out += ",\n";
        first = false;
        out += pad;
        if (object) {
            out += Json(it.key()).dump();
            out += ": ";
        }
        Dump(it.value(), out, indent + 2);
    }
    out += '\n';
    out += std::string(static_cast<std::size_t>(indent), ' ');
    out += object ? '}' : ']';
}

} // namespace

std::string DumpJson(const Json& value) {
    std::string out;
    Dump(value, out, 0);
    out += '\n';
    return out;
}

std::string DescribeJson(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean " + value.dump();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer " + value.dump();
    case Json::value_t::number_float: return "a number " + value.dump();
    case Json::value_t::string: return "a string " + value.dump();
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "a value";
    }
}

} // namespace engine
