/*
 * Reads JSON text into an ordered document and writes documents back as compact, indented text.
 * ParseJson drives DocumentReader through the library's event parser; the reader keeps a stack of
 * open containers, and a callback that returns false stops the parse, after which Fail turns the
 * recorded state into a LoadError. DumpJson recurses through Dump, which asks Inline whether a
 * value fits on one line. Excerpt and DescribeJson shorten values for messages, and Excerpt also
 * serves the reader's own errors.
 */
#include "engine/scene/Json.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <fmt/format.h>

#include "engine/scene/AssetFiles.h"

namespace engine {

namespace {

// Builds the document as the parser reads it, keeping the path to the place being read so that a
// nesting too deep or a number too large is reported where it stands.
class DocumentReader {
public:
    explicit DocumentReader(Json& root) : root_(root) {}

    bool null() { return Put(Json()); }
    bool boolean(bool value) { return Put(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return Put(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return Put(Json(value)); }
    bool number_float(Json::number_float_t value, const std::string&) { return Put(Json(value)); }
    bool string(std::string& value) { return Put(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return Put(Json::binary(std::move(value))); }
    bool start_object(std::size_t) { return Open(Json::object()); }
    // Only remembered here; the value that follows is stored under it by Slot.
    bool key(std::string& key) {
        key_ = std::move(key);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_array() { return Close(); }

    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& error) {
        byte_ = position;
        // 406 is the library's id for a number out of range. The token is kept apart from the
        // syntax message because Fail words this case differently.
        if (error.id == 406) {
            overflow_ = Excerpt(token);
            place_ = Place();
        } else {
            // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..."
            detail_ = error.what();
            // Skips the library's prefix, leaving "syntax error ..." from the message above; the
            // search starts at "parse error" so that an earlier colon cannot match.
            const std::size_t colon = detail_.find(": ", detail_.find("parse error"));
            if (colon != std::string::npos) detail_ = detail_.substr(colon + 2);
            // The parser quotes what it read of the bad token, which may be a whole long string.
            if (const std::size_t quoted = detail_.find("last read: '"); quoted != std::string::npos) {
                // 12 is the length of "last read: '", so `from` is the first quoted character. The
                // closing quote is searched from the end, since the token may itself contain
                // quotes.
                const std::size_t from = quoted + 12;
                const std::size_t to = detail_.rfind('\'');
                if (to != std::string::npos && to > from)
                    detail_ = detail_.substr(0, from) + Excerpt(std::string_view(detail_).substr(from, to - from)) +
                              detail_.substr(to);
            }
        }
        return false;
    }

    [[noreturn]] void Fail(std::string_view text, std::string_view file) const {
        // Must come first: a refused container stops the parse without a parse_error call, so
        // byte_ and detail_ are unset.
        if (tooDeep_)
            throw LoadError(fmt::format("{}: {}: nested deeper than {} arrays and objects", file,
                                        Excerpt(place_, 120), kMaxJsonDepth));
        // A number that is the whole document has an empty place, and is reported by line and
        // column further down instead.
        if (!overflow_.empty() && !place_.empty())
            throw LoadError(
                fmt::format("{}: {}: {} is out of the range of a number", file, Excerpt(place_, 120), overflow_));
        // The parser counts bytes; files are read by people in lines and columns.
        std::size_t line = 1, column = 1;
        const std::size_t end = std::min<std::size_t>(byte_ > 0 ? byte_ - 1 : 0, text.size());
        for (std::size_t i = 0; i < end; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        if (!overflow_.empty())
            throw LoadError(
                fmt::format("{}: line {}, column {}: {} is out of the range of a number", file, line, column, overflow_));
        throw LoadError(fmt::format("{}: line {}, column {}: malformed JSON: {}", file, line, column, detail_));
    }

private:
    // Makes room for the next value in the innermost open container, or gives the root when none
    // is open. A repeated key yields the existing member, so the later value replaces the earlier
    // one.
    Json* Slot() {
        if (open_.empty()) return &root_;
        Json& parent = *open_.back();
        if (parent.is_array()) {
            parent.push_back(Json());
            return &parent.back();
        }
        return &parent[key_];
    }
    bool Put(Json value) {
        *Slot() = std::move(value);
        return true;
    }
    bool Open(Json container) {
        // Checked before Slot adds anything, so Place still sees the parent without the refused
        // container.
        if (open_.size() >= kMaxJsonDepth) {
            tooDeep_ = true;
            place_ = Place();
            return false;
        }
        Json* slot = Slot();
        *slot = std::move(container);
        // The pointer stays valid while the container is open: its parent gets no new member, and
        // so cannot move its storage, until this one is closed.
        open_.push_back(slot);
        return true;
    }
    bool Close() {
        open_.pop_back();
        return true;
    }

    // "objects[1].fields.speed": the place the next value goes.
    std::string Place() const {
        std::string path;
        for (std::size_t i = 0; i < open_.size(); ++i) {
            const Json& container = *open_[i];
            const bool last = i + 1 == open_.size();
            if (container.is_array()) {
                // In the innermost array the next value is not added yet, so its index is the
                // size; in an outer array the open child is already the last element, hence size
                // minus one.
                path += fmt::format("[{}]", last ? container.size() : container.size() - 1);
            } else {
                const std::string& key = last ? key_ : (--container.end()).key();
                if (!path.empty()) path += '.';
                path += key;
            }
        }
        return path;
    }

    Json& root_;
    std::vector<Json*> open_;  // the arrays and objects being read; each holds the next as its last member
    std::string key_;
    std::size_t byte_ = 0;
    bool tooDeep_ = false;
    std::string overflow_, place_, detail_;
};

} // namespace

Json ParseJson(std::string_view text, std::string_view file) {
    Json document;
    DocumentReader reader(document);
    // Fail always throws, so the return below is reached only with a complete document.
    if (!Json::sax_parse(text.begin(), text.end(), &reader)) reader.Fail(text, file);
    return document;
}

// Converting 0.1f straight to double would be written as 0.10000000149011612; going through its
// shortest text gives the double 0.1 instead.
Json FloatJson(float value) { return std::strtod(fmt::format("{}", value).c_str(), nullptr); }

namespace {

bool IsPlain(const Json& value) { return !value.is_structured(); }

// Arrays of plain values qualify at any length, objects only up to four members. Empty arrays and
// objects qualify too.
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
        // Tracks whether the scan is inside a string, so {"k":"a,b"} becomes {"k": "a,b"} with the
        // inner comma untouched. `escaped` skips the character after a backslash, so an escaped
        // quote does not end the string.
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
    // The opening bracket gets no indentation, as the caller has already written the padding and
    // key before it; only members and the closing bracket are indented.
    const std::string pad(static_cast<std::size_t>(indent + 2), ' ');
    const bool object = value.is_object();
    out += object ? "{\n" : "[\n";
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (!first) out += ",\n";
        first = false;
        out += pad;
        if (object) {
            // Dumping the key as a JSON string adds the quotes and escapes special characters in
            // it.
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

std::string Excerpt(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return std::string(text);
    // Cut before a UTF-8 continuation byte, never inside a character.
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    // The suffix comes on top of the limit: 45 ASCII bytes with a limit of 40 give 40 bytes and
    // "... (45 bytes)".
    return fmt::format("{}... ({} bytes)", text.substr(0, end), text.size());
}

std::string DescribeJson(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean " + value.dump();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer " + value.dump();
    case Json::value_t::number_float: return "a number " + value.dump();
    // The limit applies to the dumped form, so quotes and escapes count towards the 60 bytes.
    case Json::value_t::string: return "a string " + Excerpt(value.dump(), 60);
    case Json::value_t::array:
        return value.empty() ? "an empty array"
                             : fmt::format("an array of {} element{}", value.size(), value.size() == 1 ? "" : "s");
    case Json::value_t::object: return "an object";
    default: return "a value";
    }
}

} // namespace engine
