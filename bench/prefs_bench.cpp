// Cost of one preferences set (safe from a killed process on return: a WAL commit, synced to storage
// later) and of one get, next to the same statement on a bare SQLite file with syncing off; and of the sync that brings the sets
// to storage when a level ends, when the app is paused and when it quits.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/prefs/PrefsStore.h"

namespace {

// A fresh folder on the temp directory's disk, removed afterwards.
class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "prefs-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::filesystem::path File() const { return path_ / "prefs.db"; }

private:
    std::filesystem::path path_;
};

std::string LevelList(int count) {
    std::string text = R"({"levels":[)";
    for (int i = 0; i < count; ++i) {
        if (i) text += ',';
        text += std::to_string((i * 7) % count);
    }
    return text + "]}";
}

// A game syncs at every level end. So does the benchmark: an iteration is a level's worth of sets,
// timed, and then the sync, untimed, so that the log stays the size a game sees. The figure is per set.
constexpr int kSetsPerLevel = 100;
// Levels per run: the syncs take milliseconds each, so the count is fixed rather than found by time.
constexpr int kLevels = 40;

template <class Set>
void SetsBetweenSyncs(benchmark::State& state, engine::PrefsStore& store, Set set) {
    int n = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kSetsPerLevel; ++i) set(n++);
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(spent.count() / kSetsPerLevel);
        store.Sync();
    }
    state.SetLabel("baseline:BM_SqliteReplaceWithoutSync");
}

void BM_PrefsSetInt(benchmark::State& state) {
    BenchFolder folder;
    engine::PrefsStore store(folder.File());
    SetsBetweenSyncs(state, store, [&](int n) { store.SetInt("Level", n + 1); });
}
BENCHMARK(BM_PrefsSetInt)->UseManualTime()->Iterations(kLevels)->Unit(benchmark::kMicrosecond);

void BM_PrefsSetString(benchmark::State& state) {
    BenchFolder folder;
    engine::PrefsStore store(folder.File());
    // Two lists in turn: SQLite writes nothing for a value equal to the stored one, which would hide the cost.
    const std::string lists[2] = {LevelList(100), LevelList(99)};
    SetsBetweenSyncs(state, store, [&](int n) { store.SetString("LevelList", lists[n & 1]); });
}
BENCHMARK(BM_PrefsSetString)->UseManualTime()->Iterations(kLevels)->Unit(benchmark::kMicrosecond);

// A level's worth of sets and then the sync, which alone is timed.
void BM_PrefsSyncAfterALevel(benchmark::State& state) {
    BenchFolder folder;
    engine::PrefsStore store(folder.File());
    int value = 0;
    for (auto _ : state) {
        for (int i = 0; i < kSetsPerLevel; ++i) store.SetInt("Currency" + std::to_string(i % 10), ++value);
        const auto start = std::chrono::steady_clock::now();
        store.Sync();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_PrefsSyncAfterALevel)->UseManualTime()->Iterations(kLevels)->Unit(benchmark::kMicrosecond);

void BM_PrefsGetInt(benchmark::State& state) {
    BenchFolder folder;
    engine::PrefsStore store(folder.File());
    for (int i = 0; i < 100; ++i) store.SetInt("Currency" + std::to_string(i), i);
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("Currency42"));
}
BENCHMARK(BM_PrefsGetInt);

void BM_SqliteReplaceWithoutSync(benchmark::State& state) {
    BenchFolder folder;
    sqlite3* db = nullptr;
    sqlite3_open(folder.File().c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode = WAL; PRAGMA synchronous = OFF;"
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* replace = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, 1, ?2)", -1, &replace, nullptr);
    int value = 0;
    for (auto _ : state) {
        sqlite3_bind_text(replace, 1, "Level", 5, SQLITE_STATIC);
        sqlite3_bind_int(replace, 2, ++value);
        if (sqlite3_step(replace) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_reset(replace);
    }
    sqlite3_finalize(replace);
    sqlite3_close(db);
}
BENCHMARK(BM_SqliteReplaceWithoutSync)->Unit(benchmark::kMicrosecond);

} // namespace
