// A writer process killed at random moments loses no set that had returned.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "prefs/TempFolder.h"

using engine::PrefsStore;
using testing_support::TempFolder;

namespace {

std::string KeyOf(std::int32_t i) { return "key " + std::to_string(i) + " 'quoted'"; }
std::string TextOf(std::int32_t i) { return "value " + std::to_string(i) + "'); DROP TABLE prefs; --"; }
float FloatOf(std::int32_t i) { return static_cast<float>(i) * 0.25f + 0.1f; }

// Sets key after key, cycling through the three types, and reports each index on `report` once the
// set has returned. Runs until killed; never returns.
[[noreturn]] void Writer(const std::filesystem::path& file, std::int32_t first, int report) {
    try {
        PrefsStore store(file);
        for (std::int32_t i = first;; ++i) {
            switch (i % 3) {
            case 0: store.SetInt(KeyOf(i), i); break;
            case 1: store.SetFloat(KeyOf(i), FloatOf(i)); break;
            default: store.SetString(KeyOf(i), TextOf(i)); break;
            }
            if (write(report, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
        }
    } catch (...) {
        _exit(2);
    }
}

bool ReadIndex(int fd, std::int32_t& index) {
    std::size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(&index);
    while (got < sizeof index) {
        const ssize_t n = read(fd, bytes + got, sizeof index - got);
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

TEST(PrefsCrash, EverySetThatReturnedBeforeAKillIsReadBack) {
    TempFolder folder;
    const std::filesystem::path file = folder / "prefs.db";
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> setsBeforeKill(0, 40);
    std::uniform_int_distribution<int> extraMicroseconds(0, 3000);
    engine::LogCapture log;

    std::vector<std::int32_t> completed;
    std::int32_t next = 0;
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            Writer(file, next, pipeEnds[1]);
        }
        close(pipeEnds[1]);

        const int target = setsBeforeKill(random);
        std::int32_t index = 0;
        for (int seen = 0; seen < target && ReadIndex(pipeEnds[0], index); ++seen) completed.push_back(index);
        std::this_thread::sleep_for(std::chrono::microseconds(extraMicroseconds(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with status " << WEXITSTATUS(status);
        // Reports written before the kill are still in the pipe; each stands for a set that returned.
        while (ReadIndex(pipeEnds[0], index)) completed.push_back(index);
        close(pipeEnds[0]);
        // The set in flight at the kill may or may not have landed; the next round starts past it.
        next = (completed.empty() ? next : completed.back() + 1) + 1;
    }

    ASSERT_GT(completed.size(), 100u) << "too few sets completed to show anything";
    PrefsStore store(file);
    for (const std::int32_t i : completed) {
        const std::string key = KeyOf(i);
        ASSERT_TRUE(store.HasKey(key)) << "set " << i << " returned but is gone";
        switch (i % 3) {
        case 0: EXPECT_EQ(store.GetInt(key, -1), i); break;
        case 1: EXPECT_EQ(store.GetFloat(key, -1.0f), FloatOf(i)); break;
        default: EXPECT_EQ(store.GetString(key), TextOf(i)); break;
        }
    }
    EXPECT_TRUE(log.Texts(engine::LogLevel::Warning).empty()) << "a killed writer left a file taken for corrupt";
}

} // namespace
