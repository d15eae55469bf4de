/*
 * Runs the preference store on files in temporary folders. Values must come back by type, keys are
 * taken literally, unusable files are moved aside for a fresh store, and files that are locked or
 * closed to the user raise PrefsError and stay where they are. Put and ExpectHolds turn a variant
 * into the call for its type, SetAsideFiles finds what a store moved away, and LogCapture shows
 * whether it warned. Several tests open the file a second time to judge what reached the disk. The
 * last ones cover the default path and the static Prefs functions.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "prefs/TempFolder.h"

using engine::LogLevel;
using engine::PrefsError;
using engine::PrefsStore;
using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WriteFile;

namespace {

using Value = std::variant<int, float, std::string>;

struct Stored {
    std::string key;
    Value value;
};

// The alternative held by the variant picks the setter, so an entry is stored under exactly the
// type it was written with in the table.
void Put(PrefsStore& store, const Stored& entry) {
    if (const int* i = std::get_if<int>(&entry.value)) store.SetInt(entry.key, *i);
    else if (const float* f = std::get_if<float>(&entry.value)) store.SetFloat(entry.key, *f);
    else store.SetString(entry.key, std::get<std::string>(entry.value));
}

// The fallbacks -7 and "default" do not occur among the entries, so a read that fell back cannot
// pass for the stored value. HasKey is checked apart from the reads, since they do not tell an
// absent key from one of another type.
void ExpectHolds(const PrefsStore& store, const Stored& entry) {
    SCOPED_TRACE("key '" + entry.key + "'");
    EXPECT_TRUE(store.HasKey(entry.key));
    if (const int* i = std::get_if<int>(&entry.value)) {
        EXPECT_EQ(store.GetInt(entry.key, -7), *i);
    } else if (const float* f = std::get_if<float>(&entry.value)) {
        const float read = store.GetFloat(entry.key, -7.0f);
        // NaN is unequal to itself, so a plain comparison would fail even when the value came back
        // intact.
        if (std::isnan(*f)) EXPECT_TRUE(std::isnan(read)) << read;
        else EXPECT_EQ(read, *f);
    } else {
        EXPECT_EQ(store.GetString(entry.key, "default"), std::get<std::string>(entry.value));
    }
}

// Lists the stores moved aside directly in the folder, one path for each. The -wal and -shm files
// that SQLite keeps beside a database may move along with it and are left out, so that the size of
// the result is the number of stores moved.
std::vector<std::filesystem::path> SetAsideFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename();
        if (name.find(".corrupt-") != std::string::npos && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos)
            found.push_back(entry.path());
    }
    return found;
}

class PrefsStoreTest : public testing::Test {
protected:
    // Declared before the file path, which is built from it: members are initialized in this
    // order. Nothing exists at that path until a test puts something there.
    TempFolder folder;
    std::filesystem::path file = folder / "prefs.db";
};

TEST_F(PrefsStoreTest, EveryTypeRoundTripsAndSurvivesReopening) {
    // Both ends of each numeric range, and strings that are easily cut or altered. The length 3 is
    // given because a string built from the literal alone would end at the nul, and the unicode
    // literal is split so that the e is not read as part of the hex escape. SQLite turns a bound
    // NaN into NULL, so that entry is one the store cannot leave to SQLite's real type unaided.
    const std::vector<Stored> entries = {
        {"Level", 0},
        {"int max", std::numeric_limits<int>::max()},
        {"int min", std::numeric_limits<int>::min()},
        {"negative", -42},
        {"float", 0.1f},
        {"float tiny", std::numeric_limits<float>::denorm_min()},
        {"float max", std::numeric_limits<float>::max()},
        {"float inf", std::numeric_limits<float>::infinity()},
        {"float -inf", -std::numeric_limits<float>::infinity()},
        {"float nan", std::numeric_limits<float>::quiet_NaN()},
        {"LevelList", std::string(R"({"levels":[3,1,2]})")},
        {"empty string", std::string()},
        {"unicode", std::string("Gr\xc3\xbc\xc3\x9f" "e \xe2\x9c\x93")},
        {"embedded nul", std::string("a\0b", 3)},
        {"long", std::string(100000, 'x')},
    };
    {
        // The inner scope closes this store before the file is opened again, so the second round
        // of checks reads from disk.
        PrefsStore store(file);
        for (const Stored& entry : entries) Put(store, entry);
        for (const Stored& entry : entries) ExpectHolds(store, entry);
    }
    PrefsStore reopened(file);
    for (const Stored& entry : entries) ExpectHolds(reopened, entry);
}

TEST_F(PrefsStoreTest, AbsentKeysAndKeysOfAnotherTypeReadAsTheDefault) {
    PrefsStore store(file);
    EXPECT_FALSE(store.HasKey("Level"));
    EXPECT_EQ(store.GetInt("Level"), 0);
    EXPECT_EQ(store.GetInt("Level", 5), 5);
    EXPECT_EQ(store.GetFloat("Level"), 0.0f);
    EXPECT_EQ(store.GetFloat("Level", 2.5f), 2.5f);
    EXPECT_EQ(store.GetString("Level"), "");
    EXPECT_EQ(store.GetString("Level", "none"), "none");

    // All three values amount to 3, so any conversion between types would show up as a 3 where the
    // default is expected.
    store.SetInt("int", 3);
    store.SetFloat("float", 3.0f);
    store.SetString("string", "3");
    EXPECT_EQ(store.GetFloat("int", -1.0f), -1.0f);
    EXPECT_EQ(store.GetString("int", "d"), "d");
    EXPECT_EQ(store.GetInt("float", -1), -1);
    EXPECT_EQ(store.GetString("float"), "");
    EXPECT_EQ(store.GetInt("string", -1), -1);  // stored text is never parsed as a number
    EXPECT_EQ(store.GetFloat("string"), 0.0f);
    // Reading a key as the wrong type neither removes nor changes it.
    EXPECT_TRUE(store.HasKey("int") && store.HasKey("float") && store.HasKey("string"));

    store.SetString("int", "now text");  // a set replaces the value whatever type it had
    EXPECT_EQ(store.GetInt("int", -1), -1);
    EXPECT_EQ(store.GetString("int"), "now text");
}

TEST_F(PrefsStoreTest, KeysAndValuesThatLookLikeSqlAreStoredLiterally) {
    // Several keys differ only under exact comparison: Level and level by case, Level% and Level_
    // by characters that are wildcards in a LIKE pattern, and ?1 looks like a parameter. The last
    // key is 12 bytes long with a nul after the fifth, and would fall together with Level if it
    // were cut there.
    const std::vector<std::string> keys = {
        "'; DROP TABLE prefs; --",
        "Robert'); DELETE FROM prefs WHERE ('1'='1",
        "\"quoted\" key",
        "Level%",
        "Level_",
        "level",
        "Level",
        "?1",
        "",
        std::string("Level\0hidden", 12),
    };
    {
        PrefsStore store(file);
        // Each value ends in its index, so a key that overwrote another is seen by the wrong
        // number.
        for (std::size_t i = 0; i < keys.size(); ++i) store.SetString(keys[i], keys[i] + " -> " + std::to_string(i));
        store.SetString("payload", "x'); DROP TABLE prefs; --");
    }
    PrefsStore store(file);
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(store.GetString(keys[i]), keys[i] + " -> " + std::to_string(i)) << "key " << i;
    EXPECT_EQ(store.GetString("payload"), "x'); DROP TABLE prefs; --");
    // Neither key was set, but the first would match as a pattern and the second if case were
    // ignored.
    EXPECT_FALSE(store.HasKey("Level%%"));
    EXPECT_FALSE(store.HasKey("LEVEL"));
}

// Makes a valid SQLite file that holds a table of its own and none of the store's, so it opens
// without error and can be told apart only by its schema.
void WriteForeignDatabase(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

// A store whose header is intact but whose table page is overwritten.
void WriteDamagedStore(const std::filesystem::path& file) {
    {
        // The store has to be closed before its bytes are read and overwritten, or it could still
        // write to the file.
        PrefsStore store(file);
        for (int i = 0; i < 50; ++i) store.SetInt("key " + std::to_string(i), i);
    }
    std::string bytes = ReadFile(file);
    // Bytes 4096 to 8191 are the second page at SQLite's default page size. The check keeps the
    // loop inside the string and makes sure there is such a page to damage.
    ASSERT_GE(bytes.size(), 8192u);
    for (std::size_t i = 4096; i < 8192; ++i) bytes[i] = static_cast<char>(0xA5);
    WriteFile(file, bytes);
}

TEST_F(PrefsStoreTest, AnUnusableFileIsMovedAsideWithAWarningAndAFreshStoreIsUsed) {
    struct Case {
        const char* what;
        // Puts the unusable file or folder at the given path before the store is opened.
        void (*make)(const std::filesystem::path& file);
        const char* reason;
    };
    const Case cases[] = {
        {"text, not a database",
         [](const std::filesystem::path& f) {
             WriteFile(f, "this is not a database, only text that happens to be here");
             WriteFile(f.string() + "-wal", "stale journal");
         },
         "not a database"},
        {"another program's database", WriteForeignDatabase, "another schema"},
        {"a damaged table page", WriteDamagedStore, ""},
        {"a folder in the way", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); },
         "not a database file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder for each case, so the count of files moved aside is not mixed with those of the
        // case before.
        TempFolder dir;
        const std::filesystem::path path = dir / "prefs.db";
        c.make(path);
        // A bystander in the same folder: only the store's own files may be moved.
        WriteFile(dir / "keep.txt", "other data");
        const bool wasFolder = std::filesystem::is_directory(path);
        // Taken before the store opens the path, to compare with the moved file later. A folder
        // has no bytes to read, so for that case only its kind is compared.
        const std::string original = wasFolder ? std::string() : ReadFile(path);

        engine::LogCapture log;
        {
            PrefsStore store(path);
            // The damaged store did hold this key, so its absence shows that the new store starts
            // out without the old contents.
            EXPECT_FALSE(store.HasKey("key 1"));
            store.SetInt("Level", 4);
            EXPECT_EQ(store.GetInt("Level"), 4);
        }
        ASSERT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
        const std::string warning = log.Texts(LogLevel::Warning)[0];
        EXPECT_THAT(warning, testing::HasSubstr(path.string()));
        EXPECT_THAT(warning, testing::HasSubstr(c.reason));

        const auto moved = SetAsideFiles(dir.Path());
        ASSERT_EQ(moved.size(), 1u);
        // The one warning names both the path that was asked for and the place the old file went,
        // so a user can find it again.
        EXPECT_THAT(warning, testing::HasSubstr(moved[0].string()));
        EXPECT_EQ(std::filesystem::is_directory(moved[0]), wasFolder);
        if (!wasFolder) {
            // Compared inside EXPECT_TRUE so that a failure does not print whole binary files.
            EXPECT_TRUE(ReadFile(moved[0]) == original) << "the moved file was changed";
        }
        EXPECT_EQ(ReadFile(dir / "keep.txt"), "other data");
        // The first store is closed by now, so this read shows that the replacement is a lasting
        // file at the usual path.
        EXPECT_EQ(PrefsStore(path).GetInt("Level"), 4);
    }
}

TEST_F(PrefsStoreTest, AStaleJournalMovesAsideWithItsFileAndIsNotReplayedIntoTheFreshStore) {
    WriteFile(file, "garbage");
    WriteFile(file.string() + "-wal", "stale journal");
    engine::LogCapture log;
    PrefsStore store(file);
    const auto moved = SetAsideFiles(folder.Path());
    ASSERT_EQ(moved.size(), 1u);
    // The journal takes the new name of its database plus -wal, which keeps the pair together.
    // SQLite looks for a journal by that name, so one left behind would lie beside the fresh file.
    EXPECT_EQ(ReadFile(moved[0].string() + "-wal"), "stale journal");
    store.SetInt("Level", 1);
    EXPECT_EQ(store.GetInt("Level"), 1);
}

TEST_F(PrefsStoreTest, AnEmptyFileOrAMissingFolderGivesAFreshStoreWithoutWarning) {
    WriteFile(file, "");
    // None of the three folders exists yet, so opening the store has to make the whole chain.
    const std::filesystem::path nested = folder / "a/b/c/prefs.db";
    engine::LogCapture log;
    PrefsStore empty(file);
    PrefsStore created(nested);
    empty.SetInt("Level", 1);
    created.SetInt("Level", 2);
    EXPECT_EQ(empty.GetInt("Level"), 1);
    EXPECT_EQ(created.GetInt("Level"), 2);
    EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());
    EXPECT_TRUE(SetAsideFiles(folder.Path()).empty());
}

TEST_F(PrefsStoreTest, AFileLockedByAnotherProgramIsReportedAndLeftInPlace) {
    { PrefsStore(file).SetInt("Level", 9); }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // In WAL mode BEGIN EXCLUSIVE alone still lets others read, so the exclusive locking mode is
    // set first to shut them out too. The insert is never committed.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; "
                                  "INSERT INTO prefs VALUES('held', 1, 1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    engine::LogCapture log;
    EXPECT_THROW({ PrefsStore blocked(file); }, PrefsError);
    // Drops the uncommitted row and, with the close, the lock, without which the read at the end
    // would be blocked as well.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_TRUE(SetAsideFiles(folder.Path()).empty());
    // The value from before is still there: a file that is merely busy must not be handled like a
    // damaged one.
    EXPECT_EQ(PrefsStore(file).GetInt("Level"), 9);
}

// Acts as a user other than root while it lives, when the tests run as root: root opens any file
// whatever its mode.
class NotRoot {
public:
#ifdef __EMSCRIPTEN__
    // The browser's file system has one user, and it keeps to the files' modes.
    NotRoot() : wasRoot_(false) {}
#else
    // Only the effective user changes. The real user stays root, which is what allows the
    // destructor to switch back. Failures are added without ending the test, since the fatal
    // assertions cannot be used in a constructor.
    NotRoot() : wasRoot_(geteuid() == 0) {
        if (wasRoot_ && seteuid(65534) != 0) ADD_FAILURE() << "cannot act as another user";
    }
#endif
    ~NotRoot() {
        if (wasRoot_ && seteuid(0) != 0) ADD_FAILURE() << "cannot act as root again";
    }
    // A copy would switch back to root at its own end while the first object was still in use.
    NotRoot(const NotRoot&) = delete;
    NotRoot& operator=(const NotRoot&) = delete;

private:
    bool wasRoot_;
};

TEST_F(PrefsStoreTest, AHealthyFileThisUserMayNotOpenIsReportedAndLeftInPlace) {
    { PrefsStore(file).SetInt("Level", 6); }
    // Read while the file can still be opened, as the measure for the comparison at the end.
    const std::string healthy = ReadFile(file);
    // Anyone may move files in the folder: only the file's own mode keeps it closed.
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::all);
    std::filesystem::permissions(file, std::filesystem::perms::none);
    {
        // Declared first in the block, so it outlives the store and the log, and ends before the
        // file's mode is set back.
        NotRoot user;
        engine::LogCapture log;
        try {
            PrefsStore store(file);
            ADD_FAILURE() << "expected PrefsError";
        } catch (const PrefsError& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr(file.string()));
            EXPECT_THAT(error.what(), testing::HasSubstr("Permission denied"));
        }
        // A warning goes with moving a file aside, and here nothing may be moved: the error is the
        // only report.
        EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());
    }
    EXPECT_TRUE(SetAsideFiles(folder.Path()).empty());
    // The owner's access has to return before the test itself can read the file again.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_TRUE(ReadFile(file) == healthy);
    EXPECT_EQ(PrefsStore(file).GetInt("Level"), 6);
}

TEST_F(PrefsStoreTest, AFolderThatCannotBeMadeIsReported) {
    WriteFile(folder / "plain", "a file where a folder should be");
    try {
        // The parent of this path is a plain file, so no folder can be made there. The message
        // must carry the full path that was asked for, not just the part that failed.
        PrefsStore store(folder / "plain" / "prefs.db");
        FAIL() << "expected PrefsError";
    } catch (const PrefsError& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr((folder / "plain" / "prefs.db").string()));
    }
}

// Remembers a variable of the process when built and puts it back when destroyed, so that a
// changed environment does not reach later tests, even if an assertion ends this one early.
class EnvironmentVariable {
public:
    explicit EnvironmentVariable(const char* name) : name_(name) {
        if (const char* value = std::getenv(name)) saved_ = value;
    }
    ~EnvironmentVariable() {
        if (saved_) setenv(name_, saved_->c_str(), 1);
        else unsetenv(name_);
    }
    // Null removes the variable, which is not the same as setting it to an empty text.
    void Set(const char* value) {
        if (value) setenv(name_, value, 1);
        else unsetenv(name_);
    }

private:
    // The pointer is kept, not the text, so the name must outlive the object; the tests pass
    // literals.
    const char* name_;
    // Without a value when the variable was not set at the start, in which case the destructor
    // removes it again.
    std::optional<std::string> saved_;
};

TEST(PrefsDefaultPath, FollowsTheUserDataFolder) {
    // Both guards are built before the first change, so each saves the value from outside the
    // test.
    EnvironmentVariable dataHome("XDG_DATA_HOME");
    EnvironmentVariable home("HOME");
    home.Set("/home/player");
    struct Case {
        const char* dataHome;
        const char* expected;
    };
    const Case cases[] = {
        {"/data/xdg", "/data/xdg/BalanceRunner/prefs.db"},
        {nullptr, "/home/player/.local/share/BalanceRunner/prefs.db"},
        {"", "/home/player/.local/share/BalanceRunner/prefs.db"},
        {"relative/not/allowed", "/home/player/.local/share/BalanceRunner/prefs.db"},
    };
    for (const Case& c : cases) {
        dataHome.Set(c.dataHome);
        // The variable changes between calls in one process, so the path must be worked out anew
        // from the environment each time. An absolute XDG_DATA_HOME is used as it is; a relative
        // or missing one gives way to .local/share under HOME.
        EXPECT_EQ(PrefsStore::DefaultPath(engine::Prefs::kAppFolder), c.expected)
            << "XDG_DATA_HOME=" << (c.dataHome ? c.dataHome : "(unset)");
    }
}

TEST(PrefsFacade, ReadsAndWritesTheStoreItWasPointedAt) {
    TempFolder first;
    TempFolder second;
    // Prefs holds one store for the whole process, and this call replaces it. The calls that
    // follow name no store and go to the one chosen last.
    engine::Prefs::UseFolder(first.Path());
    engine::Prefs::SetInt("Level", 3);
    engine::Prefs::SetFloat("Volume", 0.5f);
    engine::Prefs::SetString("LevelList", R"({"levels":[0,1]})");
    EXPECT_TRUE(engine::Prefs::HasKey("Level"));
    EXPECT_EQ(engine::Prefs::GetInt("Level"), 3);
    EXPECT_EQ(engine::Prefs::GetFloat("Volume"), 0.5f);
    EXPECT_EQ(engine::Prefs::GetString("LevelList"), R"({"levels":[0,1]})");
    EXPECT_EQ(engine::Prefs::Store().Path(), first / "prefs.db");

    WriteFile(second / "blocker", "");
    // The blocker is a file, so it cannot serve as the folder of a store. The new store has to
    // open before the old one is given up.
    EXPECT_THROW(engine::Prefs::UseFolder(second / "blocker"), PrefsError);
    EXPECT_EQ(engine::Prefs::GetInt("Level"), 3);  // the store in use stays when another cannot be opened

    engine::Prefs::UseFolder(second.Path());
    EXPECT_FALSE(engine::Prefs::HasKey("Level"));
    // Lets go of the shared store before the temporary folders end with this test.
    engine::Prefs::Close();
    // Read straight from the first folder: the value was in its file, and moving on to the second
    // folder did not disturb it.
    EXPECT_EQ(PrefsStore(first / "prefs.db").GetInt("Level"), 3);
}

} // namespace
