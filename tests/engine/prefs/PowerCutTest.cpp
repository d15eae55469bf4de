// The preferences store through a power cut at every write of a level's saves. The store's files live
// on a disk simulated under SQLite, which keeps, for each file, what its last sync made durable and the
// writes since then that may still sit in the disk's cache. A cut at a write leaves each file as its
// last sync did with the writes after it dropped, or with them kept up to that write and the write
// itself torn, or with some kept and some not, as a disk that writes its cache back in its own order
// leaves them; the store must open each time, set nothing aside, and hold the last synced state (with
// writes kept, a state no older than that, and one it really went through).

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "prefs/TempFolder.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The simulated disk: the files as SQLite sees them now, and the journal of every write, truncation,
// sync and deletion in the order they came. A deletion reaches storage at once: only writes wait.
struct Disk {
    struct Op {
        enum Kind { Write, Truncate, Sync, Delete } kind;
        std::string file;
        sqlite3_int64 offset = 0;  // Write: where; Truncate: the new size
        Bytes bytes;               // Write
    };
    std::map<std::string, Bytes> files;
    std::vector<Op> journal;
    // The write-ahead log's index is memory shared between connections: a power cut takes it.
    std::map<std::string, std::vector<std::unique_ptr<char[]>>> shared;

    static void Apply(Bytes& file, const Op& op, std::size_t keep) {
        if (op.kind == Op::Delete) {
            file.clear();
        } else if (op.kind == Op::Truncate) {
            file.resize(static_cast<std::size_t>(op.offset));
        } else if (op.kind == Op::Write) {
            const auto at = static_cast<std::size_t>(op.offset);
            if (file.size() < at + keep) file.resize(at + keep);
            std::copy_n(op.bytes.begin(), keep, file.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }

    // The files as a power cut at journal entry `cut` (a write) leaves them. Each keeps the ops up to its
    // last sync before the cut; of those after, up to the cut, it keeps those `kept` says (given each
    // one's place in the journal), the write at the cut torn to its first half.
    std::map<std::string, Bytes> AfterPowerCut(std::size_t cut, const std::function<bool(std::size_t)>& kept) const {
        std::map<std::string, std::size_t> lastSync;
        for (std::size_t i = 0; i < cut; ++i)
            if (journal[i].kind == Op::Sync) lastSync[journal[i].file] = i;
        std::map<std::string, Bytes> left;
        std::map<std::string, bool> gone;
        for (std::size_t i = 0; i <= cut; ++i) {
            const Op& op = journal[i];
            const auto synced = lastSync.find(op.file);
            const bool durable = op.kind == Op::Delete || (synced != lastSync.end() && i < synced->second);
            if (!durable && !kept(i)) continue;
            const std::size_t keep = i == cut ? op.bytes.size() / 2 : op.bytes.size();
            Apply(left[op.file], op, keep);
            gone[op.file] = op.kind == Op::Delete;
        }
        for (const auto& [name, deleted] : gone)
            if (deleted) left.erase(name);
        return left;
    }
};

Disk* theDisk = nullptr;

struct SimFile {
    sqlite3_file base;
    std::string name;
};

std::string NameOf(sqlite3_file* file) { return reinterpret_cast<SimFile*>(file)->name; }

int Close(sqlite3_file* file) {
    reinterpret_cast<SimFile*>(file)->name.~basic_string();
    return SQLITE_OK;
}

int Read(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
    const Bytes& content = theDisk->files[NameOf(file)];
    const auto at = static_cast<std::size_t>(offset);
    const std::size_t available = at < content.size() ? std::min<std::size_t>(content.size() - at, amount) : 0;
    if (available) std::memcpy(out, content.data() + at, available);
    if (available == static_cast<std::size_t>(amount)) return SQLITE_OK;
    std::memset(static_cast<char*>(out) + available, 0, static_cast<std::size_t>(amount) - available);
    return SQLITE_IOERR_SHORT_READ;
}

int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    Disk::Op op{Disk::Op::Write, NameOf(file), offset,
                Bytes(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + amount)};
    Disk::Apply(theDisk->files[op.file], op, op.bytes.size());
    theDisk->journal.push_back(std::move(op));
    return SQLITE_OK;
}

int Truncate(sqlite3_file* file, sqlite3_int64 size) {
    Disk::Op op{Disk::Op::Truncate, NameOf(file), size, {}};
    Disk::Apply(theDisk->files[op.file], op, 0);
    theDisk->journal.push_back(std::move(op));
    return SQLITE_OK;
}

int Sync(sqlite3_file* file, int) {
    theDisk->journal.push_back({Disk::Op::Sync, NameOf(file), 0, {}});
    return SQLITE_OK;
}

int FileSize(sqlite3_file* file, sqlite3_int64* size) {
    *size = static_cast<sqlite3_int64>(theDisk->files[NameOf(file)].size());
    return SQLITE_OK;
}

int Lock(sqlite3_file*, int) { return SQLITE_OK; }
int CheckReservedLock(sqlite3_file*, int* out) {
    *out = 0;
    return SQLITE_OK;
}
int FileControl(sqlite3_file*, int, void*) { return SQLITE_NOTFOUND; }
int SectorSize(sqlite3_file*) { return 4096; }
// Nothing is promised: no write is atomic, none keeps its order without a sync.
int DeviceCharacteristics(sqlite3_file*) { return 0; }

int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
    auto& regions = theDisk->shared[NameOf(file)];
    if (static_cast<std::size_t>(region) >= regions.size()) {
        if (!extend) {
            *out = nullptr;
            return SQLITE_OK;
        }
        while (regions.size() <= static_cast<std::size_t>(region)) {
            regions.push_back(std::make_unique<char[]>(static_cast<std::size_t>(size)));
            std::memset(regions.back().get(), 0, static_cast<std::size_t>(size));
        }
    }
    *out = regions[static_cast<std::size_t>(region)].get();
    return SQLITE_OK;
}
int ShmLock(sqlite3_file*, int, int, int) { return SQLITE_OK; }
void ShmBarrier(sqlite3_file*) {}
int ShmUnmap(sqlite3_file* file, int deleteFlag) {
    if (deleteFlag) theDisk->shared.erase(NameOf(file));
    return SQLITE_OK;
}

const sqlite3_io_methods kMethods = {
    2,         &Close,       &Read,      &Write,     &Truncate,   &Sync, &FileSize, &Lock, &Lock, &CheckReservedLock,
    &FileControl, &SectorSize, &DeviceCharacteristics, &ShmMap, &ShmLock, &ShmBarrier, &ShmUnmap, nullptr, nullptr};

sqlite3_vfs* realVfs = nullptr;

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* sim = reinterpret_cast<SimFile*>(file);
    sim->base.pMethods = nullptr;
    new (&sim->name) std::string(name ? name : "");
    // A file left without methods is not closed by SQLite: what it holds goes here.
    const bool exists = theDisk->files.count(sim->name) > 0;
    if (!exists && !(flags & SQLITE_OPEN_CREATE)) {
        sim->name.~basic_string();
        return SQLITE_CANTOPEN;
    }
    theDisk->files[sim->name];
    sim->base.pMethods = &kMethods;
    if (outFlags) *outFlags = flags;
    return SQLITE_OK;
}
int Delete(sqlite3_vfs*, const char* name, int) {
    theDisk->files.erase(name);
    theDisk->journal.push_back({Disk::Op::Delete, name, 0, {}});
    return SQLITE_OK;
}
int Access(sqlite3_vfs*, const char* name, int, int* out) {
    *out = theDisk->files.count(name) ? 1 : 0;
    return SQLITE_OK;
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    sqlite3_snprintf(size, out, "%s", name);
    return SQLITE_OK;
}
int Randomness(sqlite3_vfs*, int size, char* out) { return realVfs->xRandomness(realVfs, size, out); }
int Sleep(sqlite3_vfs*, int microseconds) { return microseconds; }
int CurrentTime(sqlite3_vfs*, double* now) { return realVfs->xCurrentTime(realVfs, now); }
int LastError(sqlite3_vfs*, int, char*) { return 0; }

// Makes the simulated disk SQLite's default for as long as it lives.
class SimulatedDisk {
public:
    SimulatedDisk() {
        realVfs = sqlite3_vfs_find(nullptr);
        vfs_.iVersion = 1;
        vfs_.szOsFile = sizeof(SimFile);
        vfs_.mxPathname = 512;
        vfs_.zName = "power-cut";
        vfs_.xOpen = &Open;
        vfs_.xDelete = &Delete;
        vfs_.xAccess = &Access;
        vfs_.xFullPathname = &FullPathname;
        vfs_.xRandomness = &Randomness;
        vfs_.xSleep = &Sleep;
        vfs_.xCurrentTime = &CurrentTime;
        vfs_.xGetLastError = &LastError;
        theDisk = &disk;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~SimulatedDisk() {
        sqlite3_vfs_unregister(&vfs_);
        theDisk = nullptr;
    }
    SimulatedDisk(const SimulatedDisk&) = delete;
    SimulatedDisk& operator=(const SimulatedDisk&) = delete;

    Disk disk;

private:
    sqlite3_vfs vfs_{};
};

// What the store holds, as "key" → "int 3" or "text {...}", for the keys a level's saves use.
using State = std::map<std::string, std::string>;

State Read(const engine::PrefsStore& store, const std::vector<std::string>& keys) {
    State state;
    for (const std::string& key : keys) {
        if (!store.HasKey(key)) continue;
        const std::string text = store.GetString(key, "\x01");
        state[key] = text != "\x01" ? "text " + text : "int " + std::to_string(store.GetInt(key));
    }
    return state;
}

std::string Describe(const State& state) {
    std::string text;
    for (const auto& [key, value] : state) text += key + "=" + value + " ";
    return text;
}

TEST(PowerCut, TheStoreOpensToItsLastSyncedStateAfterACutAtEveryWriteOfALevelsSaves) {
    testing_support::TempFolder folder;
    const std::string file = (folder / "prefs.db").string();
    const std::vector<std::string> keys = {"Level", "LevelList", "Currency0", "Currency1", "MusicState"};
    SimulatedDisk simulated;
    Disk& disk = simulated.disk;

    // The journal entry each state was reached at, and which states a sync made durable.
    struct Step {
        std::size_t end;  // journal entries once the step returned
        State state;
        bool sync;
    };
    std::vector<Step> steps;
    std::size_t levelStart = 0;
    {
        engine::PrefsStore store(file);
        const auto step = [&](const std::function<void()>& save, bool sync) {
            save();
            steps.push_back({disk.journal.size(), Read(store, keys), sync});
        };
        // The level before has been won and the game has moved on: what it saved is on storage.
        step([&] {
            store.SetInt("Level", 4);
            store.SetString("LevelList", R"({"levels":[2,1]})");
            store.SetInt("Currency0", 10);
            store.Sync();
        }, true);
        levelStart = disk.journal.size();
        // The level: its counter reset when it loads, rewards while it is played, the win, the order of the
        // next pass, the sync as the next level loads, a setting switched, the sync as the app is paused.
        step([&] { store.SetInt("Currency1", 0); }, false);
        for (const int coins : {12, 15, 19}) step([&] { store.SetInt("Currency0", coins); }, false);
        step([&] { store.SetInt("Level", 5); }, false);
        step([&] { store.SetString("LevelList", R"({"levels":[1,2]})"); }, false);
        step([&] { store.Sync(); }, true);
        step([&] { store.SetInt("Currency1", 0); }, false);
        step([&] { store.SetInt("MusicState", 0); }, false);
        step([&] { store.Sync(); }, true);
    }

    engine::LogCapture log;
    int cuts = 0;
    for (std::size_t cut = levelStart; cut < steps.back().end; ++cut) {
        if (disk.journal[cut].kind != Disk::Op::Write) continue;
        // The steps that had returned before the cut, and the last of them that a sync made durable.
        std::size_t returned = 0, synced = 0;
        for (std::size_t i = 0; i < steps.size(); ++i)
            if (steps[i].end <= cut) {
                returned = i;
                if (steps[i].sync) synced = i;
            }
        // A cut inside a sync may come after the log it syncs has reached storage.
        const std::size_t inProgress = returned + 1;
        // Unsynced writes all dropped, all kept, and kept by chance (the same chances on every run).
        std::vector<std::pair<std::string, std::function<bool(std::size_t)>>> fates = {
            {"unsynced writes dropped", [](std::size_t) { return false; }},
            {"unsynced writes kept", [](std::size_t) { return true; }}};
        for (std::uint32_t seed = 1; seed <= 4; ++seed)
            fates.emplace_back("unsynced writes kept by chance " + std::to_string(seed), [seed](std::size_t i) {
                return ((i + 1) * 2654435761u ^ seed * 40503u) % 7 < 3;
            });
        for (const auto& [fate, kept] : fates) {
            SCOPED_TRACE("cut at journal entry " + std::to_string(cut) + ", " + fate);
            ++cuts;
            Disk after;
            after.files = disk.AfterPowerCut(cut, kept);
            Disk* before = theDisk;
            theDisk = &after;
            State state;
            try {
                engine::PrefsStore reopened(file);
                state = Read(reopened, keys);
            } catch (const engine::PrefsError& error) {
                ADD_FAILURE() << "the store did not open: " << error.what();
            }
            theDisk = before;
            EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "unusable")) << "the store was set aside";
            std::vector<std::size_t> allowed = {synced};
            if (inProgress < steps.size() && steps[inProgress].sync) allowed.push_back(inProgress);
            // A write kept after the last sync may carry a whole later commit.
            if (fate != "unsynced writes dropped")
                for (std::size_t i = synced; i <= returned; ++i) allowed.push_back(i);
            const bool known = std::any_of(allowed.begin(), allowed.end(),
                                           [&](std::size_t i) { return steps[i].state == state; });
            EXPECT_TRUE(known) << "opened as " << Describe(state) << "; last synced " << Describe(steps[synced].state);
            log.Clear();
        }
    }
    EXPECT_GT(cuts, 20) << "the level's saves wrote too little to cut anywhere";
}

} // namespace
