// makelevel: turns a level's description (a short JSON file, see LevelDescription.h) into the level's
// scene and its track's template under the assets folder, adds the scene to the build list, prints the
// level's figures (length, corners, items by mass and side, objects) and what the bot got playing it
// (won or lost, the time, the closest tilt to the fail bound, the items per pan, the stars).
//
//   makelevel levels/Level4.json --preview level-4.png
//   makelevel levels/Level4.json --target-margin 4:10 --vary length=220:300
//   makelevel levels/*.json --sheet docs/levels.png --table docs/levels.md
//   makelevel levels/*.json --check --no-play
//
// --target-margin tries seeds (and, with --vary, settings) until the bot wins with two stars or more,
// in 30 to 60 seconds, with its closest tilt to the bound within the range, and neither an idle finger
// nor one held at either side wins; it prints how many tries
// it took and why the others were refused, and writes the seed and settings found into the
// description, so that the description makes the scene again. --check writes nothing and fails when
// the files under the assets folder are not what the descriptions make. Exits non-zero with a message
// naming the file and the member on any error.

#include <sys/types.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "LevelBuild.h"
#include "LevelDescription.h"
#include "engine/core/Log.h"
#include "engine/math/Color32.h"
#include "engine/runtime/App.h"
#include "engine/scene/AssetFiles.h"
#include "engine/scene/Json.h"
#include "engine/scene/Serializer.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "game/CommandLine.h"
#include "game/bot/PlayLevel.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/gameplay/ScaleController.h"
#include "quorvel/core/registry/FrameworkTypes.h"

namespace {

using tools::LevelDescription;

// What the command line asked for. main binds each option to a member here, and Run reads them; an
// empty path or text, a zero or a false means the option was not given, so a new option needs a
// default that can be told from a real answer.
struct Options {
    std::vector<std::string> descriptions;
    std::string assets;
    std::string preview;
    // Counts only with --preview; a sheet without one has its previews drawn at a size Run fixes.
    int previewSize = 720;
    std::string sheet;
    std::string table;
    bool noPlay = false;
    bool check = false;
    bool references = false;
    bool trace = false;
    int swipes = 0;
    // Kept as typed, since Run parses it and quotes it again in the message when no try succeeds.
    std::string targetMargin;
    int tries = 40;
    std::vector<std::string> vary;
};

// A range LO:HI as --target-margin and --vary give it.
struct Range {
    // Both ends belong to the range, so LO equal to HI asks for that one value.
    double low = 0, high = 0;
};

// Splits at the first colon and accepts each half only if strtod consumes it whole. "4:10" gives 4
// and 10; "4:10:2" fails because parsing of "10:2" stops at its colon, and "10:4" because the ends
// are out of order. Whatever goes wrong ends in the one message at the bottom, which quotes the
// flag and the limits.
Range ParseRange(const std::string& text, const std::string& flag, double least, double most) {
    Range range;
    char* end = nullptr;
    const std::size_t colon = text.find(':');
    if (colon != std::string::npos) {
        const std::string low = text.substr(0, colon), high = text.substr(colon + 1);
        range.low = std::strtod(low.c_str(), &end);
        // This has to be settled before the next strtod reuses `end`. An empty half needs its own
        // test, because strtod on an empty string stops at the terminator, just as it does after a
        // good number.
        const bool lowOk = !low.empty() && *end == '\0';
        range.high = std::strtod(high.c_str(), &end);
        if (lowOk && !high.empty() && *end == '\0' && std::isfinite(range.low) && std::isfinite(range.high) &&
            range.low >= least && range.high <= most && range.low <= range.high)
            return range;
    }
    throw std::runtime_error(fmt::format("{} {}: expected LO:HI with {:g} <= LO <= HI <= {:g}", flag, text, least, most));
}

// Reads in binary so that the bytes come back unchanged on every platform. A file that cannot be
// opened throws, while an empty one comes back as an empty string for the parser to judge.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error(fmt::format("{}: cannot be read", path));
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Replaces whatever the file held.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    // Closing flushes the last buffered bytes, so the test after it also catches a write that
    // fails only then, such as on a full disk. A failed open leaves the stream failed too, so that
    // one test covers both.
    file.close();
    if (!file) throw std::runtime_error(fmt::format("{}: cannot be written", path));
}

// Adds the scene to the build list when it is not there, after the last level listed.
void ListInBuild(const std::string& scene) {
    // Works on the parsed list but writes the file's text by hand, to keep one scene to a line.
    // Only the "scenes" member is written back, so anything else build.json should carry would
    // have to be added to the text here.
    const engine::Json build = engine::ParseJson(engine::ReadAssetText("build.json"), "build.json");
    std::vector<std::string> scenes;
    for (const engine::Json& listed : build.at("scenes")) scenes.push_back(listed.get<std::string>());
    // Returning here leaves build.json untouched when a level is made again, as happens on every
    // later try of a search.
    if (std::find(scenes.begin(), scenes.end(), scene) != scenes.end()) return;
    // Ends up just past the last scene under scenes/levels/. With a menu, two levels and a credits
    // scene listed, a new level goes in at index 3, before the credits; with no level listed it
    // goes at the end.
    auto after = scenes.end();
    for (auto it = scenes.begin(); it != scenes.end(); ++it)
        if (it->rfind("scenes/levels/", 0) == 0) after = it + 1;
    scenes.insert(after, scene);
    std::string text = "{\n  \"scenes\": [\n";
    for (std::size_t i = 0; i < scenes.size(); ++i)
        text += fmt::format("    \"{}\"{}\n", scenes[i], i + 1 < scenes.size() ? "," : "");
    engine::WriteAssetText("build.json", text + "  ]\n}\n");
    fmt::print("added {} to build.json\n", scene);
}

// What one building of a level made.
struct Built {
    // Holds plain results, so it outlives the app that made them. The preview is an empty image
    // when none was asked for, and Run starts a search with a blank Built that the tries fill in.
    tools::LevelFigures figures;
    engine::Image preview;
    std::string scenePath;
};

// Builds the level in an editing app of its own; writes its files unless `check`, in which case it
// says (through `differs`) whether the files written before are something else.
Built Build(const LevelDescription& level, const std::string& file, const Options& options, int previewSize,
            std::string* differs) {
    // The app lives until this function returns, so each building starts from a fresh one and
    // PlayScene later boots its game with this one gone. Both sets of types are registered before
    // the level is built.
    engine::App app;
    app.SetEditing(true);
    Quorvel::RegisterFrameworkTypes();
    RegisterGameplayTypes();
    tools::LevelBuild build(level, file);
    // A size of 0 skips the drawing, which a run without --preview or --sheet has no use for.
    Built built{build.Figures(), previewSize > 0 ? build.Preview(previewSize) : engine::Image{}, build.ScenePath()};
    const std::string track = build.TrackText();
    const std::string scene = build.SceneText();
    // Compares the exact text of both files, so even a change of spacing counts as a difference.
    // This branch returns before the first write.
    if (options.check) {
        for (const auto& [path, text] : {std::pair{build.TrackPath(), track}, std::pair{build.ScenePath(), scene}}) {
            // Stays empty when the asset cannot be loaded, so a file that does not exist yet is
            // reported as differing instead of stopping the check.
            std::string was;
            try {
                was = engine::ReadAssetText(path);
            } catch (const engine::LoadError&) {
            }
            // Adds to what earlier descriptions reported, so that Run can list the differences of
            // all levels at once.
            if (was != text && differs) *differs += fmt::format("{}: {} is not what the description makes\n", file, path);
        }
        return built;
    }
    // The track goes out first because the trial load below reads it from the assets folder. The
    // scene is held back until that load succeeds.
    engine::WriteAssetText(build.TrackPath(), track);
    // The scene must load as the game loads it, track and all.
    engine::Scene& scratch = app.GetWorld().CreateScene("makelevel check");
    try {
        engine::BuildScene(engine::ParseJson(scene, build.ScenePath()), scratch, build.ScenePath());
    } catch (const engine::LoadError& error) {
        // Thrown as a runtime_error with the description's name in front, which a search in Run
        // takes as one more refused try and a plain run as a failure.
        throw std::runtime_error(fmt::format("{}: the level's scene would not load, so it is not written: {}", file, error.what()));
    }
    app.GetWorld().DestroyScene(scratch);
    // Listing comes last, so a scene that failed its trial load is not added to the build list.
    engine::WriteAssetText(build.ScenePath(), scene);
    ListInBuild(build.ScenePath());
    fmt::print("wrote {} and {}\n", build.TrackPath(), build.ScenePath());
    return built;
}

// Prints the same figures WriteTable puts in its columns. byMass is indexed by mass less one, and
// the side arrays run left, middle, right. The tightest corner is shown only when there is a
// corner to measure.
void PrintFigures(const LevelDescription& level, const tools::LevelFigures& f) {
    fmt::print("{} \"{}\": {} track, {} stretch{}, {:.0f} m, {} corner{}{}, seed {}, palette {}\n", level.name, level.title,
               level.track.kind, f.stretches, f.stretches == 1 ? "" : "es", f.length, f.corners, f.corners == 1 ? "" : "s",
               f.corners > 0 ? fmt::format(" (tightest {:.0f} m)", f.tightest) : "", level.seed, level.palette);
    fmt::print("  items {}: {} of mass 1, {} of 2, {} of 3; left {} (mass {}), middle {} ({}), right {} ({})\n", f.items,
               f.byMass[0], f.byMass[1], f.byMass[2], f.bySide[0], f.massBySide[0], f.bySide[1], f.massBySide[1],
               f.bySide[2], f.massBySide[2]);
    fmt::print("  objects: {} thrower{}, {} puller{}, {} ford{}\n", f.throwers, f.throwers == 1 ? "" : "s", f.pullers,
               f.pullers == 1 ? "" : "s", f.fords, f.fords == 1 ? "" : "s");
}

// Plays the scene file lying in the assets folder, so Build must have written it first. The player
// is used up by the play; callers make a new one for each call.
bot::RunResult PlayScene(const std::string& scene, bot::Player& player, bool trace = false) {
    // The process id in the name keeps two makelevels running at once out of each other's folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / fmt::format("makelevel-{}", getpid());
    std::filesystem::create_directories(folder);
    bot::RunResult result;
    {
        // The inner block ends the game before its folder is removed below.
        bot::HeadlessGame game(folder);
        game.BootScene(scene);
        bot::PlayLimits limits;
        limits.trace = trace;
        // PlayLevel gets the game only as a function that moves it on by one frame, so it decides
        // how long the play goes on, within the limits.
        result = bot::PlayLevel(player, [&game] { game.RunFrames(1); }, limits);
    }
    // A temporary folder that cannot be removed is not worth failing a finished play, so the error
    // is dropped.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}

// How far the worst tilt of the play stayed from failing: were the bound 30 and the peak 24, the
// margin would be 6. A small margin means a close call.
float Margin(const bot::RunResult& result) { return ScaleController::kFailTilt - result.peakTilt; }

// Why a play does not answer to --target-margin, or nothing when it does.
std::string Refusal(const bot::RunResult& result, const Range& margin) {
    // Tests run from the coarsest to the finest, and the first that fails gives the reason; a lost
    // play is refused before its margin is looked at. The limits themselves pass, so exactly 30 s
    // or a margin equal to LO is accepted. Run shortens these texts at " after" and " is " to
    // count them, so a change of wording changes how refusals are grouped.
    if (result.outcome != bot::Outcome::Won)
        return fmt::format("the bot {} after {:.1f} s", bot::OutcomeName(result.outcome), result.seconds);
    if (result.stars < 2) return fmt::format("the bot earned {} star{}", result.stars, result.stars == 1 ? "" : "s");
    if (result.seconds < 30.0f || result.seconds > 60.0f) return fmt::format("it lasts {:.1f} s, not 30 to 60", result.seconds);
    if (Margin(result) < margin.low) return fmt::format("margin {:.1f} is below {:g}", Margin(result), margin.low);
    if (Margin(result) > margin.high) return fmt::format("margin {:.1f} is above {:g}", Margin(result), margin.high);
    return "";
}

// A track setting --vary may draw.
std::optional<float>* Setting(LevelDescription::Track& track, const std::string& name) {
    // Returns a pointer into the track it was given, valid as long as that track is, or null for
    // an unknown name. Run uses the null to check names and the pointer to set values. A setting
    // added here must also be named in Run's error message and in the help for --vary.
    if (name == "length") return &track.length;
    if (name == "xRandomness") return &track.xRandomness;
    if (name == "yRandomness") return &track.yRandomness;
    if (name == "cornerAngle") return &track.cornerAngle;
    if (name == "bevelRadius") return &track.bevelRadius;
    return nullptr;
}

// One line of the table. `bot` stays empty when the level was not played, and `swipesWon` when no
// swipes were asked for; otherwise the latter is a share from 0 to 1.
struct Row {
    LevelDescription level;
    tools::LevelFigures figures;
    std::optional<bot::RunResult> bot;
    std::optional<float> swipesWon;
};

// `image` shrunk to fit within `width` x `height`, its sides in proportion, each pixel the mean of
// those it covers; an image that fits already comes back as it is.
engine::Image FitWithin(const engine::Image& image, int width, int height) {
    // The smaller ratio wins, so both sides fit, and the 1.0 keeps small images from being
    // enlarged. An image of 488 x 400 in a room of 244 x 354 gets min(1, 0.5, 0.885) and becomes
    // 244 x 200.
    const double scale = std::min({1.0, static_cast<double>(width) / image.width, static_cast<double>(height) / image.height});
    if (scale >= 1.0) return image;
    engine::Image out;
    // Truncating keeps the result within the room; the floor of 1 keeps a very thin image from
    // losing a side altogether.
    out.width = std::max(1, static_cast<int>(image.width * scale));
    out.height = std::max(1, static_cast<int>(image.height * scale));
    out.pixels.resize(static_cast<std::size_t>(out.width * out.height));
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // The block of source pixels behind this one runs from x0 up to but not including x1.
            // Each block starts where the last ended, so no source pixel is skipped or counted
            // twice: 5 pixels shrunk to 2 give blocks 0-1 and 2-4. Taking at least one pixel keeps
            // `count` above zero for the division below.
            const int x0 = x * image.width / out.width, x1 = std::max(x0 + 1, (x + 1) * image.width / out.width);
            const int y0 = y * image.height / out.height, y1 = std::max(y0 + 1, (y + 1) * image.height / out.height);
            unsigned sum[4] = {0, 0, 0, 0}, count = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx, ++count) {
                    const engine::Color32 c = image.pixels[static_cast<std::size_t>(sy * image.width + sx)];
                    sum[0] += c.r, sum[1] += c.g, sum[2] += c.b, sum[3] += c.a;
                }
            // Integer division rounds each channel's mean down, and alpha is averaged like the
            // colours.
            out.pixels[static_cast<std::size_t>(y * out.width + x)] =
                engine::Color32(static_cast<std::uint8_t>(sum[0] / count), static_cast<std::uint8_t>(sum[1] / count),
                                static_cast<std::uint8_t>(sum[2] / count), static_cast<std::uint8_t>(sum[3] / count));
        }
    return out;
}

// The contact sheet: every preview in a cell of its own, five to a row, each with its number.
void WriteSheet(const std::string& path, const std::vector<engine::Image>& previews) {
    constexpr int kColumns = 5, kCellWidth = 260, kCellHeight = 400, kPad = 8;
    // Rounds up, so a part-filled row still gets its space: 5 previews take (5 + 4) / 5 = 1 row,
    // and 6 take 2.
    const int rows = static_cast<int>((previews.size() + kColumns - 1) / kColumns);
    engine::Image sheet;
    sheet.width = kColumns * kCellWidth;
    sheet.height = rows * kCellHeight;
    // The background fills the whole sheet first and shows through around the previews and in
    // unused cells.
    sheet.pixels.assign(static_cast<std::size_t>(sheet.width * sheet.height), engine::Color32(32, 46, 58, 255));
    // Digits of a 3 x 5 font, a row of bits a line, top line first.
    static constexpr int kDigits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
                                           {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1},
                                           {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};
    // Takes y from the top while pixel rows are stored from the bottom up, hence the flip.
    // Anything outside the sheet is dropped, so callers need not clip.
    const auto put = [&](int x, int y, engine::Color32 colour) {  // y from the top
        if (x >= 0 && x < sheet.width && y >= 0 && y < sheet.height)
            sheet.pixels[static_cast<std::size_t>((sheet.height - 1 - y) * sheet.width + x)] = colour;
    };
    for (std::size_t i = 0; i < previews.size(); ++i) {
        // The room left in a cell is 244 x 354: 260 and 400 less the padding on both sides, and
        // less a strip of 30 at the top for the number.
        const engine::Image preview = FitWithin(previews[i], kCellWidth - 2 * kPad, kCellHeight - 30 - 2 * kPad);
        const int cellX = static_cast<int>(i % kColumns) * kCellWidth, cellY = static_cast<int>(i / kColumns) * kCellHeight;
        // Centres the preview in that room. One of 244 x 200 sits 8 from the cell's left and 8 +
        // 30 + 77 = 115 from its top. The loop below turns the preview's bottom-up rows into
        // distances from the top, which `put` turns back, so the picture stays upright.
        const int left = cellX + (kCellWidth - preview.width) / 2, top = cellY + kPad + 30 + (kCellHeight - 30 - 2 * kPad - preview.height) / 2;
        for (int y = 0; y < preview.height; ++y)
            for (int x = 0; x < preview.width; ++x)
                put(left + x, top + (preview.height - 1 - y), preview.pixels[static_cast<std::size_t>(y * preview.width + x)]);
        // Counts from 1 in the order of the descriptions, which is also how WriteTable numbers its
        // rows, so sheet and table can be read side by side.
        const std::string number = std::to_string(i + 1);
        // Each font dot becomes a 4 x 4 square, making a digit 12 wide and 20 high, which fits the
        // strip; a step of 16 leaves a gap of 4 between digits. The mask 4 >> column tests the
        // highest of the three bits first, so that bit is the leftmost dot.
        for (std::size_t d = 0; d < number.size(); ++d)
            for (int row = 0; row < 5; ++row)
                for (int column = 0; column < 3; ++column)
                    if (kDigits[number[d] - '0'][row] & (4 >> column))
                        for (int dy = 0; dy < 4; ++dy)
                            for (int dx = 0; dx < 4; ++dx)
                                put(cellX + kPad + static_cast<int>(d) * 16 + column * 4 + dx, cellY + kPad + row * 4 + dy,
                                    engine::Color32(245, 240, 230, 255));
    }
    engine::WritePNG(path, sheet);
    fmt::print("wrote {} ({} previews)\n", path, previews.size());
}

// Builds the whole text in memory and writes it once. The heading, the rule under it and each row
// must agree on the number of columns: 12, or 13 with the swipes.
void WriteTable(const std::string& path, const std::vector<Row>& rows) {
    std::string text =
        "| level | title | track | length | corners | items (mass 1 / 2 / 3) | mass left / middle / right | throwers, "
        "pullers, fords | bot | closest tilt to the bound | caught per pan | stars |";
    // One row with swipes is enough to bring in the extra column; a row without them then gets a
    // dash, to keep the columns aligned.
    const bool swipes = std::any_of(rows.begin(), rows.end(), [](const Row& row) { return row.swipesWon.has_value(); });
    text += swipes ? " random swipes won |\n|---|---|---|---|---|---|---|---|---|---|---|---|---|\n"
                   : "\n|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const tools::LevelFigures& f = row.figures;
        text += fmt::format("| {} | {} | {}{} | {:.0f} m | {}{} | {} ({} / {} / {}) | {} / {} / {} | {}, {}, {} |", i + 1,
                            row.level.title, row.level.track.kind,
                            f.stretches > 1 ? fmt::format(", {} stretches", f.stretches) : "", f.length, f.corners,
                            f.corners > 0 ? fmt::format(" (tightest {:.0f} m)", f.tightest) : "", f.items, f.byMass[0],
                            f.byMass[1], f.byMass[2], f.massBySide[0], f.massBySide[1], f.massBySide[2], f.throwers,
                            f.pullers, f.fords);
        // A level that was not played fills the bot's four columns with dashes.
        if (row.bot)
            text += fmt::format(" {} in {:.1f} s | {:.1f} | {} / {} | {} |", bot::OutcomeName(row.bot->outcome),
                                row.bot->seconds, Margin(*row.bot), row.bot->caught[0], row.bot->caught[1], row.bot->stars);
        else
            text += " - | - | - | - |";
        // The share becomes a whole percentage: 3 wins of 8 are 0.375, printed as 38%.
        if (swipes) text += row.swipesWon ? fmt::format(" {:.0f}% |", *row.swipesWon * 100.0f) : " - |";
        text += "\n";
    }
    WriteFile(path, text);
    fmt::print("wrote {} ({} levels)\n", path, rows.size());
}

// Settles what the options mean, then takes the descriptions one after another, and writes the
// sheet and the table once all of them are through. Any error is thrown to main, so a description
// that fails ends the run before those two are written.
int Run(Options& options) {
    // Has to come before any asset is read or written, which Build does for each level.
    engine::UseAssetRoot(options.assets);
    if (!options.preview.empty() && options.descriptions.size() != 1)
        throw std::runtime_error("--preview draws one level: give one description, or use --sheet");
    if (options.check && !options.targetMargin.empty())
        throw std::runtime_error("--check writes nothing, so it cannot look for a --target-margin");
    if (!options.vary.empty() && options.targetMargin.empty())
        throw std::runtime_error("--vary draws settings for --target-margin's tries: give --target-margin too");
    // Being set is also what switches the loop below from building the description as it stands to
    // searching. No margin of a won play is expected beyond the fail bound, so that is the highest
    // LO:HI may name.
    std::optional<Range> margin;
    if (!options.targetMargin.empty()) margin = ParseRange(options.targetMargin, "--target-margin", 0, ScaleController::kFailTilt);
    std::vector<std::pair<std::string, Range>> varied;
    for (const std::string& vary : options.vary) {
        const std::size_t equals = vary.find('=');
        // A throwaway track, there only to ask Setting whether the name is known. All ranges are
        // parsed before the first level is built, so a mistyped one costs no files and no plays.
        LevelDescription::Track probe;
        if (equals == std::string::npos || !Setting(probe, vary.substr(0, equals)))
            throw std::runtime_error(fmt::format("--vary {}: expected NAME=LO:HI, NAME one of length, xRandomness, "
                                                 "yRandomness, cornerAngle, bevelRadius",
                                                 vary));
        varied.emplace_back(vary.substr(0, equals), ParseRange(vary.substr(equals + 1), "--vary", 0, 1000));
    }
    // --preview decides the size when both are asked for, and the sheet then shrinks that larger
    // picture. For the sheet alone 380 is enough, and 0 means no drawing.
    const int previewSize = !options.preview.empty() ? options.previewSize : !options.sheet.empty() ? 380 : 0;

    std::vector<Row> rows;
    std::vector<engine::Image> previews;
    // Filled only under --check, and looked at after the loop, so that one run names every file
    // that differs.
    std::string differs;
    for (const std::string& file : options.descriptions) {
        LevelDescription level = tools::ReadLevelDescription(ReadFile(file), file);
        // Under --target-margin the description's own seed is only the first try: a track it cannot
        // make is one refusal among the others.
        Built built = margin ? Built{} : Build(level, file, options, previewSize, options.check ? &differs : nullptr);
        if (margin) {
            // `level` is replaced when a try is taken; the untouched copy is what each try starts
            // from and what a failed search goes back to.
            const LevelDescription original = level;
            std::map<std::string, int> refusals;
            std::optional<bot::RunResult> found;
            for (int attempt = 0; attempt < options.tries && !found; ++attempt) {
                LevelDescription tried = original;
                // The first try has the description's own seed and each later one the next. The
                // sum is unsigned, so it wraps round at the top instead of overflowing.
                tried.seed = original.seed + static_cast<std::uint32_t>(attempt);
                // Seeding from the try's own seed makes its draws repeatable: the same description
                // and --vary options, in the same order, give the same tries. With --vary even the
                // first try draws, replacing the settings the description gives.
                engine::Random::InitState(tried.seed ^ 0x7f4a7c15u);
                for (const auto& [name, range] : varied) {
                    std::optional<float>& setting = *Setting(tried.track, name);
                    // Rounded to a tenth, so that the description gets a short number: 243.68
                    // becomes 2436.8, then 2437, then 243.7. The level is built from the rounded
                    // value, the same one that is written back.
                    setting = std::round(engine::Random::Range(static_cast<float>(range.low), static_cast<float>(range.high)) * 10.0f) / 10.0f;
                }
                std::string why;
                try {
                    // Every try overwrites the level's files, because the players read the scene
                    // from there. The search stops at the try it takes, so the files are then that
                    // try's.
                    built = Build(tried, file, options, previewSize, nullptr);
                    const auto theBot = bot::MakeBot();
                    const bot::RunResult result = PlayScene(built.scenePath, *theBot);
                    // Once there is a reason to refuse, the finger plays below are skipped, which
                    // spares three plays on most refused tries.
                    why = Refusal(result, *margin);
                    // A level the bot wins that a finger left still or held to one side wins as well
                    // is no level, whatever the bot's margin.
                    for (const auto& player : {bot::MakeIdleFinger(), bot::MakeHeldFinger(-1), bot::MakeHeldFinger(1)})
                        if (why.empty() && PlayScene(built.scenePath, *player).outcome == bot::Outcome::Won)
                            why = fmt::format("the {} won too", player->Name());
                    // Setting `found` ends the loop, and `level` carries the seed and settings on
                    // to the description, the figures and the table.
                    if (why.empty()) {
                        found = result;
                        level = tried;
                    }
                } catch (const std::runtime_error& error) {
                    // A seed the level cannot be built from is only a refused try; the search goes
                    // on with the next.
                    why = error.what();
                }
                if (!why.empty()) {
                    // Cuts the text at " after" or " is " so that like refusals share one count:
                    // losing after 12.3 s and after 20.1 s both fall under the same outcome, and
                    // margins count together when they print alike.
                    ++refusals[why.substr(0, why.find(" after")).substr(0, why.find(" is "))];
                    fmt::print("  try {} (seed {}): refused, {}\n", attempt + 1, tried.seed, why);
                } else {
                    fmt::print("  try {} (seed {}): margin {:.1f}, taken\n", attempt + 1, tried.seed, Margin(*found));
                }
            }
            if (!found) {
                // The files still hold the last refused try, so the description as it was is built
                // again before giving up. The description itself has not been written at this
                // point.
                Build(original, file, options, 0, nullptr);
                std::string reasons;
                for (const auto& [why, count] : refusals) reasons += fmt::format("; {} x {}", count, why);
                throw std::runtime_error(fmt::format("{}: no try of {} gave a margin in {} (the files are as the description "
                                                     "makes them again){}",
                                                     file, options.tries, options.targetMargin, reasons));
            }
            // Written only after a try is taken, when the files under the assets folder already
            // match it.
            WriteFile(file, tools::WriteLevelDescription(level));
            // Seeds rise by one a try, so their difference gives the count: from seed 7 to 9 is 3
            // tries.
            fmt::print("{}: found in {} tr{}: seed {}; the description now says so\n", file,
                       level.seed - original.seed + 1, level.seed == original.seed ? "y" : "ies", level.seed);
        }
        PrintFigures(level, built.figures);
        Row row{level, built.figures, std::nullopt, std::nullopt};
        // --check has written nothing, so the scene in the assets folder may not be the one just
        // described, and a play of it would say nothing about this level.
        if (!options.noPlay && !options.check) {
            // After a search the taken level is played once more with a new bot, so that its trace
            // can be printed when asked for.
            const auto theBot = bot::MakeBot();
            row.bot = PlayScene(built.scenePath, *theBot, options.trace);
            fmt::print("  bot: {}\n", bot::Describe(*row.bot));
            for (const std::string& line : row.bot->trace) fmt::print("    {}\n", line);
            if (options.references)
                for (const auto& player : {bot::MakeIdleFinger(), bot::MakeHeldFinger(-1), bot::MakeHeldFinger(1)}) {
                    const bot::RunResult result = PlayScene(built.scenePath, *player, options.trace);
                    fmt::print("  {}: {}\n", player->Name(), bot::Describe(result));
                    for (const std::string& line : result.trace) fmt::print("    {}\n", line);
                }
            if (options.swipes > 0) {
                int won = 0;
                // The seeds run from 1, so the same count gives the same players each time, and a
                // larger one adds to them.
                for (int seed = 1; seed <= options.swipes; ++seed) {
                    const auto player = bot::MakeRandomSwipes(static_cast<std::uint32_t>(seed));
                    won += PlayScene(built.scenePath, *player).outcome == bot::Outcome::Won;
                }
                // Reached only with at least one swipe player, so the divisor is not zero; without
                // any, the share stays empty instead of reading as 0%.
                row.swipesWon = static_cast<float>(won) / static_cast<float>(options.swipes);
                fmt::print("  random swipes: {} of {} won\n", won, options.swipes);
            }
        }
        if (!options.preview.empty()) {
            engine::WritePNG(options.preview, built.preview);
            fmt::print("wrote {} ({} x {} pixels)\n", options.preview, built.preview.width, built.preview.height);
        }
        // Moves the picture away, so this must stay after the --preview file above is written from
        // it.
        if (!options.sheet.empty()) previews.push_back(std::move(built.preview));
        rows.push_back(std::move(row));
    }
    if (!options.sheet.empty()) WriteSheet(options.sheet, previews);
    if (!options.table.empty()) WriteTable(options.table, rows);
    // The details go to stderr first, and the short message thrown after them makes main return 1.
    if (!differs.empty()) {
        fmt::print(stderr, "{}", differs);
        throw std::runtime_error("the level files are not what their descriptions make: run makelevel on them again");
    }
    return 0;
}

} // namespace

// Parses, runs, and turns any failure into a message and an exit code.
int main(int argc, char** argv) {
    CLI::App cli("Turns level descriptions into the levels' scenes, with previews, figures and the bot's play.", "makelevel");
    Options options;
    // Being required, this gives Run at least one description, and each path is known to exist
    // when parsing ends.
    cli.add_option("descriptions", options.descriptions, "level descriptions (JSON)")->required()->check(CLI::ExistingFile);
    cli.add_option("--assets", options.assets,
                   "the assets folder (default: $BR_ASSETS, else an assets folder beside the executable or above it, else "
                   "the source tree's)");
    cli.add_option("--preview", options.preview, "write a top-down PNG of the level here (one description)")
        ->check(command_line::PngPath());
    cli.add_option("--preview-size", options.previewSize, "longer side of the preview in pixels (default 720)")
        ->check(command_line::WholeNumber(64, 8192));
    cli.add_option("--sheet", options.sheet, "write every level's preview into one PNG, five to a row")
        ->check(command_line::PngPath());
    cli.add_option("--table", options.table, "write the levels' figures as a Markdown table to this file");
    cli.add_flag("--no-play", options.noPlay, "do not let the bot play the levels");
    cli.add_flag("--trace", options.trace, "print each catch and loss of the bot's play (and the idle and held fingers')");
    cli.add_flag("--references", options.references, "also play each level with the idle finger and the held fingers");
    cli.add_option("--swipes", options.swipes, "also play each level with this many seeded random swipes (default 0)")
        ->check(command_line::WholeNumber(0, 10000));
    cli.add_flag("--check", options.check,
                 "write nothing; fail when the files under the assets folder are not what the descriptions make");
    cli.add_option("--target-margin", options.targetMargin,
                   "LO:HI: try seeds until the bot wins (two stars or more, in 30 to 60 s) with its closest tilt to the "
                   "bound in the range, and the idle and held fingers lose; the seed found is written into the description");
    // The lower limit of 1 means a search makes at least one try.
    cli.add_option("--tries", options.tries, "how many seeds --target-margin tries (default 40)")
        ->check(command_line::WholeNumber(1, 10000));
    cli.add_option("--vary", options.vary,
                   "NAME=LO:HI: with --target-margin, each try also draws this track setting from the range (length, "
                   "xRandomness, yRandomness, cornerAngle, bevelRadius); may be given more than once");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11 also throws for --help; exit prints what fits the case and returns 0 for help and
        // another code for a bad command line.
        return cli.exit(error);
    }
    command_line::ToolErrors errors("makelevel");
    try {
        const int status = Run(options);
        // Errors counted along the way fail the run even when Run itself came through.
        return errors.Count() > 0 ? 1 : status;
    } catch (const std::exception& error) {
        // Everything Run throws ends here, with its text put after the tool's name on stderr.
        std::fprintf(stderr, "makelevel: %s\n", error.what());
        return 1;
    }
}
