// playtable: plays every shipped level headless with the reference players (an idle finger, a
// finger held at each edge, seeded random swipes, a careful catcher) through the touch input, and
// prints per level what each of them got: won or lost, and for the random swipes the share of seeds
// that won. `playtable --help` lists the flags.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/runtime/App.h"
#include "engine/scene/AssetFiles.h"
#include "engine/scene/Resources.h"
#include "game/bot/PlayLevel.h"
#include "game/gameplay/GameplayTypes.h"
#include "quorvel/core/level/LevelManager.h"
#include "quorvel/core/registry/FrameworkTypes.h"

namespace {

// A fresh folder for the runs' preferences, removed with what is in it at the end.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "playtable-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder from " + pattern);
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// One run of one level in a game of its own, as on a fresh installation.
bot::RunResult PlayOnce(const std::filesystem::path& scratch, int run, int level, bot::Player& player,
                        bool trace = false) {
    const std::filesystem::path folder = scratch / std::to_string(run);
    std::filesystem::create_directories(folder);
    bot::RunResult result;
    {
        bot::HeadlessGame game(folder);
        game.Boot(level);
        bot::PlayLimits limits;
        limits.trace = trace;
        result = bot::PlayLevel(player, [&game] { game.RunFrames(1); }, limits);
    }
    std::filesystem::remove_all(folder);
    return result;
}

std::string Describe(const bot::RunResult& result) {
    return fmt::format("{} {:.0f} s", bot::OutcomeName(result.outcome), result.seconds);
}

} // namespace

int main(int argc, char** argv) {
    CLI::App cli("Plays every shipped level headless with the reference players and prints what each got.", "playtable");
    int seeds = 100;
    std::vector<int> levels;
    std::string assets;
    cli.add_option("--seeds", seeds, "How many seeded random-swipe players per level (default 100)")
        ->check(CLI::Range(1, 100000));
    cli.add_option("--level", levels, "Play only this level (1 is the first); may be given more than once")
        ->check(CLI::Range(1, 1000));
    cli.add_option("--assets", assets, "The assets folder (default: as the runner finds it)");
    bool trace = false;
    cli.add_flag("--trace", trace,
                 "Print, under the table, each catch and loss of the idle, held and careful players' runs");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return cli.exit(error);
    }

    int errors = 0;
    engine::ScopedConnection counter = engine::Log::AddSink([&errors](const engine::LogLine& line) {
        if (line.level == engine::LogLevel::Error) {
            ++errors;
            std::fprintf(stderr, "playtable: %s\n", line.text.c_str());
        }
    });
    engine::Log::SetConsoleEnabled(false);
    try {
        engine::UseAssetRoot(assets);
        Quorvel::RegisterFrameworkTypes();
        RegisterGameplayTypes();
        int shipped = 0;
        {
            engine::App app;
            const auto* flow = engine::Resources::Load<Quorvel::Managers::LevelManager>("data/LevelManager.asset");
            shipped = flow ? static_cast<int>(flow->scenes.size()) : 0;
            app.Shutdown();
        }
        if (levels.empty())
            for (int level = 1; level <= shipped; ++level) levels.push_back(level);
        for (int level : levels)
            if (level > shipped) throw std::runtime_error(fmt::format("--level {}: there are {} levels", level, shipped));

        ScratchFolder scratch;
        int run = 0;
        std::vector<std::string> traces;
        std::printf("| level | idle finger | held left | held right | random swipes, %d seeds | careful catcher |\n", seeds);
        std::printf("|---|---|---|---|---|---|\n");
        for (int level : levels) {
            std::vector<std::string> cells;
            const std::unique_ptr<bot::Player> fixed[] = {bot::MakeIdleFinger(), bot::MakeHeldFinger(-1),
                                                          bot::MakeHeldFinger(1)};
            for (const auto& player : fixed) {
                const bot::RunResult result = PlayOnce(scratch.Path(), run++, level - 1, *player, trace);
                cells.push_back(Describe(result));
                traces.push_back(fmt::format("level {}, {}:", level, player->Name()));
                traces.insert(traces.end(), result.trace.begin(), result.trace.end());
            }
            int won = 0, stalled = 0;
            std::map<int, int> lostAt;  // runs lost, by the 20 m of road they were lost on
            for (int seed = 1; seed <= seeds; ++seed) {
                const std::unique_ptr<bot::Player> player = bot::MakeRandomSwipes(static_cast<std::uint32_t>(seed));
                const bot::RunResult result = PlayOnce(scratch.Path(), run++, level - 1, *player);
                won += result.outcome == bot::Outcome::Won;
                stalled += result.outcome == bot::Outcome::Stalled;
                if (result.outcome == bot::Outcome::Lost) ++lostAt[static_cast<int>(result.distance / 20.0f) * 20];
            }
            std::string losses = fmt::format("level {}, random swipes lost at (m: runs):", level);
            for (const auto& [metres, runs] : lostAt) losses += fmt::format(" {}: {}", metres, runs);
            traces.push_back(losses);
            cells.push_back(fmt::format("{:.0f}% won{}", 100.0 * won / seeds,
                                        stalled ? fmt::format(", {:.0f}% stalled", 100.0 * stalled / seeds) : ""));
            const std::unique_ptr<bot::Player> careful = bot::MakeCarefulCatcher();
            const bot::RunResult best = PlayOnce(scratch.Path(), run++, level - 1, *careful, trace);
            traces.push_back(fmt::format("level {}, {}:", level, careful->Name()));
            traces.insert(traces.end(), best.trace.begin(), best.trace.end());
            cells.push_back(fmt::format("{}, peak tilt {:.0f}, {} of {} items delivered, {} coins, {} stars", Describe(best),
                                        best.peakTilt, best.delivered, best.items, best.coins, best.stars));
            std::printf("| %d |", level);
            for (const std::string& cell : cells) std::printf(" %s |", cell.c_str());
            std::printf("\n");
            std::fflush(stdout);
        }
        if (trace)
            for (const std::string& line : traces) std::printf("%s\n", line.c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "playtable: %s\n", error.what());
        return 1;
    }
    return errors > 0 ? 1 : 0;
}
