/*
 * Turns a recorded play into JSON text and back, and decides whether a play fits this run. Writing
 * lays each list out as short arrays and adds a digest of the document at the end. Reading goes
 * the other way through Entry and JsonFields, which name the failing place; it takes the per-frame
 * checks first, because their number bounds the frames of everything else, and compares the digest
 * last. CheckPlayable is a separate step for the caller: it compares the build and the digest of
 * the asset files with this run's.
 */
#include "game/replay/PlayRecord.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "engine/runtime/Clock.h"
#include "engine/scene/AssetFiles.h"
#include "engine/scene/JsonFields.h"
#include "game/replay/BuildIdentity.h"

namespace replay {

using engine::InputEvent;
using engine::Json;
using engine::JsonFields;

namespace {

using Kind = InputEvent::Kind;

// The events' names in the file, in the order of InputEvent::Kind.
constexpr std::array<std::string_view, 11> kKindNames = {"down",  "move",    "up",    "cancel",   "pointer", "press",
                                                         "release", "key-down", "key-up", "text", "wheel"};
// EventJson indexes the names by the enum's value and ReadEvent casts an index back to it, so a
// kind added after Wheel without a name must stop the build.
static_assert(static_cast<std::size_t>(Kind::Wheel) + 1 == kKindNames.size());

constexpr float kFarthest = 1.0e7f;  // pixels (or lines of a wheel) an event may lie from the origin
constexpr int kLargestScreen = 16384;
constexpr std::size_t kMaxScreens = 100'000;
constexpr std::size_t kMaxLevels = 100'000;

// 64-bit FNV-1a. Passing an earlier result as the hash continues it, so several strings can be
// digested as one run of bytes.
std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t hash = 14695981039346656037ull) {
    for (const char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ull;
    }
    return hash;
}

// Padded to sixteen digits, which is also the longest digest ReadPlayRecord accepts.
std::string Hex64(std::uint64_t value) { return fmt::format("{:016x}", value); }

// The digest of a file's contents: of the compact text of everything but the digest itself.
std::string ContentDigest(Json document) {
    // The document was taken by value, so the caller's keeps its digest. Writing and reading both
    // come through here and hash the same members.
    document.erase("digest");
    return Hex64(Fnv1a(document.dump()));
}


// Each entry starts with the frame and the kind's name, and the rest depends on the kind: finger 0
// touching at frame 12 gives 12, "down", 0, x, y. ReadEvent expects the same lengths and order, so
// a change here needs the same change there and a new kFormat.
Json EventJson(const PlayRecord::Event& event) {
    Json entry = Json::array({event.frame, kKindNames[static_cast<std::size_t>(event.kind)]});
    switch (event.kind) {
    case Kind::FingerDown:
    case Kind::FingerMove:
    case Kind::FingerUp:
        entry.push_back(event.finger);
        entry.push_back(engine::FloatJson(event.position.x));
        entry.push_back(engine::FloatJson(event.position.y));
        break;
    case Kind::FingerCancel: entry.push_back(event.finger); break;
    case Kind::MouseMove:
    case Kind::Wheel:
        entry.push_back(engine::FloatJson(event.position.x));
        entry.push_back(engine::FloatJson(event.position.y));
        break;
    case Kind::ButtonDown:
    case Kind::ButtonUp:
        entry.push_back(event.button);
        entry.push_back(engine::FloatJson(event.position.x));
        entry.push_back(engine::FloatJson(event.position.y));
        break;
    case Kind::KeyDown:
    // Stored as the enum's number, so reordering engine::Key changes what a file's key events
    // mean.
    case Kind::KeyUp: entry.push_back(static_cast<int>(event.key)); break;
    case Kind::Text: entry.push_back(event.text); break;
    }
    return entry;
}

// Reads an array entry's elements in order, each checked where it stands ("events[4][2]").
class Entry {
public:
    // Keeps a reference to the value and a view of the file name, so both must outlive the entry;
    // just the place is owned.
    Entry(const Json& value, std::string_view file, std::string place, std::size_t least, std::size_t most)
        : value_(value), file_(file), place_(std::move(place)) {
        if (!value_.is_array() || value_.size() < least || value_.size() > most)
            engine::JsonFail(file_, place_,
                             least == most ? fmt::format("expected an array of {} values, got {}", least, engine::DescribeJson(value_))
                                           : fmt::format("expected an array of {} to {} values, got {}", least, most,
                                                         engine::DescribeJson(value_)));
    }
    std::size_t Size() const { return value_.size(); }
    // The index is not checked here or in the other readers: a caller must stay below the least
    // size given to the constructor, or test Size first.
    std::int64_t Whole(std::size_t at, std::int64_t low, std::int64_t high) const {
        return engine::JsonWhole(value_[at], low, high, file_, Place(at));
    }
    // The bound is tested on the double, before it is narrowed to a float.
    float Float(std::size_t at, float bound) const {
        return static_cast<float>(engine::JsonNumber(value_[at], -bound, bound, file_, Place(at)));
    }
    double Number(std::size_t at, double low, double high) const {
        return engine::JsonNumber(value_[at], low, high, file_, Place(at));
    }
    std::string Text(std::size_t at, std::size_t longest) const {
        return engine::JsonText(value_[at], longest, file_, Place(at));
    }
    std::string Place(std::size_t at) const { return fmt::format("{}[{}]", place_, at); }
    [[noreturn]] void Fail(std::size_t at, std::string_view why) const { engine::JsonFail(file_, Place(at), why); }

private:
    const Json& value_;
    std::string_view file_;
    std::string place_;
};

// Frames of an entry must not run backwards, nor past the recording's last.
std::int64_t FrameAt(const Entry& entry, std::int64_t after, std::int64_t frames) {
    // Frames count from 1. The max keeps the range from turning upside down if frames were 0.
    const std::int64_t frame = entry.Whole(0, 1, std::max<std::int64_t>(frames, 1));
    // An equal frame passes, since several entries may belong to one frame.
    if (frame < after) entry.Fail(0, fmt::format("frame {} comes after frame {}: entries go in frame order", frame, after));
    return frame;
}

// Reads what EventJson wrote. The frame and the name come first, because the name decides how many
// values must follow and what they mean.
PlayRecord::Event ReadEvent(const Json& value, std::string_view file, std::string place, std::int64_t after,
                            std::int64_t frames) {
    // Two values are enough to read the frame and the name; five is the longest kind. The exact
    // length is tested below, once the kind is known.
    const Entry entry(value, file, std::move(place), 2, 5);
    PlayRecord::Event event;
    event.frame = FrameAt(entry, after, frames);
    const std::string name = entry.Text(1, 16);
    const auto known = std::find(kKindNames.begin(), kKindNames.end(), name);
    if (known == kKindNames.end()) entry.Fail(1, fmt::format("'{}' is not a kind of event", engine::Excerpt(name)));
    // The position in kKindNames is the enum's value.
    event.kind = static_cast<Kind>(known - kKindNames.begin());
    // Must run before anything from index 2 on is read, since the entry is known to have just two
    // values until then. The place was moved into the entry, so the error gets it back from
    // Place(1): "events[4][1]" cut at its last bracket is "events[4]".
    const auto expect = [&](std::size_t size) {
        if (entry.Size() != size)
            engine::JsonFail(file, entry.Place(1).substr(0, entry.Place(1).rfind('[')),
                             fmt::format("a '{}' event has {} values, not {}", name, size, entry.Size()));
    };
    switch (event.kind) {
    case Kind::FingerDown:
    case Kind::FingerMove:
    case Kind::FingerUp:
        expect(5);
        // Finger ids are opaque numbers, so the whole 64-bit range is allowed, negatives included.
        event.finger = entry.Whole(2, INT64_MIN, INT64_MAX);
        event.position = {entry.Float(3, kFarthest), entry.Float(4, kFarthest)};
        break;
    case Kind::FingerCancel:
        expect(3);
        event.finger = entry.Whole(2, INT64_MIN, INT64_MAX);
        break;
    case Kind::MouseMove:
    case Kind::Wheel:
        expect(4);
        event.position = {entry.Float(2, kFarthest), entry.Float(3, kFarthest)};
        break;
    case Kind::ButtonDown:
    case Kind::ButtonUp:
        expect(5);
        event.button = static_cast<int>(entry.Whole(2, 0, 2));
        event.position = {entry.Float(3, kFarthest), entry.Float(4, kFarthest)};
        break;
    case Kind::KeyDown:
    case Kind::KeyUp:
        expect(3);
        // Keeps the cast inside the enum: zero is refused, and so is Count itself.
        event.key = static_cast<engine::Key>(entry.Whole(2, 1, static_cast<int>(engine::Key::Count) - 1));
        break;
    case Kind::Text:
        expect(3);
        event.text = entry.Text(2, 256);
        break;
    }
    return event;
}

// Splits one long string into a check per frame, eight digits each, the first eight being frame 1.
// The number of checks becomes the length of the play.
std::vector<std::uint32_t> ReadChecks(JsonFields& fields) {
    const std::string text = fields.Text("checks", static_cast<std::size_t>(PlayRecord::kMaxFrames) * 8);
    // An empty string is refused too, so a play that was read has at least one frame.
    if (text.empty() || text.size() % 8 != 0)
        fields.Fail("checks", fmt::format("expected 8 hexadecimal digits a frame, got {} digits", text.size()));
    std::vector<std::uint32_t> checks(text.size() / 8);
    for (std::size_t frame = 0; frame < checks.size(); ++frame) {
        std::uint32_t value = 0;
        for (std::size_t i = frame * 8; i < frame * 8 + 8; ++i) {
            const char c = text[i];
            // Lower case only, as WritePlayRecord prints it; a capital A to F gives -1 and is
            // refused.
            const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (digit < 0)
                fields.Fail("checks", fmt::format("frame {}: '{}' is not a hexadecimal digit", frame + 1, engine::Excerpt(std::string(1, c))));
            // The highest digit comes first: "0000001f" stays 0 for six digits, becomes 1, then 1
            // * 16 + 15 = 31.
            value = value << 4 | static_cast<std::uint32_t>(digit);
        }
        checks[frame] = value;
    }
    return checks;
}

} // namespace

// Compared exactly, not within a tolerance: a time that differs in its last bit starts a new run,
// so that a replay gets back the very value that was recorded.
void PlayRecord::AddFrameTime(double seconds) {
    if (!frameTimes.empty() && frameTimes.back().seconds == seconds)
        ++frameTimes.back().count;
    else
        frameTimes.push_back({1, seconds});
}

// Walks the runs, taking each one's count off the frame. With runs of 3 and 2 frames, frame 4 is
// past the first, becomes 1 and falls in the second; frame 6 runs out of both and gives 0. The
// walk starts over at each call, so its cost grows with the number of runs.
double PlayRecord::FrameTime(std::int64_t frame) const {
    for (const FrameTimes& run : frameTimes) {
        if (frame <= run.count) return run.seconds;
        frame -= run.count;
    }
    return 0;
}

// Each list is filled before the next member is added, so no reference into the document is used
// after it has grown. The arrays' order of values is the format: ReadPlayRecord picks them out by
// index.
std::string WritePlayRecord(const PlayRecord& record) {
    Json document = Json::object();
    document["format"] = PlayRecord::kFormat;
    document["build"] = record.build;
    document["assets"] = record.assets;
    document["storedLevel"] = record.storedLevel;
    document["storedLevelList"] = record.storedLevelList;
    document["random"] = Json::array({record.random.s0, record.random.s1, record.random.s2, record.random.s3});
    Json& screens = document["screens"] = Json::array();
    for (const PlayRecord::Screen& screen : record.screens)
        screens.push_back(Json::array({screen.frame, screen.width, screen.height, engine::FloatJson(screen.safeArea.x),
                                       engine::FloatJson(screen.safeArea.y), engine::FloatJson(screen.safeArea.width),
                                       engine::FloatJson(screen.safeArea.height)}));
    Json& times = document["frameTimes"] = Json::array();
    for (const PlayRecord::FrameTimes& run : record.frameTimes) times.push_back(Json::array({run.count, run.seconds}));
    Json& events = document["events"] = Json::array();
    for (const PlayRecord::Event& event : record.events) events.push_back(EventJson(event));
    Json& levels = document["levels"] = Json::array();
    for (const PlayRecord::Level& level : record.levels) levels.push_back(Json::array({level.frame, level.scene, level.seed}));
    Json& outcomes = document["outcomes"] = Json::array();
    for (const PlayRecord::Outcome& outcome : record.outcomes)
        outcomes.push_back(Json::array({outcome.frame, outcome.won ? "won" : "lost"}));
    std::string checks;
    checks.reserve(record.checks.size() * 8);
    // The padding to eight digits is what lets ReadChecks cut the string without separators: 31
    // has to be "0000001f", not "1f".
    for (const std::uint32_t check : record.checks) checks += fmt::format("{:08x}", check);
    document["checks"] = checks;
    // Has to stay the last member added. One set after it would not be covered, and reading would
    // then find a digest that does not match.
    document["digest"] = ContentDigest(document);
    // The layout chosen here and the closing newline do not touch the digest, which is made from
    // the compact text of the document.
    return engine::DumpJson(document) + "\n";
}

// Throws at the first thing that is wrong, so a record that is returned has passed every check
// below. Whether it belongs to this build and these assets is not looked at here.
PlayRecord ReadPlayRecord(std::string_view text, std::string_view file) {
    // Tested before parsing, so an oversized text costs no parsing. The limit is 64 << 20 =
    // 67,108,864 bytes.
    if (text.size() > PlayRecord::kMaxFileBytes)
        engine::JsonFail(file, "", fmt::format("{} bytes is too long for a recorded play (at most {})", text.size(),
                                               PlayRecord::kMaxFileBytes));
    Json document;
    try {
        document = engine::ParseJson(text, file);
    } catch (const engine::LoadError& error) {
        // The parser's message may already begin with the file's name; it is taken off so that the
        // name does not stand twice in the new message.
        std::string_view why = error.what();
        if (why.substr(0, file.size() + 2) == fmt::format("{}: ", file)) why.remove_prefix(file.size() + 2);
        engine::JsonFail(file, "", fmt::format("not a whole recorded play, it is cut short or damaged: {}", why));
    }
    JsonFields fields(document, std::string(file));
    // Read before the other members, so a file of another format is refused for its format and not
    // for some member that it lays out differently.
    const std::int64_t format = fields.Whole("format", 0, INT32_MAX);
    if (format != PlayRecord::kFormat)
        fields.Fail("format", fmt::format("recorded in format {}; this build reads format {}", format, PlayRecord::kFormat));
    PlayRecord record;
    record.build = fields.Text("build", 256);
    record.assets = fields.Text("assets", 64);
    record.storedLevel = static_cast<int>(fields.Whole("storedLevel", 0, 1'000'000));
    record.storedLevelList = fields.Text("storedLevelList", 1u << 16);
    {
        // The generator's four words, each held to 32 bits so that the casts lose nothing.
        const Entry random(fields.Raw("random"), file, fields.Place("random"), 4, 4);
        record.random = {static_cast<std::uint32_t>(random.Whole(0, 0, UINT32_MAX)),
                         static_cast<std::uint32_t>(random.Whole(1, 0, UINT32_MAX)),
                         static_cast<std::uint32_t>(random.Whole(2, 0, UINT32_MAX)),
                         static_cast<std::uint32_t>(random.Whole(3, 0, UINT32_MAX))};
    }
    // Comes ahead of the lists, because the frame count taken from it is the upper limit for their
    // frames.
    record.checks = ReadChecks(fields);
    const std::int64_t frames = record.Frames();

    const Json& times = fields.Array("frameTimes", static_cast<std::size_t>(PlayRecord::kMaxFrames));
    std::int64_t timed = 0;
    for (std::size_t i = 0; i < times.size(); ++i) {
        const Entry run(times[i], file, fmt::format("frameTimes[{}]", i), 2, 2);
        // A run has at least one frame; an empty one would add nothing and is refused.
        const std::int64_t count = run.Whole(0, 1, PlayRecord::kMaxFrames);
        record.frameTimes.push_back({count, run.Number(1, 0.0, engine::Clock::kLongestFrame)});
        timed += count;
        // Stopping at the first run that goes past the end also keeps the sum small, as no single
        // count exceeds kMaxFrames.
        if (timed > frames)
            run.Fail(0, fmt::format("frame times for more than the {} frames checked", frames));
    }
    // Too many was caught in the loop, so this finds too few: 100 checks need runs that add up to
    // 100, such as 60 and 40.
    if (timed != frames) fields.Fail("frameTimes", fmt::format("times for {} frames, checks for {}", timed, frames));

    const Json& screens = fields.Array("screens", kMaxScreens);
    std::int64_t after = 1;
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const Entry entry(screens[i], file, fmt::format("screens[{}]", i), 7, 7);
        PlayRecord::Screen screen;
        // The frame just read becomes the lower limit for the next entry. Replayer::ApplyScreen
        // walks the list forwards and relies on this order.
        screen.frame = after = FrameAt(entry, after, frames);
        screen.width = static_cast<int>(entry.Whole(1, 1, kLargestScreen));
        screen.height = static_cast<int>(entry.Whole(2, 1, kLargestScreen));
        // The bound works both ways, so negative values pass as well.
        screen.safeArea = {entry.Float(3, kLargestScreen), entry.Float(4, kLargestScreen),
                           entry.Float(5, kLargestScreen), entry.Float(6, kLargestScreen)};
        record.screens.push_back(screen);
    }

    const Json& events = fields.Array("events", PlayRecord::kMaxEvents);
    after = 1;
    for (std::size_t i = 0; i < events.size(); ++i) {
        record.events.push_back(ReadEvent(events[i], file, fmt::format("events[{}]", i), after, frames));
        // Events of one frame keep the order they have in the file, which is the order in which
        // Replayer::Feed hands them on.
        after = record.events.back().frame;
    }

    const Json& levels = fields.Array("levels", kMaxLevels);
    after = 1;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const Entry entry(levels[i], file, fmt::format("levels[{}]", i), 3, 3);
        PlayRecord::Level level;
        level.frame = after = FrameAt(entry, after, frames);
        level.scene = entry.Text(1, 512);
        level.seed = static_cast<std::uint32_t>(entry.Whole(2, 0, UINT32_MAX));
        record.levels.push_back(std::move(level));
    }

    const Json& outcomes = fields.Array("outcomes", kMaxLevels);
    after = 1;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        const Entry entry(outcomes[i], file, fmt::format("outcomes[{}]", i), 2, 2);
        PlayRecord::Outcome outcome;
        outcome.frame = after = FrameAt(entry, after, frames);
        const std::string what = entry.Text(1, 8);
        // The longest word accepted above is 8 characters, and then just these two pass, so the
        // test below can treat whatever is not "won" as lost.
        if (what != "won" && what != "lost") entry.Fail(1, fmt::format("expected \"won\" or \"lost\", got '{}'", engine::Excerpt(what)));
        outcome.won = what == "won";
        record.outcomes.push_back(outcome);
    }
    // Last, so that a file whose every value is in bounds is still refused when one was changed.
    const std::string digest = fields.Text("digest", 16);
    // Stands after the reads of all the members that WritePlayRecord writes. A member added there
    // needs its read above this line.
    fields.NoOthers();
    // Worked out from the parsed document and not from the text, so a change of spacing alone does
    // not matter, while a changed value does.
    if (digest != ContentDigest(document))
        engine::JsonFail(file, "", "its contents do not match its digest: it was damaged or edited by hand");
    return record;
}

// Collects the files of the listed folders that have one of the listed endings, after build.json,
// and hashes them in that order. The result therefore depends on the order in which
// ListAssetFolder gives the paths, and a file with another ending does not count.
std::string AssetsDigest() {
    static constexpr std::array<std::string_view, 6> kFolders = {"scenes", "templates", "data", "Managers", "anim", "materials"};
    static constexpr std::array<std::string_view, 5> kKinds = {".scene", ".template", ".asset", ".anim", ".controller"};
    std::vector<std::string> files = {"build.json"};
    for (std::string_view folder : kFolders)
        for (std::string& path : engine::ListAssetFolder(folder))
            if (std::any_of(kKinds.begin(), kKinds.end(), [&](std::string_view kind) {
                    // Compares the end of the path; a path that is nothing but the ending is left
                    // out.
                    return path.size() > kind.size() && path.compare(path.size() - kind.size(), kind.size(), kind) == 0;
                }))
                files.push_back(std::move(path));
    std::uint64_t hash = Fnv1a("");
    for (const std::string& path : files) {
        // The path is hashed along with the contents, so renaming a file changes the digest even
        // when its text stays the same.
        hash = Fnv1a(path, hash);
        hash = Fnv1a(engine::ReadAssetText(path), hash);
    }
    return Hex64(hash);
}

void CheckPlayable(const PlayRecord& record, std::string_view file) {
    // Tested before the assets, which takes no file reading; a play from another build is refused
    // without hashing the folders.
    if (record.build != BuildIdentity())
        engine::JsonFail(file, "", fmt::format("recorded by another build ({}; this is {}): a play replays only in the "
                                               "build that recorded it",
                                               engine::Excerpt(record.build, 80), BuildIdentity()));
    const std::string assets = AssetsDigest();
    if (record.assets != assets)
        engine::JsonFail(file, "", fmt::format("recorded with other assets (digest {}; these are {}): a level or an item "
                                               "has changed since",
                                               engine::Excerpt(record.assets, 20), assets));
}

} // namespace replay
