#include "engine/prefs/PrefsStore.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Marks the file as ours in the database header, so another program's database is never taken for
// a store; the version lets a later schema tell an older file apart.
constexpr int kApplicationId = 0x50524546;
constexpr int kSchemaVersion = 1;
// Long enough to wait out another process's commit, short enough not to freeze a frame for long.
constexpr int kBusyTimeoutMs = 500;
// About 16 MB of log with the default 4 KB pages; a game syncs long before, at every level end.
constexpr int kLogPagesBeforeCheckpoint = 4096;

enum Kind : int { kInt = 1, kFloat = 2, kString = 3 };

std::string CreateSchemaSql() {
    return fmt::format(
        "BEGIN IMMEDIATE;"
        "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL,"
        " kind INTEGER NOT NULL CHECK(kind IN (1, 2, 3)), value) WITHOUT ROWID;"
        "PRAGMA application_id = {};"
        "PRAGMA user_version = {};"
        "COMMIT;",
        kApplicationId, kSchemaVersion);
}

// Why a file could not serve as the store, and whether setting it aside and starting afresh helps.
class OpenFailure : public std::runtime_error {
public:
    OpenFailure(std::string reason, bool setAside) : std::runtime_error(std::move(reason)), setAside(setAside) {}
    bool setAside;
};

// Errors that mean the file itself is unusable, as opposed to busy, read-only, not ours to open or on
// a failing disk.
bool MeansUnusableFile(int code) {
    switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT: return true;
    default: return false;
    }
}

OpenFailure Failure(sqlite3* db, int code, std::string_view doing) {
    return OpenFailure(fmt::format("{}: {}", doing, db ? sqlite3_errmsg(db) : sqlite3_errstr(code)),
                       MeansUnusableFile(code));
}

// Binds text by pointer and length; an empty view may carry no pointer, which SQLite would read as NULL.
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    return sqlite3_bind_text(statement, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                             SQLITE_STATIC);
}

// Leaves a cached statement ready for its next use, whichever way the current one ends.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* statement_;
};

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path out = file;
    out += std::string(suffix);
    return out;
}

// Renames the file, and the journal files SQLite keeps beside it, to "<file>.corrupt-<stamp>" so that a
// stale journal can never be replayed into the fresh store. Returns the new name of the file.
std::filesystem::path SetAside(const std::filesystem::path& file) {
    const std::string stamp = ".corrupt-" + Timestamp();
    std::filesystem::path target = WithSuffix(file, stamp);
    std::error_code error;
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(target, error)); ++n)
        target = WithSuffix(file, fmt::format("{}-{}", stamp, n));
    std::filesystem::rename(file, target, error);
    if (error)
        throw PrefsError(fmt::format("preferences file {} is unusable and could not be moved aside: {}", file.string(),
                                     error.message()));
    for (const char* journal : {"-wal", "-shm", "-journal"}) {
        const std::filesystem::path sidecar = WithSuffix(file, journal);
        if (!std::filesystem::exists(std::filesystem::symlink_status(sidecar, error))) continue;
        std::filesystem::rename(sidecar, WithSuffix(target, journal), error);
        if (error)
            throw PrefsError(fmt::format("preferences journal {} could not be moved aside: {}", sidecar.string(),
                                         error.message()));
    }
    return target;
}

} // namespace

struct detail::PrefsConnection {
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* upsert = nullptr;

    PrefsConnection() = default;
    PrefsConnection(const PrefsConnection&) = delete;
    PrefsConnection& operator=(const PrefsConnection&) = delete;
    ~PrefsConnection() {
        sqlite3_finalize(select);
        sqlite3_finalize(has);
        sqlite3_finalize(upsert);
        sqlite3_close_v2(db);
    }

    void Exec(const char* sql, std::string_view doing) const {
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) throw Failure(db, rc, doing);
    }

    // The first column of the first row as text, or "" when there is no row.
    std::string QueryText(const char* sql, std::string_view doing) const {
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        if (rc != SQLITE_OK) throw Failure(db, rc, doing);
        rc = sqlite3_step(statement);
        std::string text;
        if (rc == SQLITE_ROW) {
            const unsigned char* value = sqlite3_column_text(statement, 0);
            if (value) text.assign(reinterpret_cast<const char*>(value), sqlite3_column_bytes(statement, 0));
        }
        sqlite3_finalize(statement);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw Failure(db, rc, doing);
        return text;
    }

    sqlite3_stmt* Prepare(const char* sql) const {
        sqlite3_stmt* statement = nullptr;
        const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
        if (rc != SQLITE_OK) {
            // Our header with a table that does not fit is a schema we do not know, so set it aside too.
            OpenFailure failure = Failure(db, rc, "preparing its statements");
            failure.setAside = failure.setAside || (rc & 0xff) == SQLITE_ERROR;
            throw failure;
        }
        return statement;
    }
};

namespace {

// True for a non-empty regular file that does not start as every SQLite database does. Such a file is
// set aside before SQLite sees it, because SQLite would otherwise take over and then delete a
// journal lying beside it. An empty file is not foreign: it may be a store whose data is all still
// in its journal.
// A file this user may not open (its owner or mode) proves nothing about its content: it is reported
// and left in place.
bool IsForeignFile(const std::filesystem::path& file) {
    static constexpr char kMagic[] = "SQLite format 3";  // 16 bytes with its terminating zero
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (!std::filesystem::exists(status)) return false;
    if (!std::filesystem::is_regular_file(status)) return true;
    if (std::filesystem::file_size(file, error) == 0 || error) return false;
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) throw OpenFailure(fmt::format("it cannot be read: {}", std::strerror(errno)), false);
    char header[sizeof kMagic] = {};
    const std::size_t read = std::fread(header, 1, sizeof header, in);
    std::fclose(in);
    return read != sizeof header || std::memcmp(header, kMagic, sizeof kMagic) != 0;
}

std::unique_ptr<detail::PrefsConnection> Connect(const std::filesystem::path& file) {
    if (IsForeignFile(file)) throw OpenFailure("it is not a database file", true);
    auto connection = std::make_unique<detail::PrefsConnection>();
    const int rc = sqlite3_open_v2(file.c_str(), &connection->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) throw Failure(connection->db, rc, "opening it");
    sqlite3_busy_timeout(connection->db, kBusyTimeoutMs);
    // Nothing but reads until the file is known to be a store, so a file set aside keeps what it held.
    const std::string check = connection->QueryText("PRAGMA quick_check", "reading it");
    if (check != "ok") throw OpenFailure("failed its integrity check: " + check, true);
    const bool fresh = connection->QueryText("SELECT count(*) FROM sqlite_master", "reading its schema") == "0";
    if (!fresh) {
        const std::string id = connection->QueryText("PRAGMA application_id", "reading its header");
        const std::string version = connection->QueryText("PRAGMA user_version", "reading its header");
        if (id != std::to_string(kApplicationId) || version != std::to_string(kSchemaVersion))
            throw OpenFailure(fmt::format("it holds another schema (application id {}, version {})", id, version),
                              true);
    }
    // Each set is its own transaction, appended to the write-ahead log: once written there it survives
    // a killed process. NORMAL leaves syncing the log to the checkpoints, which Sync and closing run,
    // so a set does not wait for storage; a log cut short by a power cut is rolled back to its last
    // whole commit, never read as a corrupt store. Only a session that sets a great deal and never
    // syncs meets a checkpoint inside a set, once its log has grown to kLogPagesBeforeCheckpoint.
    connection->Exec("PRAGMA journal_mode = WAL", "configuring it");
    connection->Exec("PRAGMA synchronous = NORMAL", "configuring it");
    // The store is this process's alone while it is open: holding the file's lock spares every set
    // taking and dropping it (another process opening it meets a busy store, as it would mid-write).
    connection->Exec("PRAGMA locking_mode = EXCLUSIVE", "configuring it");
    connection->Exec(fmt::format("PRAGMA wal_autocheckpoint = {}", kLogPagesBeforeCheckpoint).c_str(),
                     "configuring it");
    if (fresh) connection->Exec(CreateSchemaSql().c_str(), "creating its table");
    connection->select = connection->Prepare("SELECT kind, value FROM prefs WHERE key = ?1");
    connection->has = connection->Prepare("SELECT 1 FROM prefs WHERE key = ?1");
    // A plain replace: an upsert's DO UPDATE makes and drops a temporary table on every run.
    connection->upsert = connection->Prepare("INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)");
    return connection;
}

// Runs the look-up of `key` and hands its row to `read` when the stored kind is `kind`.
template <class T, class Read>
T Lookup(const detail::PrefsConnection& connection, const std::filesystem::path& path, std::string_view key, int kind,
         T defaultValue, Read read) {
    sqlite3_stmt* statement = connection.select;
    StatementUse use(statement);
    BindText(statement, 1, key);
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) return defaultValue;
    if (rc != SQLITE_ROW)
        throw PrefsError(fmt::format("preferences file {}: cannot read '{}': {}", path.string(), key,
                                     sqlite3_errmsg(connection.db)));
    if (sqlite3_column_int(statement, 0) != kind) return defaultValue;
    return read(statement, defaultValue);
}

template <class Bind>
void Store(const detail::PrefsConnection& connection, const std::filesystem::path& path, std::string_view key, int kind,
           Bind bind) {
    sqlite3_stmt* statement = connection.upsert;
    StatementUse use(statement);
    BindText(statement, 1, key);
    sqlite3_bind_int(statement, 2, kind);
    bind(statement);
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE)
        throw PrefsError(fmt::format("preferences file {}: cannot store '{}': {}", path.string(), key,
                                     sqlite3_errmsg(connection.db)));
}

} // namespace

PrefsStore::PrefsStore(std::filesystem::path file) : path_(std::move(file)) {
    std::error_code error;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), error);
    if (error)
        throw PrefsError(fmt::format("cannot create the folder of preferences file {}: {}", path_.string(),
                                     error.message()));
    try {
        db_ = Connect(path_);
        return;
    } catch (const OpenFailure& failure) {
        if (!failure.setAside || !std::filesystem::exists(std::filesystem::symlink_status(path_, error)))
            throw PrefsError(fmt::format("cannot open preferences file {}: {}", path_.string(), failure.what()));
        const std::filesystem::path moved = SetAside(path_);
        Log::Warning(fmt::format("preferences file {} is unusable ({}); moved it to {} and started a fresh store",
                                 path_.string(), failure.what(), moved.string()));
    }
    try {
        db_ = Connect(path_);
    } catch (const OpenFailure& failure) {
        throw PrefsError(
            fmt::format("cannot create a fresh preferences file {}: {}", path_.string(), failure.what()));
    }
}

PrefsStore::~PrefsStore() = default;

bool PrefsStore::HasKey(std::string_view key) const {
    sqlite3_stmt* statement = db_->has;
    StatementUse use(statement);
    BindText(statement, 1, key);
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw PrefsError(
            fmt::format("preferences file {}: cannot read '{}': {}", path_.string(), key, sqlite3_errmsg(db_->db)));
    return rc == SQLITE_ROW;
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
    return Lookup(*db_, path_, key, kInt, defaultValue, [](sqlite3_stmt* statement, int fallback) {
        const sqlite3_int64 value = sqlite3_column_int64(statement, 1);
        const bool fits = value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
        return fits ? static_cast<int>(value) : fallback;
    });
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
    return Lookup(*db_, path_, key, kFloat, defaultValue, [](sqlite3_stmt* statement, float) {
        // SQLite stores a NaN as NULL; a float row holding NULL can only have come from one.
        if (sqlite3_column_type(statement, 1) == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
        return static_cast<float>(sqlite3_column_double(statement, 1));
    });
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    return Lookup(*db_, path_, key, kString, std::string(defaultValue), [](sqlite3_stmt* statement, std::string) {
        const unsigned char* text = sqlite3_column_text(statement, 1);
        return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(statement, 1))
                    : std::string();
    });
}

void PrefsStore::SetInt(std::string_view key, int value) {
    unsynced_ = true;
    Store(*db_, path_, key, kInt, [value](sqlite3_stmt* statement) { sqlite3_bind_int(statement, 3, value); });
}

void PrefsStore::SetFloat(std::string_view key, float value) {
    unsynced_ = true;
    Store(*db_, path_, key, kFloat, [value](sqlite3_stmt* statement) { sqlite3_bind_double(statement, 3, value); });
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    unsynced_ = true;
    Store(*db_, path_, key, kString, [value](sqlite3_stmt* statement) { BindText(statement, 3, value); });
}

void PrefsStore::Sync() {
    if (!unsynced_) return;
    // A checkpoint syncs the log, copies it into the file, syncs that and empties the log; it copies
    // everything, as this connection is the store's only reader and writer. The first write to an
    // emptied log syncs the log's new header, so one is made here, rewriting the schema version as it
    // stands, rather than leaving that wait to the next set.
    int logFrames = 0, copied = 0;
    int rc = sqlite3_wal_checkpoint_v2(db_->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &copied);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db_->db, fmt::format("PRAGMA user_version = {}", kSchemaVersion).c_str(), nullptr, nullptr,
                          nullptr);
    if (rc != SQLITE_OK)
        throw PrefsError(fmt::format("preferences file {}: cannot sync it to storage: {}", path_.string(),
                                     sqlite3_errmsg(db_->db)));
    unsynced_ = false;
}

std::filesystem::path PrefsStore::DefaultPath(std::string_view appFolder) {
    std::filesystem::path base;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome && std::filesystem::path(dataHome).is_absolute()) {
        base = dataHome;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* user = getpwuid(getuid());
            home = user ? user->pw_dir : nullptr;
        }
        if (!home || !*home)
            throw PrefsError("no folder for preferences: XDG_DATA_HOME and HOME are unset and the user has no home");
        base = std::filesystem::path(home) / ".local" / "share";
    }
    return base / std::string(appFolder) / std::string(kFileName);
}

} // namespace engine
