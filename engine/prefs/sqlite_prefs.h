#pragma once
// Preference store kept in one SQLite file, with every value cached in memory so reads never touch disk.
// Not thread-safe: use one store from one thread.
#include "platform/engine/prefs.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

using PrefsLog = std::function<void(const std::string&)>;

class SqlitePrefs final : public Prefs {
public:
    struct OpenFailure {
        std::string reason;
        bool locked = false;  // another process holds the file: it may be healthy, so leave it alone
    };

    // Opens or creates the store at path (":memory:" for one that lives in memory only).
    // Returns null and fills failure when the file can't be used; open_prefs adds the recovery.
    static std::unique_ptr<SqlitePrefs> open(const std::string& path, PrefsLog log, OpenFailure& failure);
    // A store without any file, for when not even an in-memory database can be had.
    static std::unique_ptr<SqlitePrefs> cache_only(PrefsLog log);

    SqlitePrefs(const SqlitePrefs&) = delete;
    SqlitePrefs& operator=(const SqlitePrefs&) = delete;
    ~SqlitePrefs() override;

    int get_int(std::string_view key, int fallback = 0) const override;
    float get_float(std::string_view key, float fallback = 0.0f) const override;
    std::string get_string(std::string_view key, std::string_view fallback = "") const override;
    bool has_key(std::string_view key) const override;

    void set_int(std::string_view key, int value) override;
    void set_float(std::string_view key, float value) override;
    void set_string(std::string_view key, std::string_view value) override;
    void delete_key(std::string_view key) override;
    void delete_all() override;

    const std::string& path() const { return path_; }

private:
    // The variant index is the type column on disk: 0 int, 1 float, 2 string.
    using Value = std::variant<int, float, std::string>;
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Cache = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

    SqlitePrefs(std::string path, PrefsLog log);
    bool prepare();
    bool load(Cache& into, int& unreadable) const;
    bool run(sqlite3_stmt* statement);
    void store(std::string_view key, Value value);
    void write_failed(const std::string& action);
    template <class T>
    const T* find(std::string_view key) const;

    std::string path_;
    PrefsLog log_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_one_ = nullptr;
    sqlite3_stmt* delete_every_ = nullptr;
    sqlite3_stmt* select_all_ = nullptr;
    Cache cache_;
    std::string last_error_;
};

// Opens the store at path, never failing: a damaged file is logged and moved aside to
// "<path>.corrupt-YYYYMMDD-HHMMSS" before a fresh store takes its place, and when no file can be
// used at all the store lives in memory for this run. log gets one line per problem.
std::unique_ptr<Prefs> open_prefs(const std::string& path, std::function<void(const std::string&)> log);

// $XDG_DATA_HOME/<product>/prefs.sqlite, else $HOME/.local/share/<product>/prefs.sqlite, creating the
// folder. The product name is reduced to [A-Za-z0-9._-] so it always stays one folder inside.
std::string default_prefs_path(const std::string& product_name);

}  // namespace eng
