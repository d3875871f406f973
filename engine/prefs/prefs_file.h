#pragma once
// One SQLite file of preferences and the SQL that keeps it: the checks on opening (a regular file,
// SQLite's integrity verdict, this game's mark), its one table, reading every row, and writing a batch
// of changes in one transaction. It says what failed and whether that may pass; what to do about it
// is the store's (SqlitePrefs).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

// Largest key and value the store takes; bigger ones are refused with a log line, and rows over them
// in a file are skipped when it is read.
inline constexpr std::size_t max_prefs_key_bytes = 1024;
inline constexpr std::size_t max_prefs_value_bytes = 1 << 20;  // 1 MiB

// Marks a file as this game's store ("MSHP"); a database with another mark or other tables is refused.
inline constexpr int prefs_application_id = 0x4d534850;

// A stored value; the variant index is the type column on disk: 0 int, 1 float, 2 string.
using PrefsValue = std::variant<int, float, std::string>;

struct PrefsKeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using PrefsRows = std::unordered_map<std::string, PrefsValue, PrefsKeyHash, std::equal_to<>>;

// Changes not yet in the file: a key's new value, or nullopt for a deletion; applied after a clear.
struct PrefsChanges {
    bool clear = false;
    std::map<std::string, std::optional<PrefsValue>, std::less<>> keys;
    bool empty() const { return !clear && keys.empty(); }
};

class PrefsFile {
public:
    static constexpr const char* memory_path = ":memory:";

    enum class Problem {
        unavailable,  // may pass (I/O, full, read-only, locked, missing folder): keep the file, retry
        corrupt,      // SQLite reports it damaged and it fails its integrity check: may be set aside
        foreign,      // another application's database: never written
    };

    explicit PrefsFile(std::string path) : path_(std::move(path)) {}
    PrefsFile(const PrefsFile&) = delete;
    PrefsFile& operator=(const PrefsFile&) = delete;
    ~PrefsFile() { close(); }

    // Opens the file (creating it, its folder and its table when missing), checks it and reads every
    // row into rows; rows it cannot take (unknown type, out of range, over the limits) are counted in
    // unreadable. Returns the problem and its reason instead, leaving rows and the file as they were.
    std::optional<Problem> open(PrefsRows& rows, int& unreadable, std::string& reason,
                                std::chrono::milliseconds busy_wait);
    void close();
    bool is_open() const { return db_ != nullptr; }

    // How long a write waits for another process's lock.
    void set_busy_wait(std::chrono::milliseconds wait);
    // Writes the changes in one transaction. False leaves the file as it was; last_error() says why.
    bool write(const PrefsChanges& changes);
    // Reads every row again into rows; false when the file cannot be read.
    bool read_all(PrefsRows& rows);

    // About the last failed write: SQLite's message, whether the failure may pass (disk full, I/O,
    // read-only, locked, ...) and whether another process holds the file.
    const std::string& last_error() const { return last_error_; }
    bool last_may_pass() const;
    bool last_held_by_other() const;

    // What can still be read of the store at path without writing to it: first as it is, then as an
    // immutable file (a read-only folder, where SQLite cannot make the files it shares with other
    // readers). False when neither gives this game's rows.
    static bool read_without_writing(const std::string& path, PrefsRows& rows);

private:
    // Records the failure of what, closes the file and returns problem (a damage SQLite does not
    // report is only unavailable).
    Problem failed(Problem problem, const std::string& what, std::string& reason);
    // The checks of a file on disk before anything is written, then its journal mode; set_up tells
    // whether it already holds this game's mark and table.
    std::optional<Problem> check(bool& set_up, std::string& reason);
    std::optional<Problem> set_up_table(std::string& reason);
    bool run(sqlite3_stmt* statement);
    bool exec_recorded(const char* sql);
    // What makes the open WAL file's shared memory unsafe to write through, if anything (see write()).
    std::optional<std::string> shared_memory_problem();
    void note_shared_memory();

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_one_ = nullptr;
    sqlite3_stmt* delete_every_ = nullptr;
    std::string last_error_;
    int last_code_ = 0;
    bool wal_ = false;               // the open file is in WAL mode, with its -shm file mapped
    std::uintmax_t shm_size_ = 0;    // the -shm file's size when last seen; it only grows
};

}  // namespace eng
