// Cost of one preferences set (durable on return: a WAL commit with a full sync) and of one get,
// next to the same upsert with syncing off, which shows what the durability costs.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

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

void BM_PrefsSetInt(benchmark::State& state) {
    BenchFolder folder;
    engine::PrefsStore store(folder.File());
    int value = 0;
    for (auto _ : state) store.SetInt("Level", ++value);
    state.SetLabel("baseline:BM_SqliteUpsertWithoutSync");
}
BENCHMARK(BM_PrefsSetInt)->Unit(benchmark::kMicrosecond);

void BM_PrefsSetString(benchmark::State& state) {
    BenchFolder folder;
    engine::PrefsStore store(folder.File());
    // Two lists in turn: SQLite writes nothing for a value equal to the stored one, which would hide the cost.
    const std::string lists[2] = {LevelList(100), LevelList(99)};
    int turn = 0;
    for (auto _ : state) store.SetString("LevelList", lists[turn ^= 1]);
    state.SetLabel("baseline:BM_SqliteUpsertWithoutSync");
}
BENCHMARK(BM_PrefsSetString)->Unit(benchmark::kMicrosecond);

void BM_PrefsGetInt(benchmark::State& state) {
    BenchFolder folder;
    engine::PrefsStore store(folder.File());
    for (int i = 0; i < 100; ++i) store.SetInt("Currency" + std::to_string(i), i);
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("Currency42"));
}
BENCHMARK(BM_PrefsGetInt);

void BM_SqliteUpsertWithoutSync(benchmark::State& state) {
    BenchFolder folder;
    sqlite3* db = nullptr;
    sqlite3_open(folder.File().c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode = WAL; PRAGMA synchronous = OFF;"
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO prefs(key, kind, value) VALUES(?1, 1, ?2)"
                       " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                       -1, &upsert, nullptr);
    int value = 0;
    for (auto _ : state) {
        sqlite3_bind_text(upsert, 1, "Level", 5, SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, ++value);
        if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_reset(upsert);
    }
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}
BENCHMARK(BM_SqliteUpsertWithoutSync)->Unit(benchmark::kMicrosecond);

} // namespace
