#pragma once
// Preference store kept in one SQLite file, with every value cached in memory so reads never touch disk.
// Not thread-safe: use one store from one thread.
//
// Writes go to the cache and then to the file in one transaction (one per write, or one per
// write_together group). When the file refuses a write for a reason that may pass (disk full, I/O error,
// read-only, locked by another process) the change stays in the cache and is written with the next
// write or by retry_pending; one log line says so, and one more when it is saved. A write the file
// refuses for good (a constraint of its own) is dropped and the cache goes back to what is on disk.
#include "platform/engine/prefs.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

using PrefsLog = std::function<void(const std::string&)>;

// Largest key and value the store takes; bigger ones are refused with a log line, and rows over them
// in a file are skipped when it is read.
inline constexpr std::size_t max_prefs_key_bytes = 1024;
inline constexpr std::size_t max_prefs_value_bytes = 1 << 20;  // 1 MiB

// Marks a file as this game's store ("MSHP"); a database with another mark or other tables is refused.
inline constexpr int prefs_application_id = 0x4d534850;

class SqlitePrefs final : public Prefs {
public:
    enum class Problem {
        unavailable,  // may pass (I/O, full, read-only, locked, missing folder): keep the file, retry
        corrupt,      // SQLite reports it damaged and it fails its integrity check: may be set aside
        foreign,      // another application's database: never written
    };
    struct OpenFailure {
        std::string reason;
        Problem problem = Problem::unavailable;
    };

    // Opens or creates the store at path (":memory:" for one that lives in memory only).
    // Returns null and fills failure when the file can't be used; open_prefs adds the recovery.
    static std::unique_ptr<SqlitePrefs> open(const std::string& path, PrefsLog log, OpenFailure& failure);
    // A store for a file that can't be used now: starts from whatever can still be read from it and
    // connects once the file can be written, saving the changes made meanwhile. why is the first log line.
    static std::unique_ptr<SqlitePrefs> waiting_for(const std::string& path, PrefsLog log, const std::string& why);
    // A store without any file. unsaved, when given, is what unsaved() answers for good.
    static std::unique_ptr<SqlitePrefs> cache_only(PrefsLog log, std::string unsaved = {});

    SqlitePrefs(const SqlitePrefs&) = delete;
    SqlitePrefs& operator=(const SqlitePrefs&) = delete;
    ~SqlitePrefs() override;  // a last try at saving what is held

    int get_int(std::string_view key, int fallback = 0) const override;
    float get_float(std::string_view key, float fallback = 0.0f) const override;
    std::string get_string(std::string_view key, std::string_view fallback = "") const override;
    bool has_key(std::string_view key) const override;

    void set_int(std::string_view key, int value) override;
    void set_float(std::string_view key, float value) override;
    void set_string(std::string_view key, std::string_view value) override;
    void delete_key(std::string_view key) override;
    void delete_all() override;

    // One transaction for all writes made inside; nested groups commit with the outermost. An exception
    // from writes undoes the group in the cache too, and passes on.
    void write_together(const std::function<void()>& writes) override;
    std::string unsaved() const override { return unsaved_; }
    void retry_pending() override;

    // How long a write waits for another process's lock, and how often held writes are retried.
    void set_timing(std::chrono::milliseconds busy_wait, std::chrono::milliseconds retry_every);
    const std::string& path() const { return path_; }

private:
    // The variant index is the type column on disk: 0 int, 1 float, 2 string.
    using Value = std::variant<int, float, std::string>;
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Cache = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
    // Changes not yet in the file: a key's new value, or nullopt for a deletion; applied after a clear.
    struct Pending {
        bool clear = false;
        std::map<std::string, std::optional<Value>, std::less<>> keys;
        bool empty() const { return !clear && keys.empty(); }
    };

    SqlitePrefs(std::string path, PrefsLog log);
    std::optional<Problem> connect(Cache& on_disk, std::string& reason);
    void disconnect();
    bool flush();
    bool run(sqlite3_stmt* statement);
    void store(std::string_view key, Value value);
    void write_done();
    void hold(const std::string& reason);
    void refused(const std::string& what);
    template <class T>
    const T* find(std::string_view key) const;

    std::string path_;
    PrefsLog log_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_one_ = nullptr;
    sqlite3_stmt* delete_every_ = nullptr;
    Cache cache_;
    Pending pending_;
    bool keeps_file_ = false;  // has a file to save into (not ":memory:", not refused)
    std::string unsaved_;
    std::string last_error_;
    int last_code_ = 0;
    int group_depth_ = 0;
    bool group_refused_ = false;  // a write of the open group was refused: the group is dropped whole
    std::chrono::milliseconds busy_wait_{1000};
    std::chrono::milliseconds retry_every_{2000};
    std::chrono::steady_clock::time_point last_try_{};
};

// Opens the store at path, never failing, creating its folder when missing. A file SQLite reports as
// damaged is logged and moved aside to "<path>.corrupt-YYYYMMDD-HHMMSS" before a fresh store takes its
// place; another application's database is left untouched and the store lives in memory; any other
// problem keeps the file and retries it (see SqlitePrefs). log gets one line per problem.
std::unique_ptr<Prefs> open_prefs(const std::string& path, std::function<void(const std::string&)> log);

// $XDG_DATA_HOME/<product>/prefs.sqlite, else $HOME/.local/share/<product>/prefs.sqlite, creating the
// folder. The product name is reduced to [A-Za-z0-9._-] so it always stays one folder inside.
std::string default_prefs_path(const std::string& product_name);

}  // namespace eng
