// playtable: plays every shipped level headless through the touch input with the bot and the
// reference players (an idle finger, a finger held at each edge of the band, seeded random swipes)
// and prints per level what each got: for the bot, won or lost, the time, the closest the tilt came to
// the fail bound, the items each pan caught and the stars; for the others won or lost, and for the
// random swipes the share of seeds that finished. `playtable --help` lists the flags.

#include <sys/wait.h>
#include <unistd.h>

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
#include "game/CommandLine.h"
#include "game/bot/PlayLevel.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/gameplay/ScaleController.h"
#include "quorvel/core/level/LevelManager.h"
#include "quorvel/core/registry/FrameworkTypes.h"

namespace {

// A fresh folder for the runs' preferences, removed with what is in it at the end.
class ScratchFolder {
public:
    // mkdtemp writes the name it chose over the six X's, so it needs a writable buffer, and the
    // pattern holds the real path afterwards.
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "playtable-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder from " + pattern);
        path_ = pattern;
    }
    // The error code overload reports a failed removal through its argument, so the destructor
    // does not throw over files it cannot delete.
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
    // Each run gets a numbered folder of its own, so preferences saved by one play cannot reach
    // the next.
    const std::filesystem::path folder = scratch / std::to_string(run);
    std::filesystem::create_directories(folder);
    bot::RunResult result;
    {
        // The inner block ends the game before the folder goes: its destructor shuts the app down
        // and closes the preferences, and only then is the folder removed.
        bot::HeadlessGame game(folder);
        game.Boot(level);
        bot::PlayLimits limits;
        limits.trace = trace;
        result = bot::PlayLevel(player, [&game] { game.RunFrames(1); }, limits);
    }
    std::filesystem::remove_all(folder);
    return result;
}

// The short form used in the cells, with whole seconds: a win after 41.6 s reads "won 42 s".
std::string Short(const bot::RunResult& result) {
    return fmt::format("{} {:.0f} s", bot::OutcomeName(result.outcome), result.seconds);
}

// The table's row for one level (1 is the first), with the trace lines asked for.
std::string PlayRow(int level, const std::string& name, int seeds, bool trace, std::vector<std::string>& traces) {
    ScratchFolder scratch;
    int run = 0;
    const std::unique_ptr<bot::Player> theBot = bot::MakeBot();
    // Levels count from 1 in the table and on the command line, but Boot takes them from 0, hence
    // the minus one.
    const bot::RunResult best = PlayOnce(scratch.Path(), run++, level - 1, *theBot, trace);
    traces.push_back(fmt::format("level {}, {}: {}", level, theBot->Name(), bot::Describe(best)));
    traces.insert(traces.end(), best.trace.begin(), best.trace.end());
    // The tilt cell is the room left at the worst moment: a peak 2.5 under kFailTilt prints 2.5,
    // and one beyond it prints a negative number. Deliveries and stars are shown for a win only;
    // another outcome gets dashes, so the row keeps its number of cells.
    std::vector<std::string> cells = {
        std::to_string(level), name, Short(best), fmt::format("{:.1f}", ScaleController::kFailTilt - best.peakTilt),
        fmt::format("{} / {}", best.caught[0], best.caught[1]),
        best.outcome == bot::Outcome::Won ? fmt::format("{} of {}", best.delivered, best.items) : "-",
        best.outcome == bot::Outcome::Won ? std::to_string(best.stars) : "-"};
    // The order must match the table's heading: idle finger, held left, held right.
    const std::unique_ptr<bot::Player> fixed[] = {bot::MakeIdleFinger(), bot::MakeHeldFinger(-1), bot::MakeHeldFinger(1)};
    for (const auto& player : fixed) {
        const bot::RunResult result = PlayOnce(scratch.Path(), run++, level - 1, *player, trace);
        cells.push_back(Short(result));
        traces.push_back(fmt::format("level {}, {}: {}", level, player->Name(), bot::Describe(result)));
        traces.insert(traces.end(), result.trace.begin(), result.trace.end());
    }
    int won = 0, stalled = 0;
    std::map<int, int> lostAt;  // runs lost, by the 20 m of road they were lost on
    // Seeds run from 1 up, the same ones for each level, so a larger --seeds adds players to those
    // of a smaller one instead of replacing them.
    for (int seed = 1; seed <= seeds; ++seed) {
        const std::unique_ptr<bot::Player> player = bot::MakeRandomSwipes(static_cast<std::uint32_t>(seed));
        const bot::RunResult result = PlayOnce(scratch.Path(), run++, level - 1, *player);
        won += result.outcome == bot::Outcome::Won;
        stalled += result.outcome == bot::Outcome::Stalled;
        // The division is cut to a whole number and scaled back: a run lost at 47.3 m gives 2, so
        // it counts under 40, the stretch from 40 up to 60 m. The map keeps the stretches in road
        // order for printing.
        if (result.outcome == bot::Outcome::Lost) ++lostAt[static_cast<int>(result.distance / 20.0f) * 20];
    }
    if (seeds > 0) {
        std::string losses = fmt::format("level {}, random swipes lost at (m: runs):", level);
        for (const auto& [metres, runs] : lostAt) losses += fmt::format(" {}: {}", metres, runs);
        traces.push_back(losses);
        // The shares are of all seeds: 37 wins and 4 stalls in 100 runs print "37%, 4% stalled".
        // Runs that were lost or ran out of time show only as what is missing from 100. With no
        // seeds the branch below writes a dash, which also avoids dividing by zero.
        cells.push_back(fmt::format("{:.0f}%{}", 100.0 * won / seeds,
                                    stalled ? fmt::format(", {:.0f}% stalled", 100.0 * stalled / seeds) : ""));
    } else {
        cells.push_back("-");
    }
    std::string row = "|";
    for (const std::string& cell : cells) row += " " + cell + " |";
    return row;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App cli("Plays every shipped level headless with the bot and the reference players and prints what each got.",
                 "playtable");
    int seeds = 100;
    int jobs = 1;
    std::vector<int> levels;
    std::string assets;
    cli.add_option("--seeds", seeds, "How many seeded random-swipe players per level (default 100; 0 plays none)")
        ->check(CLI::Range(0, 100000));
    cli.add_option("--level", levels, "Play only this level (1 is the first); may be given more than once")
        ->check(CLI::Range(1, 1000));
    cli.add_option("--jobs", jobs, "Play this many levels at once, each in a process of its own (default 1)")
        ->check(CLI::Range(1, 64));
    cli.add_option("--assets", assets, "The assets folder (default: as the runner finds it)");
    bool trace = false;
    cli.add_flag("--trace", trace,
                 "Print, under the table, each catch and loss of the bot's, idle and held players' runs, and where "
                 "the random swipes lost");
    // CLI11 also throws for --help; cli.exit prints the help or the message and returns the status
    // that fits.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return cli.exit(error);
    }

    command_line::ToolErrors errors("playtable");

    try {
        engine::UseAssetRoot(assets);
        Quorvel::RegisterFrameworkTypes();
        RegisterGameplayTypes();
        std::vector<std::string> names;
        {
            // This app lives just long enough to read the scene names, which are kept as strings.
            // It is shut down before the first fork, and each child then makes its own apps.
            engine::App app;
            const auto* flow = engine::Resources::Load<Quorvel::Managers::LevelManager>("data/LevelManager.asset");
            if (flow)
                for (const auto& scene : flow->scenes) names.push_back(engine::AssetName(scene.ScenePath()));
            app.Shutdown();
        }
        const int shipped = static_cast<int>(names.size());
        if (levels.empty())
            for (int level = 1; level <= shipped; ++level) levels.push_back(level);
        // The option's own range is only a rough bound; the real limit is known once the list is
        // loaded. Checking here, before the heading is printed, means a wrong number gives a
        // message and no half-made table.
        for (int level : levels)
            if (level > shipped) throw std::runtime_error(fmt::format("--level {}: there are {} levels", level, shipped));

        std::printf("| level | scene | bot | closest tilt to the bound | caught per pan | delivered | stars | idle "
                    "finger | held left | held right | random swipes, %d seeds, won |\n",
                    seeds);
        std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
        std::fflush(stdout);
        // Each level in a child process that writes its row and trace to a pipe; rows print in order.
        struct Child {
            pid_t pid;
            int pipe;
        };
        std::vector<std::string> traces;
        std::vector<Child> children;
        // Collects one child: the pipe is read to its end before waitpid, because a pipe holds a
        // limited amount. A child with a long trace would block in write, and waiting for it first
        // would never end.
        const auto finish = [&](const Child& child) {
            std::string out;
            char buffer[4096];
            for (ssize_t got; (got = read(child.pipe, buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(got));
            close(child.pipe);
            int status = 0;
            waitpid(child.pid, &status, 0);
            // The child counts errors in its own memory, so the exit status is how the parent
            // learns of them. A child killed by a signal counts as failed too.
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) errors.Add();
            // The first line is the table row, and what follows it is the trace, which is set
            // aside until the table is complete.
            const std::size_t end = out.find('\n');
            std::printf("%s\n", out.substr(0, end).c_str());
            std::fflush(stdout);
            if (end != std::string::npos) traces.push_back(out.substr(end + 1));
        };
        for (std::size_t i = 0; i < levels.size(); ++i) {
            // With all places taken, the oldest child is awaited, not the first to finish, so that
            // rows come out in the order asked for. With two jobs and levels 1, 2 and 3, level 3
            // starts once level 1 is done, even if level 2 ended earlier.
            if (static_cast<int>(children.size()) >= jobs) {
                finish(children.front());
                children.erase(children.begin());
            }
            int ends[2];
            if (pipe(ends) != 0) throw std::runtime_error("cannot make a pipe for a level's process");
            // Text still buffered at the fork would be copied into the child, where a later flush
            // could print it a second time.
            std::fflush(nullptr);
            const pid_t pid = fork();
            if (pid < 0) throw std::runtime_error("cannot start a process for a level");
            if (pid == 0) {
                close(ends[0]);
                int status = 0;
                std::string out;
                // Exceptions are turned into a "failed" row here; otherwise they would reach the
                // outer handler, and the child would leave main without sending the parent a row.
                try {
                    std::vector<std::string> lines;
                    const int level = levels[i];
                    out = PlayRow(level, names[static_cast<std::size_t>(level - 1)], seeds, trace, lines) + "\n";
                    if (trace)
                        for (const std::string& line : lines) out += line + "\n";
                } catch (const std::exception& error) {
                    out = fmt::format("| {} | failed: {} |\n", levels[i], error.what());
                    status = 1;
                }
                if (errors.Count() > 0) status = 1;
                // A write to a pipe may take only part of the data, so the loop goes on from the
                // first byte not yet sent.
                for (std::size_t sent = 0; sent < out.size();) {
                    const ssize_t wrote = write(ends[1], out.data() + sent, out.size() - sent);
                    if (wrote <= 0) break;
                    sent += static_cast<std::size_t>(wrote);
                }
                close(ends[1]);
                // _Exit ends the child without running exit handlers or static destructors
                // inherited from the parent. PlayRow's scratch folder is already removed, since
                // its destructor ran when PlayRow returned or threw.
                std::_Exit(status);
            }
            // The parent must drop its copy of the write end: read in finish reports the end only
            // when no process holds one open, and later children would inherit it as well.
            close(ends[1]);
            children.push_back({pid, ends[0]});
        }
        for (const Child& child : children) finish(child);
        if (trace)
            for (const std::string& lines : traces) std::printf("%s", lines.c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "playtable: %s\n", error.what());
        return 1;
    }
    return errors.Count() > 0 ? 1 : 0;
}
