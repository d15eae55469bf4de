// levelshots: draws each level offscreen as a player sees it, for review and the README: the level a
// moment after its first press, and, for the first level, a fail (a finger that never moves lets the
// scale tip and its parts fall).
//
//   levelshots --out docs            # writes docs/level-1.png ... docs/level-20.png and docs/level-fail.png
//   levelshots --out docs --bot 20   # and docs/bot-20-6s.png, -12s, ...: the bot playing level 20
//
// --levels N draws the first N; there must be that many. --bot N draws the bot playing level N, a
// picture every --every seconds (6 by default) until its outcome, and one of the outcome.
//
// Preferences and analytics go to a fresh folder under the system's temporary one, so nothing of a
// player's progress is read or changed. Exits non-zero with a message on any error.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "engine/backends/OffscreenBackend.h"
#include "game/bot/LevelDriver.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/App.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "game/CommandLine.h"
#include "game/gameplay/GameplayTypes.h"
#include "quorvel/core/events/EventManager.h"
#include "quorvel/core/level/LevelManager.h"
#include "quorvel/core/registry/FrameworkTypes.h"
#include "quorvel/core/registry/MainManager.h"
#include "quorvel/services/analytics/AnalyticsSdk.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr const char* kLevelManager = "data/LevelManager.asset";

// Opens the offscreen surface and sets up a fresh install in `data` whose stored level is `level`.
void Prepare(engine::OffscreenBackend& backend, int level, const std::filesystem::path& data) {
    if (!backend.Open(kWidth, kHeight)) throw std::runtime_error("No offscreen GL: " + backend.Error());
    engine::Prefs::UseFolder(data);
    Quorvel::Sdk::AnalyticsSdk::UseFolder(data);
    engine::Prefs::SetInt("Level", level);
    Quorvel::RegisterFrameworkTypes();
    RegisterGameplayTypes();
}

// Plays level `level` (0-based) from a fresh install and takes a picture a second after the first
// press, then, when `failPicture` is set, one shortly after the fail.
void Shoot(int level, const std::filesystem::path& out, const std::filesystem::path& data, bool failPicture) {
    engine::App app;
    engine::OffscreenBackend backend(app);
    Prepare(backend, level, data);
    engine::SceneManager::LoadScene("ManagerScene", engine::LoadSceneMode::Single);
    backend.RunFrames(120);  // the level loads and the iris opens
    bool failed = false;
    Quorvel::Managers::MainManager::Instance()->EventManager()->Register(
        EventTypes::LevelFail,
        Quorvel::Managers::Events::EventHandler::Static("levelshots", [&failed](auto*) { failed = true; }), false);
    engine::InputSystem::Current().FingerDown(1, {kWidth / 2.0f, kHeight / 3.0f});
    backend.RunFrames(60);
    backend.Screenshot((out / fmt::format("level-{}.png", level + 1)).string());
    if (failPicture) {
        if (!backend.RunUntil([&failed] { return failed; }, 60 * 60))
            throw std::runtime_error(fmt::format("level {} was not lost by a finger that never moves", level + 1));
        backend.RunFrames(50);
        backend.Screenshot((out / "level-fail.png").string());
    }
    app.Shutdown();
    engine::Prefs::Close();
    Quorvel::Sdk::AnalyticsSdk::UseFolder({});
}

// The bot playing level `level` (0-based) from a fresh install: a picture every `every` seconds of
// its play and one as it ends.
void ShootTheBot(int level, double every, const std::filesystem::path& out, const std::filesystem::path& data) {
    engine::App app;
    engine::OffscreenBackend backend(app);
    Prepare(backend, level, data);
    {
        bot::PlayLimits limits;
        limits.afterWin = 1.5f;
        bot::LevelDriver driver(app, bot::MakeBot(), limits);
        engine::SceneManager::LoadScene("ManagerScene", engine::LoadSceneMode::Single);
        while (!driver.Playing() && backend.RunFrames(1) == 1) {
        }
        for (int shot = 1; !driver.Over(); ++shot) {
            const int frames = static_cast<int>(every * 60.0);
            if (backend.RunFrames(frames) < frames && !driver.Over()) break;
            const std::string name = driver.Over() ? fmt::format("bot-{}-end.png", level + 1)
                                                   : fmt::format("bot-{}-{:.0f}s.png", level + 1, every * shot);
            backend.Screenshot((out / name).string());
            fmt::print("{}\n", name);
        }
        fmt::print("level {}: {}\n", level + 1, bot::Describe(driver.Result()));
    }
    app.Shutdown();
    engine::Prefs::Close();
    Quorvel::Sdk::AnalyticsSdk::UseFolder({});
}

// How many levels the game has: the level list the level loader plays from.
int LevelCount() {
    engine::App app;
    Quorvel::RegisterFrameworkTypes();
    const auto& manager = *engine::Resources::Load<Quorvel::Managers::LevelManager>(kLevelManager);
    const bool templates = manager.LevelType() == Quorvel::Managers::LevelTypes::Template;
    return static_cast<int>(templates ? manager.levelTemplates.size() : manager.scenes.size());
}

} // namespace

int main(int argc, char** argv) {
    CLI::App cli("Draws each level offscreen, and a fail, as PNG pictures.", "levelshots");
    std::string out;
    int levels = 0;
    cli.add_option("--out", out, "folder to write the pictures into")->required()->check(CLI::ExistingDirectory);
    cli.add_option("--levels", levels, "how many levels, from the first (default: all of them)")
        ->check(command_line::WholeNumber(1, 1000));
    int botLevel = 0;
    double every = 6.0;
    cli.add_option("--bot", botLevel, "also draw the bot playing this level (1 is the first)")
        ->check(command_line::WholeNumber(1, 1000));
    cli.add_option("--every", every, "seconds between the pictures of the bot's play (default 6)")
        ->check(command_line::Number(0.5, 60));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return cli.exit(error);
    }
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "levelshots";
    try {
        const int count = LevelCount();
        if (levels > count)
            throw std::runtime_error(fmt::format("--levels {}: the game has {} level{} ({})", levels, count,
                                                 count == 1 ? "" : "s", kLevelManager));
        if (botLevel > count)
            throw std::runtime_error(fmt::format("--bot {}: the game has {} level{} ({})", botLevel, count,
                                                 count == 1 ? "" : "s", kLevelManager));
        if (levels == 0) levels = count;
        for (int level = 0; level < levels; ++level) {
            std::filesystem::remove_all(data);
            std::filesystem::create_directories(data);
            Shoot(level, out, data, level == 0);
        }
        if (botLevel > 0) {
            std::filesystem::remove_all(data);
            std::filesystem::create_directories(data);
            ShootTheBot(botLevel - 1, every, out, data);
        }
        std::filesystem::remove_all(data);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "levelshots: %s\n", error.what());
        return 1;
    }
    return 0;
}
