#include "engine/prefs/open_prefs.h"

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "engine/prefs/sqlite_prefs.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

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

}  // namespace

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
    if (path == PrefsFile::memory_path) {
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

}  // namespace eng
