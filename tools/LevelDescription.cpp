/*
 * Turns a level's JSON text into a LevelDescription and back again. Reading checks the text's
 * size, parses it, then takes members out through JsonFields, whose NoOthers call closes each
 * object once its known members have been read. The track has to come before the placed things,
 * because its stretch count bounds their "segment". Writing leaves out unset track settings, a
 * segment of 0 and empty lists, and turns offsets back into side names where one matches. Both
 * directions share the table of named sides, so a name added there is at once readable and
 * writable.
 */
#include "LevelDescription.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "engine/scene/AssetFiles.h"
#include "engine/scene/Json.h"
#include "engine/scene/JsonFields.h"

namespace tools {

using engine::Json;
using engine::JsonFields;

namespace {

// SideName compares these floats for exact equality. That works because a side read by name
// carries the very constant stored here, and 1.35 read as a number narrows to the same float.
constexpr std::pair<std::string_view, float> kSides[] = {
    {"left", -1.35f}, {"inner-left", -0.55f}, {"middle", 0.0f}, {"inner-right", 0.55f}, {"right", 1.35f}};
// The band a runner's pans sweep: an item beyond it hangs over the water.
constexpr float kWidestSide = 2.5f;
// Serves twice: as the greatest "length" a track may ask for, and as the bound either way on
// positions along it, since a negative one counts back from the end.
constexpr float kLongestTrack = 1000.0f;

// A name that becomes part of a file's name: letters, digits, '-' and '_' only.
std::string FileName(JsonFields& fields, std::string_view key) {
    std::string name = fields.Text(key, 40);
    // The empty test is needed because all_of is true for an empty range. Spelling out the ranges
    // keeps the answer independent of the locale, and a '/' or '.' is refused because the name
    // becomes part of a path.
    const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
    if (!plain) fields.Fail(key, fmt::format("'{}' is not a plain name (letters, digits, '-' and '_')", engine::Excerpt(name)));
    return name;
}

float ReadSide(JsonFields& fields, std::string_view key) {
    const Json& value = fields.Raw(key);
    if (value.is_string()) {
        // A string is only ever looked up as a name, so "1.35" in quotes is refused while a bare
        // 1.35 goes on to the number check below.
        if (const std::optional<float> offset = SideOffset(value.get_ref<const std::string&>())) return *offset;
        fields.Fail(key, fmt::format("expected \"left\", \"inner-left\", \"middle\", \"inner-right\", \"right\" or metres "
                                     "right of the middle, got {}",
                                     engine::DescribeJson(value)));
    }
    return static_cast<float>(engine::JsonNumber(value, -kWidestSide, kWidestSide, fields.File(), fields.Place(key)));
}

// Segments count from 0, so a track of one stretch accepts only segment 0. With sided false the
// side stays 0 and a "side" member is left unread, as for fords.
LevelDescription::Place ReadPlace(JsonFields& fields, int segments, bool sided) {
    LevelDescription::Place place;
    place.segment = static_cast<int>(fields.Whole("segment", 0, segments - 1, 0));
    place.at = static_cast<float>(fields.Number("at", -kLongestTrack, kLongestTrack));
    if (sided) place.side = ReadSide(fields, "side");
    return place;
}

// An absent member gives nullopt rather than a number, so the generator's own default still
// applies and the writer can leave the member out again.
std::optional<float> Setting(JsonFields& fields, std::string_view key, double low, double high) {
    if (!fields.Has(key)) return std::nullopt;
    return static_cast<float>(fields.Number(key, low, high));
}

std::optional<int> WholeSetting(JsonFields& fields, std::string_view key, std::int64_t low, std::int64_t high) {
    if (!fields.Has(key)) return std::nullopt;
    return static_cast<int>(fields.Whole(key, low, high));
}

// The kind decides which settings are read. One belonging to another kind, such as "cornerAngle"
// on a "random" track, stays unread when NoOthers runs, so a new setting must be read in its
// kind's branch before that call.
LevelDescription::Track ReadTrack(JsonFields fields) {
    LevelDescription::Track track;
    track.kind = fields.Choice("kind", {"random", "zigzag", "multi"});
    if (track.kind == "multi") {
        track.segments = WholeSetting(fields, "segments", 2, LevelDescription::kMaxSegments);
    } else {
        track.length = Setting(fields, "length", 40, kLongestTrack);
        track.points = WholeSetting(fields, "points", 2, 40);
        track.yRandomness = Setting(fields, "yRandomness", 0, 3);
        if (track.kind == "random") {
            track.xRandomness = Setting(fields, "xRandomness", 0, 20);
        } else {
            track.cornerAngle = Setting(fields, "cornerAngle", 10, 120);
            track.bevelRadius = Setting(fields, "bevelRadius", 1, 40);
        }
    }
    fields.NoOthers();
    return track;
}

// Elements of an array of objects, each read where it stands ("items[3]").
template <class Read>
void EachObject(JsonFields& fields, std::string_view key, Read read) {
    // This limit holds for one list alone; ReadLevelDescription checks the total over the four
    // lists.
    const Json& array = fields.Array(key, LevelDescription::kMaxPlaced, false);
    for (std::size_t i = 0; i < array.size(); ++i) {
        JsonFields element(array[i], fields.File(), fmt::format("{}[{}]", key, i));
        read(element);
        element.NoOthers();
    }
}

// A number as a person writes it: 1.35 rather than 1.350000023841858.
Json Number(float value) { return engine::FloatJson(value); }

Json PlaceJson(const LevelDescription::Place& place, bool sided) {
    Json out = Json::object();
    // Segment 0 is what ReadPlace assumes when the member is missing, so leaving it out loses
    // nothing.
    if (place.segment != 0) out["segment"] = place.segment;
    out["at"] = Number(place.at);
    if (sided) {
        const std::string name = SideName(place.side);
        // SideName gives either a name or a number as text, and looking the result up again tells
        // them apart: 0.55 becomes "inner-right", which is found and written as a string, while
        // 0.8 becomes "0.8", which is not, and is written as a number.
        if (SideOffset(name))
            out["side"] = name;
        else
            out["side"] = Number(place.side);
    }
    return out;
}

} // namespace

// A "multi" track that gives no "segments" counts as 3 stretches, so things may be placed on
// segments 0 to 2.
int LevelDescription::Segments() const { return track.kind == "multi" ? track.segments.value_or(3) : 1; }

// The match is exact, case included: "Left" gives none.
std::optional<float> SideOffset(std::string_view name) {
    for (const auto& [side, offset] : kSides)
        if (side == name) return offset;
    return std::nullopt;
}

std::string SideName(float offset) {
    // Negative zero compares equal to 0, so it too comes out as "middle".
    for (const auto& [side, at] : kSides)
        if (at == offset) return std::string(side);
    return engine::FloatJson(offset).dump();
}

LevelDescription ReadLevelDescription(std::string_view text, std::string_view file) {
    // Checked before parsing, so an overlong text costs no parse.
    if (text.size() > LevelDescription::kMaxFileBytes)
        engine::JsonFail(file, "", fmt::format("{} bytes is too long for a level's description (at most {})", text.size(),
                                               LevelDescription::kMaxFileBytes));
    const Json document = engine::ParseJson(text, file);
    JsonFields fields(document, std::string(file));
    LevelDescription level;
    level.name = FileName(fields, "name");
    // The name is the fallback title, so it must be read first.
    level.title = fields.Text("title", 60, level.name);
    level.seed = static_cast<std::uint32_t>(fields.Whole("seed", 0, UINT32_MAX));
    level.palette = FileName(fields, "palette");
    level.track = ReadTrack(fields.Object("track"));
    const int segments = level.Segments();
    EachObject(fields, "items", [&](JsonFields& item) {
        LevelDescription::Item made;
        made.place = ReadPlace(item, segments, true);
        if (item.Has("pair")) {
            // [3, 1] gives mass 3 and pairMass 1. Both must be at least 1, which leaves a pairMass
            // of 0 free to mean a single item.
            const Json& pair = item.Array("pair", 2);
            if (pair.size() != 2) item.Fail("pair", fmt::format("expected two masses, got {}", pair.size()));
            made.mass = static_cast<int>(engine::JsonWhole(pair[0], 1, 3, item.File(), item.Place("pair") + "[0]"));
            made.pairMass = static_cast<int>(engine::JsonWhole(pair[1], 1, 3, item.File(), item.Place("pair") + "[1]"));
            if (item.Has("mass")) item.Fail("mass", "an item is either one mass or a pair, not both");
        } else {
            made.mass = static_cast<int>(item.Whole("mass", 1, 3));
        }
        level.items.push_back(made);
    });
    EachObject(fields, "throwers", [&](JsonFields& thrower) {
        level.throwers.push_back(ReadPlace(thrower, segments, true));
        // The side tells which roadside the thrower stands at, and 0 picks neither.
        if (level.throwers.back().side == 0.0f) thrower.Fail("side", "a thrower stands at a roadside, left or right");
    });
    EachObject(fields, "pullers", [&](JsonFields& puller) { level.pullers.push_back(ReadPlace(puller, segments, true)); });
    EachObject(fields, "fords", [&](JsonFields& ford) { level.fords.push_back(ReadPlace(ford, segments, false)); });
    // Lists that pass one by one can still be too many together: 150 items and 60 pullers make
    // 210, over the limit of 200. A pair counts as one thing.
    if (level.items.size() + level.throwers.size() + level.pullers.size() + level.fords.size() > LevelDescription::kMaxPlaced)
        fields.Fail("items", fmt::format("more than {} things placed in one level", LevelDescription::kMaxPlaced));
    // These three defaults repeat the initial values in the struct, so change both together. Being
    // negative they count back from the end: on a stretch of 250 m, -60 is 190 m along.
    level.scoreLine = static_cast<float>(fields.Number("scoreLine", -kLongestTrack, kLongestTrack, -60));
    level.finish = static_cast<float>(fields.Number("finish", -kLongestTrack, kLongestTrack, -12));
    level.boat = static_cast<float>(fields.Number("boat", -kLongestTrack, kLongestTrack, -12));
    fields.NoOthers();
    return level;
}

std::string WriteLevelDescription(const LevelDescription& level) {
    // One member a line, and one placed thing a line, so that a level reads down the page.
    const auto line = [](std::string_view key, const Json& value) { return fmt::format("  \"{}\": {}", key, value.dump()); };
    std::vector<std::string> lines = {line("name", level.name), line("title", level.title), line("seed", level.seed),
                                      line("palette", level.palette)};
    Json track = Json::object();
    track["kind"] = level.track.kind;
    // Unset settings are skipped, so they read back as unset. The kind is not consulted here: a
    // level built in code must set only what ReadTrack accepts for its kind.
    const auto set = [&track](const char* key, const auto& value) {
        if (!value) return;
        // Whole numbers go out as they are; only floats need Number to shorten their digits.
        if constexpr (std::is_same_v<std::decay_t<decltype(*value)>, int>)
            track[key] = *value;
        else
            track[key] = Number(*value);
    };
    set("length", level.track.length);
    set("points", level.track.points);
    set("segments", level.track.segments);
    set("xRandomness", level.track.xRandomness);
    set("yRandomness", level.track.yRandomness);
    set("cornerAngle", level.track.cornerAngle);
    set("bevelRadius", level.track.bevelRadius);
    lines.push_back(line("track", track));
    // The last entry takes no comma, as JSON forbids a trailing one, and the text ends without a
    // newline because the final loop adds it after the closing bracket.
    const auto list = [&lines](std::string_view key, const std::vector<Json>& entries) {
        if (entries.empty()) return;
        std::string text = fmt::format("  \"{}\": [\n", key);
        for (std::size_t i = 0; i < entries.size(); ++i)
            text += fmt::format("    {}{}\n", entries[i].dump(), i + 1 < entries.size() ? "," : "");
        lines.push_back(text + "  ]");
    };
    std::vector<Json> items;
    for (const LevelDescription::Item& item : level.items) {
        Json entry = PlaceJson(item.place, true);
        // Mirrors the reader, which refuses an item having both "pair" and "mass", so exactly one
        // of them is written.
        if (item.pairMass > 0)
            entry["pair"] = Json::array({item.mass, item.pairMass});
        else
            entry["mass"] = item.mass;
        items.push_back(entry);
    }
    list("items", items);
    const auto places = [](const std::vector<LevelDescription::Place>& placed, bool sided) {
        std::vector<Json> out;
        for (const LevelDescription::Place& place : placed) out.push_back(PlaceJson(place, sided));
        return out;
    };
    list("throwers", places(level.throwers, true));
    list("pullers", places(level.pullers, true));
    list("fords", places(level.fords, false));
    lines.push_back(line("scoreLine", Number(level.scoreLine)));
    lines.push_back(line("finish", Number(level.finish)));
    lines.push_back(line("boat", Number(level.boat)));
    std::string text = "{\n";
    // Members are joined only here, once it is known which lists were left out, so the commas come
    // out right whichever is last.
    for (std::size_t i = 0; i < lines.size(); ++i) text += lines[i] + (i + 1 < lines.size() ? ",\n" : "\n");
    return text + "}\n";
}

} // namespace tools
