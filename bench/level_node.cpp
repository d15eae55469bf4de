// The shipped levels played headless by GameBot.h, built for Node.js with the web page's flags
// (web/cmake/NodeBench.cmake): each level's game seconds per wall-clock second spent in the app's
// frames, and a frame's wall time, in the figure lines bench/run prints.

#include <cstdio>
#include <exception>
#include <string>

#include "GameBot.h"

int main() {
    engine::Log::SetConsoleEnabled(false);
    try {
        bench::GameBot bot;
        bot.Boot();
        const int levels = bench::GameBot::ShippedLevels();
        double wall = 0;
        int frames = 0;
        for (int level = 0; level < levels; ++level) {
            const bench::LevelResult result = bot.PlayLevel();
            wall += result.wallSeconds;
            frames += result.frames;
            std::printf("web_level%d_game_s_per_wall_s %.1f %s\n", level + 1,
                        result.frames * bench::GameBot::kFrame / result.wallSeconds, result.won ? "won" : "lost");
        }
        std::printf("web_levels_game_s_per_wall_s %.1f us_per_frame %.2f\n", frames * bench::GameBot::kFrame / wall,
                    wall / frames * 1e6);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "level_node_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
