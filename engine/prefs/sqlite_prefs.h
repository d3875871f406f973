#pragma once
// Preference store kept in one SQLite file, with every value cached in memory so reads never touch disk.
// Not thread-safe: use one store from one thread.
//
// Writes go to the cache and then to the file in one transaction (one per write, or one per
// write_together group). When the file refuses a write for a reason that may pass (disk full, I/O error,
// read-only, locked by another process) the change stays in the cache and is written with the next
// write or by retry_pending; one log line says so, and one more when it is saved. A write the file
// refuses for good (a constraint of its own) is dropped and the cache goes back to what is on disk.
// The file and its SQL are PrefsFile's; open_prefs decides what becomes of a file that can't be used.
#include "engine/prefs/prefs_file.h"
#include "platform/engine/prefs.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

using PrefsLog = std::function<void(const std::string&)>;

class SqlitePrefs final : public Prefs {
public:
    using Problem = PrefsFile::Problem;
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
    int save_before_exit() override;

    // How long a write waits for another process's lock, and how often held writes are retried.
    void set_timing(std::chrono::milliseconds busy_wait, std::chrono::milliseconds retry_every);
    const std::string& path() const { return path_; }

private:
    using Value = PrefsValue;
    using Cache = PrefsRows;
    using Pending = PrefsChanges;

    SqlitePrefs(std::string path, PrefsLog log);
    std::optional<Problem> connect(Cache& on_disk, std::string& reason);
    bool flush();
    void store(std::string_view key, Value value);
    void write_done();
    void hold(const std::string& reason);
    void refused(const std::string& what);
    template <class T>
    const T* find(std::string_view key) const;

    std::string path_;
    PrefsLog log_;
    PrefsFile file_;
    Cache cache_;
    Pending pending_;
    bool keeps_file_ = false;  // has a file to save into (not ":memory:", not refused)
    std::string unsaved_;
    int group_depth_ = 0;
    bool group_refused_ = false;  // a write of the open group was refused: the group is dropped whole
    std::chrono::milliseconds busy_wait_{1000};
    std::chrono::milliseconds retry_every_{2000};
    std::chrono::steady_clock::time_point last_try_{};
};

}  // namespace eng
