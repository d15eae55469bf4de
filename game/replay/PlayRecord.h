#pragma once
// PlayRecord: a recorded play, and its file. A play is recorded from the game's first frame: what
// the run was started with (the stored level and play order, the generator's state, the screen), then
// per frame the frame's time and the raw input events reported before it, the levels loaded and their
// seeds, the outcomes, and a check of the runner's pose and the tilt in every frame. Played back from
// the same start with the same frame times and input, a build gives the same checks in every frame.
//
// The file is JSON text, with the build's identity, a digest of the authored files the game read and
// a digest of its own contents: ReadPlayRecord refuses a file that is cut short, damaged or edited by
// hand (its digest no longer matches), or whose values lie outside their bounds, naming the file and
// the member. Whether the file is from this build is the replay's to check (CheckPlayable).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/math/Random.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace replay {

struct PlayRecord {
    // The file's format; a file of another is refused.
    static constexpr int kFormat = 1;
    // Bounds a file is read within.
    static constexpr std::size_t kMaxFileBytes = 64u << 20;
    static constexpr std::int64_t kMaxFrames = 10'000'000;
    static constexpr std::size_t kMaxEvents = 2'000'000;

    std::string build;   // BuildIdentity() of the build that recorded it
    std::string assets;  // AssetsDigest() of the assets it played
    // What the run started with.
    int storedLevel = 0;
    std::string storedLevelList;  // empty: none stored
    engine::Random::State random;

    struct Screen {
        std::int64_t frame = 1;  // from this frame on
        int width = 0;
        int height = 0;
        engine::Rect safeArea;
    };
    std::vector<Screen> screens;

    // Frame times, run-length coded: `count` frames of `seconds` each, in order.
    struct FrameTimes {
        std::int64_t count = 0;
        double seconds = 0;
    };
    std::vector<FrameTimes> frameTimes;

    // A raw event, reported before the frame it is first seen in.
    struct Event {
        std::int64_t frame = 1;
        engine::InputEvent::Kind kind = engine::InputEvent::Kind::FingerDown;
        std::int64_t finger = 0;
        int button = 0;
        engine::Key key = engine::Key::Unknown;
        engine::Vector2 position;
        std::string text;
    };
    std::vector<Event> events;

    // A level that came in, and the seed it started from.
    struct Level {
        std::int64_t frame = 1;
        std::string scene;
        std::uint32_t seed = 0;
    };
    std::vector<Level> levels;

    struct Outcome {
        std::int64_t frame = 1;
        bool won = false;
    };
    std::vector<Outcome> outcomes;

    // One a frame: FrameCheck of the frame as it ended.
    std::vector<std::uint32_t> checks;

    std::int64_t Frames() const { return static_cast<std::int64_t>(checks.size()); }
    // Adds a frame time, run-length coded.
    void AddFrameTime(double seconds);
    // The time of frame `frame` (from 1); 0 past the last.
    double FrameTime(std::int64_t frame) const;
};

// The file's text.
std::string WritePlayRecord(const PlayRecord& record);
// Reads a file's text; `file` names it in errors (LoadError).
PlayRecord ReadPlayRecord(std::string_view text, std::string_view file);

// A digest of the authored files the game reads (scenes, templates, data assets, animations and the
// build list) under the assets folder: a level or an item changed since a recording shows here.
std::string AssetsDigest();
// Throws LoadError saying why when `record`, read from `file`, was made by another build or with
// other assets than this run has.
void CheckPlayable(const PlayRecord& record, std::string_view file);

} // namespace replay
