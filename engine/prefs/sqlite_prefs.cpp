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
#include <tuple>
#include <variant>

namespace eng {
namespace {

namespace fs = std::filesystem;

constexpr const char* memory_path = ":memory:";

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

// Failures that may pass: the file is kept and the write tried again later.
bool may_pass(int code) {
    switch (code & 0xff) {
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_READONLY:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_CANTOPEN:
        case SQLITE_NOMEM:
        case SQLITE_PROTOCOL:
        case SQLITE_NOLFS:
        case SQLITE_CORRUPT:  // found while running: left for the integrity check at the next start
        case SQLITE_NOTADB:
            return true;
        default:
            return false;
    }
}

bool reports_damage(int code) { return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB; }

// Creates the folders leading to path one level at a time with 0700, as the XDG rules ask; failures
// surface when the store opens.
void make_folders(const fs::path& folder) {
    fs::path partial;
    for (const fs::path& part : folder) {
        partial /= part;
        ::mkdir(partial.c_str(), 0700);
    }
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

// Everything the store keeps, read back from one SELECT; rows of unknown type, out of range or over the
// size limits are counted in unreadable and left out.
bool read_rows(sqlite3_stmt* select, std::function<void(std::string, std::variant<int, float, std::string>)> put,
               int& unreadable) {
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        const auto key_size = static_cast<std::size_t>(sqlite3_column_bytes(select, 0));
        const int type = sqlite3_column_int(select, 1);
        const int stored = sqlite3_column_type(select, 2);
        std::optional<std::variant<int, float, std::string>> value;
        if (type == int_type && stored == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(select, 2);
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                value = static_cast<int>(v);
        } else if (type == float_type && stored == SQLITE_FLOAT) {
            double v = sqlite3_column_double(select, 2);
            if (std::isinf(v) || std::abs(v) <= std::numeric_limits<float>::max()) value = static_cast<float>(v);
        } else if (type == float_type && stored == SQLITE_NULL) {
            value = std::numeric_limits<float>::quiet_NaN();  // SQLite binds NaN as NULL
        } else if (type == string_type && stored == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
            const auto size = static_cast<std::size_t>(sqlite3_column_bytes(select, 2));
            if (size <= max_prefs_value_bytes) value = std::string(text, size);
        }
        if (key && key_size <= max_prefs_key_bytes && value)
            put(std::string(key, key_size), std::move(*value));
        else
            ++unreadable;
    }
    return rc == SQLITE_DONE;
}

std::string quoted_key(std::string_view key) {
    return "'" + std::string(key.substr(0, 64)) + (key.size() > 64 ? "...'" : "'");
}

}  // namespace

SqlitePrefs::SqlitePrefs(std::string path, PrefsLog log) : path_(std::move(path)), log_(std::move(log)) {
    if (!log_) log_ = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
}

SqlitePrefs::~SqlitePrefs() {
    // The log may already be gone (the engine's is destroyed before its store), and a held write that
    // fails again was reported when it was first held.
    log_ = [](const std::string&) {};
    if (keeps_file_ && !pending_.empty()) flush();
    disconnect();
}

std::unique_ptr<SqlitePrefs> SqlitePrefs::cache_only(PrefsLog log, std::string unsaved) {
    std::unique_ptr<SqlitePrefs> prefs(new SqlitePrefs(memory_path, std::move(log)));
    prefs->unsaved_ = std::move(unsaved);
    return prefs;
}

std::unique_ptr<SqlitePrefs> SqlitePrefs::open(const std::string& path, PrefsLog log, OpenFailure& failure) {
    std::unique_ptr<SqlitePrefs> prefs(new SqlitePrefs(path, std::move(log)));
    if (auto problem = prefs->connect(prefs->cache_, failure.reason)) {
        failure.problem = *problem;
        return nullptr;
    }
    prefs->keeps_file_ = path != memory_path;
    return prefs;
}

std::unique_ptr<SqlitePrefs> SqlitePrefs::waiting_for(const std::string& path, PrefsLog log, const std::string& why) {
    std::unique_ptr<SqlitePrefs> prefs(new SqlitePrefs(path, std::move(log)));
    prefs->keeps_file_ = true;
    prefs->last_try_ = std::chrono::steady_clock::now();
    // What the player has so far, if the file can at least be read; the changes of this run go on top
    // of what it holds once it can be written. In a read-only folder SQLite cannot make the files it
    // shares with other readers, so the last try reads the file as it stands (immutable).
    std::error_code ec;
    std::string uri = "file:";
    for (char c : fs::absolute(path, ec).string()) {
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    for (const std::string& name : {path, uri + "?immutable=1"}) {
        if (ec && name != path) break;
        sqlite3* db = nullptr;
        bool read_it = false;
        const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | (name == path ? 0 : SQLITE_OPEN_URI);
        if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) == SQLITE_OK) {
            std::optional<std::string> id = query_text(db, "PRAGMA application_id");
            sqlite3_stmt* select = nullptr;
            int unreadable = 0;
            Cache read;
            read_it = id && (*id == "0" || *id == std::to_string(prefs_application_id)) &&
                      sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &select, nullptr) == SQLITE_OK &&
                      read_rows(
                          select, [&](std::string k, Value v) { read.insert_or_assign(std::move(k), std::move(v)); },
                          unreadable);
            sqlite3_finalize(select);
            if (read_it) prefs->cache_.swap(read);
        }
        sqlite3_close(db);
        if (read_it) break;
    }
    prefs->unsaved_ = why;
    prefs->log_("prefs: " + path + " " + why + "; keeping changes in memory and trying again" +
                (prefs->cache_.empty() ? "" : " (read " + std::to_string(prefs->cache_.size()) + " keys from it)"));
    return prefs;
}

void SqlitePrefs::set_timing(std::chrono::milliseconds busy_wait, std::chrono::milliseconds retry_every) {
    busy_wait_ = busy_wait;
    retry_every_ = retry_every;
}

void SqlitePrefs::disconnect() {
    for (sqlite3_stmt*& statement : {std::ref(upsert_), std::ref(delete_one_), std::ref(delete_every_)}) {
        sqlite3_finalize(statement);
        statement = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
}

std::optional<SqlitePrefs::Problem> SqlitePrefs::connect(Cache& on_disk, std::string& reason) {
    disconnect();
    const bool in_memory = path_ == memory_path;
    if (!in_memory) {
        make_folders(fs::path(path_).parent_path());
        // A device or a pipe would take writes and keep nothing (and SQLite would put its journal
        // beside it): only a regular file, or none yet, is a store.
        std::error_code ec;
        const fs::file_status status = fs::status(path_, ec);
        if (fs::exists(status) && !fs::is_regular_file(status)) {
            reason = "is not a regular file";
            last_code_ = SQLITE_CANTOPEN;
            return Problem::unavailable;
        }
    }
    auto fail = [&](Problem problem, const std::string& what) -> std::optional<Problem> {
        last_code_ = db_ ? sqlite3_extended_errcode(db_) : SQLITE_NOMEM;
        const bool locked = (last_code_ & 0xff) == SQLITE_BUSY || (last_code_ & 0xff) == SQLITE_LOCKED;
        reason = (locked ? "is held by another process" : what) + ": " + errmsg(db_);
        if (problem == Problem::corrupt && !reports_damage(last_code_)) problem = Problem::unavailable;
        disconnect();
        return problem;
    };
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        return fail(Problem::unavailable, "cannot be opened");
    sqlite3_busy_timeout(db_, unsaved_.empty() ? static_cast<int>(busy_wait_.count()) : 0);

    bool marked = false;
    bool has_table = false;
    if (!in_memory) {
        // Only SQLite's own verdict sets a file aside; a read that fails for any other reason keeps it.
        std::optional<std::string> check = query_text(db_, "PRAGMA quick_check(1)");
        if (!check) return fail(Problem::corrupt, "is not a readable database");
        if (*check != "ok") {
            reason = "fails its integrity check: " + *check;
            disconnect();
            return Problem::corrupt;
        }
        // Checked before anything is written, WAL mode included: another application's file stays as it was.
        std::optional<std::string> id = query_text(db_, "PRAGMA application_id");
        std::optional<std::string> tables = query_text(
            db_, "SELECT group_concat(name, ', ') FROM (SELECT name FROM sqlite_schema "
                 "WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name)");
        std::optional<std::string> columns =
            query_text(db_, "SELECT group_concat(name, ',') FROM pragma_table_info('prefs')");
        if (!id || !tables || !columns) return fail(Problem::unavailable, "cannot be read");
        marked = *id == std::to_string(prefs_application_id);
        has_table = *columns == "key,type,value";
        // Unmarked files of ours come from before the mark: they hold the one table and nothing else.
        if (!marked && !(*id == "0" && (tables->empty() || (*tables == "prefs" && has_table)))) {
            reason = "is not a preference store of this game (application id " + *id +
                     (tables->empty() ? "" : ", tables " + tables->substr(0, 200)) + ")";
            disconnect();
            return Problem::foreign;
        }
        // WAL with synchronous=NORMAL: a commit is a write() of checksummed frames to the -wal file and
        // no fsync, so once a set_* returns the change sits in the OS page cache and outlives a killed
        // process, and a torn tail is discarded on the next open, so the file is never left corrupt.
        // Only a power cut or OS crash can drop the last few writes, which is fine for preferences and
        // spares the fsync per write that FULL would cost. Where WAL isn't available (no shared memory
        // on the file system) the rollback journal needs FULL to stay intact through a power cut.
        std::optional<std::string> mode = query_text(db_, "PRAGMA journal_mode=WAL");
        if (!mode) return fail(Problem::unavailable, "cannot switch to WAL");
        if (!exec(db_, *mode == "wal" ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL"))
            return fail(Problem::unavailable, "cannot set synchronous");
    }
    // The mark and the table arrive together, and only when missing, so a marked store on a full or
    // read-only disk can still be read.
    if (!marked || !has_table) {
        // No declared type on value: without column affinity SQLite keeps each value's own type (REAL
        // stays REAL, text that looks like a number stays text).
        const std::string setup = "BEGIN IMMEDIATE; PRAGMA application_id=" + std::to_string(prefs_application_id) +
                                  "; CREATE TABLE IF NOT EXISTS prefs("
                                  "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID; COMMIT";
        if (!exec(db_, setup.c_str())) {
            const int code = sqlite3_extended_errcode(db_);
            std::string message = errmsg(db_);
            if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
            last_code_ = code;
            reason = ((code & 0xff) == SQLITE_BUSY ? "is held by another process: " : "cannot set up its table: ") +
                     message;
            disconnect();
            return Problem::unavailable;
        }
    }
    sqlite3_stmt* select = nullptr;
    if (!prepare_statement(db_, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", upsert_) ||
        !prepare_statement(db_, "DELETE FROM prefs WHERE key = ?1", delete_one_) ||
        !prepare_statement(db_, "DELETE FROM prefs", delete_every_) ||
        sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &select, nullptr) != SQLITE_OK)
        return fail(Problem::unavailable, "is not a preference store");
    int unreadable = 0;
    Cache read;
    const bool ok = read_rows(
        select, [&](std::string k, Value v) { read.insert_or_assign(std::move(k), std::move(v)); }, unreadable);
    sqlite3_finalize(select);
    if (!ok) return fail(Problem::unavailable, "cannot be read");
    if (unreadable > 0)
        log_("prefs: " + path_ + ": ignored " + std::to_string(unreadable) +
             " entries of unknown type, out of range or over the size limits");
    on_disk.swap(read);
    return std::nullopt;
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
    if (!done) {
        last_code_ = sqlite3_extended_errcode(db_);
        last_error_ = sqlite3_errmsg(db_);
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return done;
}

void SqlitePrefs::store(std::string_view key, Value value) {
    const std::string* text = std::get_if<std::string>(&value);
    if (key.size() > max_prefs_key_bytes || (text && text->size() > max_prefs_value_bytes)) {
        log_("prefs: " + path_ + ": refused to save " + quoted_key(key) + ": " +
             (key.size() > max_prefs_key_bytes
                  ? "the key is " + std::to_string(key.size()) + " bytes, over the limit of " +
                        std::to_string(max_prefs_key_bytes)
                  : "the value is " + std::to_string(text->size()) + " bytes, over the limit of " +
                        std::to_string(max_prefs_value_bytes)));
        if (group_depth_ > 0) group_refused_ = true;
        return;
    }
    auto it = cache_.find(key);
    // Settings screens and per-frame code re-set unchanged values; skip the disk for those. Floats compare
    // by bits so -0.0 replaces 0.0 and a NaN is not rewritten forever.
    if (it != cache_.end() && it->second.index() == value.index()) {
        const float* a = std::get_if<float>(&it->second);
        const float* b = std::get_if<float>(&value);
        if (a ? std::memcmp(a, b, sizeof *a) == 0 : it->second == value) return;
    }
    if (keeps_file_) pending_.keys.insert_or_assign(std::string(key), value);
    if (it != cache_.end())
        it->second = std::move(value);
    else
        cache_.emplace(std::string(key), std::move(value));
    write_done();
}

void SqlitePrefs::delete_key(std::string_view key) {
    // Also when the cache lacks the key: the file may hold it in a row the cache could not read.
    if (keeps_file_) pending_.keys.insert_or_assign(std::string(key), std::nullopt);
    if (auto it = cache_.find(key); it != cache_.end()) cache_.erase(it);
    write_done();
}

void SqlitePrefs::delete_all() {
    if (keeps_file_) pending_ = Pending{true, {}};
    cache_.clear();
    write_done();
}

void SqlitePrefs::write_done() {
    if (group_depth_ == 0) flush();
}

void SqlitePrefs::write_together(const std::function<void()>& writes) {
    std::optional<std::pair<Cache, Pending>> before;
    if (group_depth_ == 0) {
        before.emplace(cache_, pending_);
        group_refused_ = false;
    }
    ++group_depth_;
    try {
        writes();
    } catch (...) {
        --group_depth_;
        if (before) std::tie(cache_, pending_) = std::move(*before);
        throw;
    }
    if (--group_depth_ > 0) return;
    if (group_refused_) {
        std::tie(cache_, pending_) = std::move(*before);
        log_("prefs: " + path_ + ": dropped the whole group of writes with the refused one");
        return;
    }
    flush();
}

void SqlitePrefs::retry_pending() {
    if (!keeps_file_ || pending_.empty() || group_depth_ > 0) return;
    if (std::chrono::steady_clock::now() - last_try_ < retry_every_) return;
    flush();
}

void SqlitePrefs::hold(const std::string& reason) {
    if (unsaved_.empty())
        log_("prefs: " + path_ + ": could not save (" + reason + "); keeping changes in memory and trying again");
    unsaved_ = reason;
}

// Writes all pending changes in one transaction.
bool SqlitePrefs::flush() {
    if (!keeps_file_) {
        pending_ = {};
        return true;
    }
    if (pending_.empty()) return true;
    last_try_ = std::chrono::steady_clock::now();
    if (!db_) {
        // The file now is the base: it may hold what it could not give before, or what another process
        // wrote since; the changes held here go on top.
        Cache on_disk;
        std::string reason;
        if (connect(on_disk, reason)) {
            hold(reason);
            return false;
        }
        if (pending_.clear) on_disk.clear();
        for (auto& [key, value] : pending_.keys) {
            if (value)
                on_disk.insert_or_assign(key, *value);
            else
                on_disk.erase(key);
        }
        cache_.swap(on_disk);
    }
    // Once writes are held, a lock is not waited for: the next try comes soon enough and a frame stays short.
    sqlite3_busy_timeout(db_, unsaved_.empty() ? static_cast<int>(busy_wait_.count()) : 0);
    auto exec_ok = [&](const char* sql) {
        if (exec(db_, sql)) return true;
        last_code_ = sqlite3_extended_errcode(db_);
        last_error_ = sqlite3_errmsg(db_);
        return false;
    };
    bool ok = exec_ok("BEGIN IMMEDIATE");
    if (ok && pending_.clear) ok = run(delete_every_);
    for (auto it = pending_.keys.begin(); ok && it != pending_.keys.end(); ++it) {
        const std::string& key = it->first;
        if (!it->second) {
            sqlite3_bind_text64(delete_one_, 1, text_data(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
            ok = run(delete_one_);
            continue;
        }
        const Value& value = *it->second;
        sqlite3_bind_text64(upsert_, 1, text_data(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_bind_int(upsert_, 2, static_cast<int>(value.index()));
        if (const int* i = std::get_if<int>(&value)) sqlite3_bind_int(upsert_, 3, *i);
        if (const float* f = std::get_if<float>(&value)) sqlite3_bind_double(upsert_, 3, *f);  // exact widening
        if (const std::string* s = std::get_if<std::string>(&value))
            sqlite3_bind_text64(upsert_, 3, text_data(*s), s->size(), SQLITE_STATIC, SQLITE_UTF8);
        ok = run(upsert_);
    }
    if (ok) ok = exec_ok("COMMIT");
    if (ok) {
        pending_ = {};
        if (!unsaved_.empty()) log_("prefs: " + path_ + ": saved the changes held in memory");
        unsaved_.clear();
        return true;
    }
    if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
    if (may_pass(last_code_)) {
        disconnect();  // a fresh connection sees the file as it is when the disk recovers
        const int primary = last_code_ & 0xff;
        hold(primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? "the file is held by another process: " + last_error_
                                                                  : last_error_);
        return false;
    }
    refused(last_error_);
    return false;
}

// The file refuses these changes for good (a rule of its own): drop them and go back to what it holds.
void SqlitePrefs::refused(const std::string& error) {
    std::string what;
    if (pending_.clear) what = "the deletion of every key";
    int listed = 0;
    for (auto& [key, value] : pending_.keys) {
        if (++listed > 3) {
            what += ", ...";
            break;
        }
        what += (what.empty() ? "" : ", ") + std::string(value ? "" : "the deletion of ") + quoted_key(key);
    }
    pending_ = {};
    Cache on_disk;
    sqlite3_stmt* select = nullptr;
    int unreadable = 0;
    const bool reread =
        sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &select, nullptr) == SQLITE_OK &&
        read_rows(select, [&](std::string k, Value v) { on_disk.insert_or_assign(std::move(k), std::move(v)); },
                  unreadable);
    sqlite3_finalize(select);
    if (reread) cache_.swap(on_disk);
    log_("prefs: " + path_ + ": could not save " + what + ": " + error +
         (reread ? "; kept what is on disk" : "; the file could not be read back either"));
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
    const std::string in_memory = "; keeping preferences in memory, changes this run will not be saved";
    if (path == memory_path) {
        log(problem + in_memory);
        return SqlitePrefs::cache_only(log);
    }
    if (failure.problem == SqlitePrefs::Problem::foreign) {
        log(problem + "; left it untouched" + in_memory);
        return SqlitePrefs::cache_only(log, "the file " + failure.reason);
    }
    std::error_code ec;
    // Anything short of SQLite's own verdict of damage may pass: the file stays and is tried again.
    if (failure.problem == SqlitePrefs::Problem::unavailable || !fs::is_regular_file(path, ec))
        return SqlitePrefs::waiting_for(path, log, failure.reason);
    std::string error;
    const std::string aside = move_aside(path, error);
    if (aside.empty()) {
        log(problem + "; could not move it aside (" + error + ")" + in_memory);
        return SqlitePrefs::cache_only(log, "the file is damaged and could not be moved aside");
    }
    log(problem + "; moved it aside to " + aside + " and started a fresh store");
    SqlitePrefs::OpenFailure again;
    if (auto prefs = SqlitePrefs::open(path, log, again)) return prefs;
    return SqlitePrefs::waiting_for(path, log, "(fresh store) " + again.reason);
}

std::string default_prefs_path(const std::string& product_name) {
    const fs::path folder = data_home() / sanitise_product(product_name);
    make_folders(folder);
    return (folder / "prefs.sqlite").string();
}

}  // namespace eng
