#include "engine/prefs/prefs_file.h"

#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

#include "engine/prefs/store_location.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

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

bool is_busy(int code) { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }

bool reports_damage(int code) { return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB; }

bool prepare_statement(sqlite3* db, const char* sql, sqlite3_stmt*& statement) {
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) == SQLITE_OK;
}

// A null pointer would bind SQL NULL rather than an empty string.
const char* text_data(std::string_view s) { return s.data() ? s.data() : ""; }

// A row's whole payload (key, type and value with their header) may take at most this many bytes:
// SQLite refuses a longer row before it reads it, so an oversized value in a file costs neither its
// memory nor the time to read it.
constexpr int max_row_bytes = static_cast<int>(max_prefs_key_bytes + max_prefs_value_bytes + 64);

// One row's value, or nothing when it is of unknown type or out of range.
std::optional<PrefsValue> read_value(sqlite3_stmt* row, int type_column) {
    const int type = sqlite3_column_int(row, type_column);
    const int stored = sqlite3_column_type(row, type_column + 1);
    if (type == int_type && stored == SQLITE_INTEGER) {
        sqlite3_int64 v = sqlite3_column_int64(row, type_column + 1);
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) return static_cast<int>(v);
    } else if (type == float_type && stored == SQLITE_FLOAT) {
        double v = sqlite3_column_double(row, type_column + 1);
        if (std::isinf(v) || std::abs(v) <= std::numeric_limits<float>::max()) return static_cast<float>(v);
    } else if (type == float_type && stored == SQLITE_NULL) {
        return std::numeric_limits<float>::quiet_NaN();  // SQLite binds NaN as NULL
    } else if (type == string_type && stored == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, type_column + 1));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(row, type_column + 1));
        if (size <= max_prefs_value_bytes) return std::string(text, size);
    }
    return std::nullopt;
}

// Every row of the open database db into rows (replaced only when the whole read succeeds); rows of
// unknown type, out of range or over the size limits are counted in unreadable and left out. Rows are
// read in one scan under the row length limit, so SQLite refuses an oversized row by the length in its
// header before reading any of it; the scan then goes on past it. (A look-up by key would not do: it
// reads a whole overflowing row to compare its key.)
bool select_rows(sqlite3* db, PrefsRows& rows, int& unreadable) {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs LIMIT -1 OFFSET ?1", -1, &select, nullptr) != SQLITE_OK)
        return false;
    // One snapshot for every pass of the scan, so the row offsets stay put.
    const bool own_transaction = sqlite3_get_autocommit(db) && exec(db, "BEGIN");
    const int unlimited = sqlite3_limit(db, SQLITE_LIMIT_LENGTH, max_row_bytes);
    PrefsRows read;
    int refused = 0;
    int rc = SQLITE_DONE;
    sqlite3_bind_int64(select, 1, 0);
    for (sqlite3_int64 offset = 0;; ++offset) {
        rc = sqlite3_step(select);
        if (rc == SQLITE_ROW) {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
            const auto key_size = static_cast<std::size_t>(sqlite3_column_bytes(select, 0));
            std::optional<PrefsValue> value = read_value(select, 1);
            if (key && key_size <= max_prefs_key_bytes && value)
                read.insert_or_assign(std::string(key, key_size), std::move(*value));
            else
                ++refused;
            continue;
        }
        if ((rc & 0xff) != SQLITE_TOOBIG) break;
        ++refused;  // this row is over the limit: the next pass starts after it
        sqlite3_reset(select);
        sqlite3_bind_int64(select, 1, offset + 1);
    }
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, unlimited);
    sqlite3_finalize(select);
    if (own_transaction) exec(db, "COMMIT");
    if (rc != SQLITE_DONE) return false;
    rows.swap(read);
    unreadable += refused;
    return true;
}

// Whether path or a file SQLite keeps beside it is there as something other than a regular file: a
// pipe would block an open for reading for ever, a device would take writes and keep nothing. Such a
// store is refused before anything opens it.
bool has_a_file_that_is_not_regular(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::error_code ec;
        const fs::file_status status = fs::status(path + suffix, ec);
        if (fs::exists(status) && !fs::is_regular_file(status)) return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> PrefsFile::shared_memory_problem() {
    if (!db_ || !wal_) return std::nullopt;
    const std::string shm = path_ + "-shm";
    struct stat status {};
    if (::stat(shm.c_str(), &status) != 0) return "its shared-memory file " + shm + " is gone";
    if (static_cast<std::uintmax_t>(status.st_size) < shm_size_) return "its shared-memory file " + shm + " was cut short";
    if (::access(shm.c_str(), W_OK) != 0)
        return "its shared-memory file " + shm + " cannot be written: " + std::strerror(errno);
    shm_size_ = static_cast<std::uintmax_t>(status.st_size);
    return std::nullopt;
}

void PrefsFile::note_shared_memory() {
    shm_size_ = 0;
    struct stat status {};
    if (wal_ && ::stat((path_ + "-shm").c_str(), &status) == 0) shm_size_ = static_cast<std::uintmax_t>(status.st_size);
}

void PrefsFile::close() {
    for (sqlite3_stmt*& statement : {std::ref(upsert_), std::ref(delete_one_), std::ref(delete_every_)}) {
        sqlite3_finalize(statement);
        statement = nullptr;
    }
    // SQLite writes to the shared memory as it closes (a checkpoint): not when that memory is unsound.
    if (shared_memory_problem()) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
    wal_ = false;
}

void PrefsFile::set_busy_wait(std::chrono::milliseconds wait) { sqlite3_busy_timeout(db_, static_cast<int>(wait.count())); }

PrefsFile::Problem PrefsFile::failed(Problem problem, const std::string& what, std::string& reason) {
    last_code_ = db_ ? sqlite3_extended_errcode(db_) : SQLITE_NOMEM;
    reason = (is_busy(last_code_) ? "is held by another process" : what) + ": " + errmsg(db_);
    if (problem == Problem::corrupt && !reports_damage(last_code_)) problem = Problem::unavailable;
    close();
    return problem;
}

std::optional<PrefsFile::Problem> PrefsFile::open(PrefsRows& rows, int& unreadable, std::string& reason,
                                                  std::chrono::milliseconds busy_wait) {
    close();
    const bool in_memory = path_ == memory_path;
    if (!in_memory) {
        make_store_folders(fs::path(path_).parent_path());
        // Only a regular file, or none yet, is a store (and so are the files SQLite keeps beside it).
        if (has_a_file_that_is_not_regular(path_)) {
            reason = "is not a regular file";
            last_code_ = SQLITE_CANTOPEN;
            return Problem::unavailable;
        }
    }
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        return failed(Problem::unavailable, "cannot be opened", reason);
    set_busy_wait(busy_wait);
    bool set_up = false;
    if (!in_memory)
        if (auto problem = check(set_up, reason)) return problem;
    if (!set_up)
        if (auto problem = set_up_table(reason)) return problem;
    if (!prepare_statement(db_, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", upsert_) ||
        !prepare_statement(db_, "DELETE FROM prefs WHERE key = ?1", delete_one_) ||
        !prepare_statement(db_, "DELETE FROM prefs", delete_every_))
        return failed(Problem::unavailable, "is not a preference store", reason);
    if (!select_rows(db_, rows, unreadable)) return failed(Problem::unavailable, "cannot be read", reason);
    note_shared_memory();
    return std::nullopt;
}

std::optional<PrefsFile::Problem> PrefsFile::check(bool& set_up, std::string& reason) {
    // Only SQLite's own verdict sets a file aside; a read that fails for any other reason keeps it.
    std::optional<std::string> verdict = query_text(db_, "PRAGMA quick_check(1)");
    if (!verdict) return failed(Problem::corrupt, "is not a readable database", reason);
    if (*verdict != "ok") {
        reason = "fails its integrity check: " + *verdict;
        close();
        return Problem::corrupt;
    }
    // Checked before anything is written, WAL mode included: another application's file stays as it was.
    std::optional<std::string> id = query_text(db_, "PRAGMA application_id");
    std::optional<std::string> tables = query_text(
        db_, "SELECT group_concat(name, ', ') FROM (SELECT name FROM sqlite_schema "
             "WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name)");
    std::optional<std::string> columns =
        query_text(db_, "SELECT group_concat(name, ',') FROM pragma_table_info('prefs')");
    if (!id || !tables || !columns) return failed(Problem::unavailable, "cannot be read", reason);
    const bool marked = *id == std::to_string(prefs_application_id);
    const bool has_table = *columns == "key,type,value";
    // Unmarked files of ours come from before the mark: they hold the one table and nothing else.
    if (!marked && !(*id == "0" && (tables->empty() || (*tables == "prefs" && has_table)))) {
        reason = "is not a preference store of this game (application id " + *id +
                 (tables->empty() ? "" : ", tables " + tables->substr(0, 200)) + ")";
        close();
        return Problem::foreign;
    }
    // WAL with synchronous=NORMAL: a commit is a write() of checksummed frames to the -wal file and
    // no fsync, so once a set_* returns the change sits in the OS page cache and outlives a killed
    // process, and a torn tail is discarded on the next open, so the file is never left corrupt.
    // Only a power cut or OS crash can drop the last few writes, which is fine for preferences and
    // spares the fsync per write that FULL would cost. Where WAL isn't available (no shared memory
    // on the file system) the rollback journal needs FULL to stay intact through a power cut.
    std::optional<std::string> mode = query_text(db_, "PRAGMA journal_mode=WAL");
    if (!mode) return failed(Problem::unavailable, "cannot switch to WAL", reason);
    wal_ = *mode == "wal";
    if (!exec(db_, wal_ ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL"))
        return failed(Problem::unavailable, "cannot set synchronous", reason);
    set_up = marked && has_table;
    return std::nullopt;
}

std::optional<PrefsFile::Problem> PrefsFile::set_up_table(std::string& reason) {
    // The mark and the table arrive together, and only when missing, so a marked store on a full or
    // read-only disk can still be read. No declared type on value: without column affinity SQLite keeps
    // each value's own type (REAL stays REAL, text that looks like a number stays text).
    const std::string setup = "BEGIN IMMEDIATE; PRAGMA application_id=" + std::to_string(prefs_application_id) +
                              "; CREATE TABLE IF NOT EXISTS prefs("
                              "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID; COMMIT";
    if (exec(db_, setup.c_str())) return std::nullopt;
    const int code = sqlite3_extended_errcode(db_);
    std::string message = errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
    last_code_ = code;
    reason = ((code & 0xff) == SQLITE_BUSY ? "is held by another process: " : "cannot set up its table: ") + message;
    close();
    return Problem::unavailable;
}

bool PrefsFile::read_all(PrefsRows& rows) {
    int unreadable = 0;
    return db_ && !shared_memory_problem() && select_rows(db_, rows, unreadable);
}

bool PrefsFile::run(sqlite3_stmt* statement) {
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    if (!done) {
        last_code_ = sqlite3_extended_errcode(db_);
        last_error_ = sqlite3_errmsg(db_);
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return done;
}

bool PrefsFile::exec_recorded(const char* sql) {
    if (exec(db_, sql)) return true;
    last_code_ = sqlite3_extended_errcode(db_);
    last_error_ = sqlite3_errmsg(db_);
    return false;
}

bool PrefsFile::write(const PrefsChanges& changes) {
    // SQLite writes the WAL index through a shared mapping of the -shm file: once that file cannot be
    // written (made immutable, its file system turned read-only) or was cut short, the next write to it
    // kills the process with SIGBUS. The write is refused as one that may pass instead, and the
    // connection goes without touching the mapping; a later try opens the file afresh.
    if (auto problem = shared_memory_problem()) {
        last_code_ = SQLITE_IOERR_SHMMAP;
        last_error_ = *problem;
        close();
        return false;
    }
    bool ok = exec_recorded("BEGIN IMMEDIATE");
    if (ok && changes.clear) ok = run(delete_every_);
    for (auto it = changes.keys.begin(); ok && it != changes.keys.end(); ++it) {
        const std::string& key = it->first;
        if (!it->second) {
            sqlite3_bind_text64(delete_one_, 1, text_data(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
            ok = run(delete_one_);
            continue;
        }
        const PrefsValue& value = *it->second;
        sqlite3_bind_text64(upsert_, 1, text_data(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_bind_int(upsert_, 2, static_cast<int>(value.index()));
        if (const int* i = std::get_if<int>(&value)) sqlite3_bind_int(upsert_, 3, *i);
        if (const float* f = std::get_if<float>(&value)) sqlite3_bind_double(upsert_, 3, *f);  // exact widening
        if (const std::string* s = std::get_if<std::string>(&value))
            sqlite3_bind_text64(upsert_, 3, text_data(*s), s->size(), SQLITE_STATIC, SQLITE_UTF8);
        ok = run(upsert_);
    }
    if (ok) ok = exec_recorded("COMMIT");
    if (!ok && !sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
    return ok;
}

bool PrefsFile::last_may_pass() const {
    switch (last_code_ & 0xff) {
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

bool PrefsFile::last_held_by_other() const { return is_busy(last_code_); }

bool PrefsFile::read_without_writing(const std::string& path, PrefsRows& rows) {
    if (has_a_file_that_is_not_regular(path)) return false;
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
            int unreadable = 0;
            read_it = id && (*id == "0" || *id == std::to_string(prefs_application_id)) &&
                      select_rows(db, rows, unreadable);
        }
        sqlite3_close(db);
        if (read_it) return true;
    }
    return false;
}

}  // namespace eng
