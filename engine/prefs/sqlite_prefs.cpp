#include "engine/prefs/sqlite_prefs.h"

#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>

namespace eng {
namespace {

namespace fs = std::filesystem;

constexpr const char* memory_path = ":memory:";
// Long enough to ride out another process's write, short enough not to freeze a frame for long.
constexpr int busy_timeout_ms = 1000;

enum Type : int { int_type = 0, float_type = 1, string_type = 2 };

std::string errmsg(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// First column of the first row of a one-off statement (pragmas), or nullopt on error.
std::optional<std::string> query_text(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return std::nullopt;
    std::optional<std::string> out;
    int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        out = text ? text : "";
    } else if (rc == SQLITE_DONE) {
        out = "";
    }
    sqlite3_finalize(statement);  // keeps the step's error on the handle for errmsg
    return out;
}

bool prepare_statement(sqlite3* db, const char* sql, sqlite3_stmt*& statement) {
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) == SQLITE_OK;
}

// A null pointer would bind SQL NULL rather than an empty string.
const char* text_data(std::string_view s) { return s.data() ? s.data() : ""; }

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

std::string aside_path(const std::string& path) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".corrupt-" + stamp;
    std::string candidate = base;
    for (int n = 1; exists(candidate); ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

// Moves a damaged store out of the way, keeping it for inspection. Returns the new name, or "" and error.
std::string move_aside(const std::string& path, std::string& error) {
    const std::string aside = aside_path(path);
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        error = ec.message();
        return "";
    }
    // Journals travel with their file: left behind, SQLite would replay them into the fresh store.
    for (const char* suffix : {"-wal", "-journal"}) {
        if (!exists(path + suffix)) continue;
        fs::rename(path + suffix, aside + suffix, ec);
        if (ec) fs::remove(path + suffix, ec);
    }
    fs::remove(path + "-shm", ec);  // only an index into the WAL, rebuilt on open
    return aside;
}

std::unique_ptr<Prefs> in_memory_store(const PrefsLog& log) {
    SqlitePrefs::OpenFailure failure;
    if (auto prefs = SqlitePrefs::open(memory_path, log, failure)) return prefs;
    return SqlitePrefs::cache_only(log);
}

std::string sanitise_product(const std::string& name) {
    std::string out = name.substr(0, 64);
    for (char& c : out) {
        bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '-';
        if (!safe) c = '_';
    }
    // "", "." and ".." would name the data folder itself or its parent.
    if (out.find_first_not_of('.') == std::string::npos) out.assign(std::max<std::size_t>(out.size(), 1), '_');
    return out;
}

fs::path data_home() {
    // The XDG rules say a relative XDG_DATA_HOME is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        if (const passwd* user = getpwuid(getuid())) home = user->pw_dir;
    }
    if (!home || !*home) return ".";
    return fs::path(home) / ".local" / "share";
}

}  // namespace

SqlitePrefs::SqlitePrefs(std::string path, PrefsLog log) : path_(std::move(path)), log_(std::move(log)) {
    if (!log_) log_ = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
}

SqlitePrefs::~SqlitePrefs() {
    for (sqlite3_stmt* statement : {upsert_, delete_one_, delete_every_, select_all_}) sqlite3_finalize(statement);
    sqlite3_close(db_);
}

std::unique_ptr<SqlitePrefs> SqlitePrefs::cache_only(PrefsLog log) {
    return std::unique_ptr<SqlitePrefs>(new SqlitePrefs(memory_path, std::move(log)));
}

std::unique_ptr<SqlitePrefs> SqlitePrefs::open(const std::string& path, PrefsLog log, OpenFailure& failure) {
    std::unique_ptr<SqlitePrefs> prefs(new SqlitePrefs(path, std::move(log)));
    sqlite3*& db = prefs->db_;
    auto fail = [&](const std::string& reason) {
        const int code = db ? sqlite3_errcode(db) : SQLITE_NOMEM;
        failure.locked = code == SQLITE_BUSY || code == SQLITE_LOCKED;
        failure.reason = (failure.locked ? "is held by another process" : reason) + ": " + errmsg(db);
        return nullptr;
    };

    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        return fail("cannot be opened");
    sqlite3_busy_timeout(db, busy_timeout_ms);

    if (path != memory_path) {
        std::optional<std::string> check = query_text(db, "PRAGMA quick_check(1)");
        if (!check) return fail("is not a readable database");
        if (*check != "ok") {
            failure.reason = "fails its integrity check: " + *check;
            return nullptr;
        }
        // WAL with synchronous=NORMAL: a commit is a write() of checksummed frames to the -wal file and
        // no fsync, so once a set_* returns the change sits in the OS page cache and outlives a killed
        // process, and a torn tail is discarded on the next open, so the file is never left corrupt.
        // Only a power cut or OS crash can drop the last few writes, which is fine for preferences and
        // spares the fsync per write that FULL would cost. Where WAL isn't available (no shared memory
        // on the file system) the rollback journal needs FULL to stay intact through a power cut.
        std::optional<std::string> mode = query_text(db, "PRAGMA journal_mode=WAL");
        if (!mode) return fail("cannot switch to WAL");
        if (!exec(db, *mode == "wal" ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL"))
            return fail("cannot set synchronous");
    }
    // No declared type on value: without column affinity SQLite keeps each value's own type (REAL stays
    // REAL, text that looks like a number stays text).
    if (!exec(db, "CREATE TABLE IF NOT EXISTS prefs("
                  "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID"))
        return fail("cannot create the prefs table");
    if (!prefs->prepare()) return fail("is not a preference store");

    int unreadable = 0;
    if (!prefs->load(prefs->cache_, unreadable)) return fail("cannot be read");
    if (unreadable > 0)
        prefs->log_("prefs: " + path + ": ignored " + std::to_string(unreadable) +
                    " entries of unknown type or out of range");
    return prefs;
}

bool SqlitePrefs::prepare() {
    return prepare_statement(db_, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", upsert_) &&
           prepare_statement(db_, "DELETE FROM prefs WHERE key = ?1", delete_one_) &&
           prepare_statement(db_, "DELETE FROM prefs", delete_every_) &&
           prepare_statement(db_, "SELECT key, type, value FROM prefs", select_all_);
}

bool SqlitePrefs::load(Cache& into, int& unreadable) const {
    int rc;
    while ((rc = sqlite3_step(select_all_)) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select_all_, 0));
        const int key_size = sqlite3_column_bytes(select_all_, 0);
        const int type = sqlite3_column_int(select_all_, 1);
        const int stored = sqlite3_column_type(select_all_, 2);
        std::optional<Value> value;
        if (type == int_type && stored == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(select_all_, 2);
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                value = static_cast<int>(v);
        } else if (type == float_type && stored == SQLITE_FLOAT) {
            double v = sqlite3_column_double(select_all_, 2);
            if (std::isinf(v) || std::abs(v) <= std::numeric_limits<float>::max()) value = static_cast<float>(v);
        } else if (type == float_type && stored == SQLITE_NULL) {
            value = std::numeric_limits<float>::quiet_NaN();  // SQLite binds NaN as NULL
        } else if (type == string_type && stored == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select_all_, 2));
            value = std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(select_all_, 2)));
        }
        if (key && value)
            into.insert_or_assign(std::string(key, static_cast<std::size_t>(key_size)), std::move(*value));
        else
            ++unreadable;
    }
    sqlite3_reset(select_all_);
    return rc == SQLITE_DONE;
}

template <class T>
const T* SqlitePrefs::find(std::string_view key) const {
    auto it = cache_.find(key);
    return it == cache_.end() ? nullptr : std::get_if<T>(&it->second);
}

int SqlitePrefs::get_int(std::string_view key, int fallback) const {
    const int* v = find<int>(key);
    return v ? *v : fallback;
}

float SqlitePrefs::get_float(std::string_view key, float fallback) const {
    const float* v = find<float>(key);
    return v ? *v : fallback;
}

std::string SqlitePrefs::get_string(std::string_view key, std::string_view fallback) const {
    const std::string* v = find<std::string>(key);
    return v ? *v : std::string(fallback);
}

bool SqlitePrefs::has_key(std::string_view key) const { return cache_.find(key) != cache_.end(); }

void SqlitePrefs::set_int(std::string_view key, int value) { store(key, value); }
void SqlitePrefs::set_float(std::string_view key, float value) { store(key, value); }
void SqlitePrefs::set_string(std::string_view key, std::string_view value) { store(key, std::string(value)); }

bool SqlitePrefs::run(sqlite3_stmt* statement) {
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    if (!done) last_error_ = sqlite3_errmsg(db_);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return done;
}

void SqlitePrefs::store(std::string_view key, Value value) {
    auto it = cache_.find(key);
    // Settings screens and per-frame code re-set unchanged values; skip the disk for those. Floats compare
    // by bits so -0.0 replaces 0.0 and a NaN is not rewritten forever.
    if (it != cache_.end() && it->second.index() == value.index()) {
        const float* a = std::get_if<float>(&it->second);
        const float* b = std::get_if<float>(&value);
        if (a ? std::memcmp(a, b, sizeof *a) == 0 : it->second == value) return;
    }
    if (db_) {
        sqlite3_bind_text64(upsert_, 1, text_data(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_bind_int(upsert_, 2, static_cast<int>(value.index()));
        if (const int* i = std::get_if<int>(&value)) sqlite3_bind_int(upsert_, 3, *i);
        if (const float* f = std::get_if<float>(&value)) sqlite3_bind_double(upsert_, 3, *f);  // exact widening
        if (const std::string* s = std::get_if<std::string>(&value))
            sqlite3_bind_text64(upsert_, 3, text_data(*s), s->size(), SQLITE_STATIC, SQLITE_UTF8);
        if (!run(upsert_)) return write_failed("save '" + std::string(key) + "'");
    }
    if (it != cache_.end())
        it->second = std::move(value);
    else
        cache_.emplace(std::string(key), std::move(value));
}

void SqlitePrefs::delete_key(std::string_view key) {
    if (db_) {
        sqlite3_bind_text64(delete_one_, 1, text_data(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (!run(delete_one_)) return write_failed("delete '" + std::string(key) + "'");
    }
    if (auto it = cache_.find(key); it != cache_.end()) cache_.erase(it);
}

void SqlitePrefs::delete_all() {
    if (db_ && !run(delete_every_)) return write_failed("delete all keys");
    cache_.clear();
}

// Each write is one autocommit statement, so SQLite has already rolled it back; still, re-read the table
// so the cache matches the file even if the failure was somewhere we did not expect.
void SqlitePrefs::write_failed(const std::string& action) {
    if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
    Cache on_disk;
    int unreadable = 0;
    const bool reread = load(on_disk, unreadable);
    if (reread) cache_.swap(on_disk);
    log_("prefs: " + path_ + ": could not " + action + ": " + last_error_ +
         (reread ? "; kept what is on disk" : "; kept the values from before"));
}

std::unique_ptr<Prefs> open_prefs(const std::string& path, std::function<void(const std::string&)> sink) {
    // One event, one line: SQLite's integrity report and keys may carry line breaks.
    PrefsLog log = [sink = std::move(sink)](const std::string& line) {
        std::string flat = line;
        for (char& c : flat)
            if (c == '\n' || c == '\r') c = ' ';
        if (sink)
            sink(flat);
        else
            std::fprintf(stderr, "%s\n", flat.c_str());
    };
    SqlitePrefs::OpenFailure failure;
    if (auto prefs = SqlitePrefs::open(path, log, failure)) return prefs;

    const std::string problem = "prefs: " + path + " " + failure.reason;
    const std::string fallback = "; keeping preferences in memory, changes this run will not be saved";
    std::error_code ec;
    // A locked file may be healthy and in use by another copy of the game, and there is nothing to
    // move aside when the path holds no file.
    if (failure.locked || path == memory_path || !fs::is_regular_file(path, ec)) {
        log(problem + fallback);
        return in_memory_store(log);
    }
    std::string error;
    const std::string aside = move_aside(path, error);
    if (aside.empty()) {
        log(problem + "; could not move it aside (" + error + ")" + fallback);
        return in_memory_store(log);
    }
    log(problem + "; moved it aside to " + aside + " and started a fresh store");
    SqlitePrefs::OpenFailure again;
    if (auto prefs = SqlitePrefs::open(path, log, again)) return prefs;
    log("prefs: fresh store " + path + " " + again.reason + fallback);
    return in_memory_store(log);
}

std::string default_prefs_path(const std::string& product_name) {
    const fs::path folder = data_home() / sanitise_product(product_name);
    // Created one level at a time with 0700, as the XDG rules ask; failures surface when the store opens.
    fs::path partial;
    for (const fs::path& part : folder) {
        partial /= part;
        ::mkdir(partial.c_str(), 0700);
    }
    return (folder / "prefs.sqlite").string();
}

}  // namespace eng
