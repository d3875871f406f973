#include "engine/prefs/sqlite_prefs.h"

#include <cstdio>
#include <cstring>
#include <tuple>
#include <variant>

namespace eng {
namespace {

std::string quoted_key(std::string_view key) {
    return "'" + std::string(key.substr(0, 64)) + (key.size() > 64 ? "...'" : "'");
}

}  // namespace

SqlitePrefs::SqlitePrefs(std::string path, PrefsLog log) : path_(path), log_(std::move(log)), file_(std::move(path)) {
    if (!log_) log_ = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
}

SqlitePrefs::~SqlitePrefs() {
    // The log may already be gone (the engine's is destroyed before its store), and a held write that
    // fails again was reported when it was first held.
    log_ = [](const std::string&) {};
    if (keeps_file_ && !pending_.empty()) flush();
}

std::unique_ptr<SqlitePrefs> SqlitePrefs::cache_only(PrefsLog log, std::string unsaved) {
    std::unique_ptr<SqlitePrefs> prefs(new SqlitePrefs(PrefsFile::memory_path, std::move(log)));
    prefs->unsaved_ = std::move(unsaved);
    return prefs;
}

std::unique_ptr<SqlitePrefs> SqlitePrefs::open(const std::string& path, PrefsLog log, OpenFailure& failure) {
    std::unique_ptr<SqlitePrefs> prefs(new SqlitePrefs(path, std::move(log)));
    if (auto problem = prefs->connect(prefs->cache_, failure.reason)) {
        failure.problem = *problem;
        return nullptr;
    }
    prefs->keeps_file_ = path != PrefsFile::memory_path;
    return prefs;
}

std::unique_ptr<SqlitePrefs> SqlitePrefs::waiting_for(const std::string& path, PrefsLog log, const std::string& why) {
    std::unique_ptr<SqlitePrefs> prefs(new SqlitePrefs(path, std::move(log)));
    prefs->keeps_file_ = true;
    prefs->last_try_ = std::chrono::steady_clock::now();
    // What the player has so far, if the file can at least be read; the changes of this run go on top
    // of what it holds once it can be written.
    PrefsFile::read_without_writing(path, prefs->cache_);
    prefs->unsaved_ = why;
    prefs->log_("prefs: " + path + " " + why + "; keeping changes in memory and trying again" +
                (prefs->cache_.empty() ? "" : " (read " + std::to_string(prefs->cache_.size()) + " keys from it)"));
    return prefs;
}

void SqlitePrefs::set_timing(std::chrono::milliseconds busy_wait, std::chrono::milliseconds retry_every) {
    busy_wait_ = busy_wait;
    retry_every_ = retry_every;
}

std::optional<SqlitePrefs::Problem> SqlitePrefs::connect(Cache& on_disk, std::string& reason) {
    int unreadable = 0;
    // Held writes do not wait for a lock (see flush).
    const auto wait = unsaved_.empty() ? busy_wait_ : std::chrono::milliseconds(0);
    if (auto problem = file_.open(on_disk, unreadable, reason, wait)) return problem;
    if (unreadable > 0)
        log_("prefs: " + path_ + ": ignored " + std::to_string(unreadable) +
             " entries of unknown type, out of range or over the size limits");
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

// --- the retry of refused writes

void SqlitePrefs::retry_pending() {
    if (!keeps_file_ || pending_.empty() || group_depth_ > 0) return;
    if (std::chrono::steady_clock::now() - last_try_ < retry_every_) return;
    flush();
}

int SqlitePrefs::save_before_exit() {
    if (!keeps_file_ || pending_.empty() || group_depth_ > 0) return 0;
    flush();
    return static_cast<int>(pending_.keys.size()) + (pending_.clear ? 1 : 0);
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
    if (!file_.is_open()) {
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
    file_.set_busy_wait(unsaved_.empty() ? busy_wait_ : std::chrono::milliseconds(0));
    if (file_.write(pending_)) {
        pending_ = {};
        if (!unsaved_.empty()) log_("prefs: " + path_ + ": saved the changes held in memory");
        unsaved_.clear();
        return true;
    }
    if (file_.last_may_pass()) {
        file_.close();  // a fresh connection sees the file as it is when the disk recovers
        hold(file_.last_held_by_other() ? "the file is held by another process: " + file_.last_error()
                                        : file_.last_error());
        return false;
    }
    refused(file_.last_error());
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
    const bool reread = file_.read_all(cache_);
    log_("prefs: " + path_ + ": could not save " + what + ": " + error +
         (reread ? "; kept what is on disk" : "; the file could not be read back either"));
}

}  // namespace eng
