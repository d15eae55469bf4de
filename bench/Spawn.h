#pragma once
// Runs a program of ours as a child, its output thrown away, and waits for it: the benchmarks that
// measure the game's own executable as a player starts it.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace bench {

struct ChildRun {
    bool succeeded = false;  // started, and exited with status 0
    rusage usage{};          // the child's: ru_maxrss is its peak resident set in KiB
};

inline ChildRun RunChild(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    ChildRun run;
    if (spawned != 0) return run;
    int status = 0;
    run.succeeded = wait4(child, &status, 0, &run.usage) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

} // namespace bench
