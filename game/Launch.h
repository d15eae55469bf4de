#pragma once
// How the game's executables run (the runner and the scale demo): the same flags (`--frames`,
// `--screenshot`, `--offscreen`, `--assets`; `--help` lists them; the runner adds those of its
// levels, plays and replays), a window when there is a display,
// else offscreen for a picture or a short headless run, and an exit status that is 0 only when the run
// logged no error: a start-up that failed, a picture that could not be written or a flag that cannot
// be honoured all end it non-zero.

#include <functional>
#include <string>

struct LaunchInfo {
    std::string program;      // in --help and at the head of messages
    std::string description;  // the first line of --help
    std::string windowTitle;
    // The game's levels run: the flags that choose a level, let the bot play it, record a play and
    // replay one (`--level`, `--bot`, `--record`, `--replay`) are offered.
    bool playsLevels = false;
};

// Reads the command line, finds the assets folder, makes the app (60 frames a second, no vertical
// sync), calls `start` to register types and load what runs, and runs it. Returns the exit status.
int Launch(int argc, char** argv, const LaunchInfo& info, const std::function<void()>& start);
