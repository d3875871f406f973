#include "engine/prefs/sqlite_prefs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

namespace eng {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string read_file(const fs::path& path) {
    std::ostringstream out;
    out << std::ifstream(path, std::ios::binary).rdbuf();
    return out.str();
}

// Runs SQL on the file through a connection of the test's own, bypassing the store.
std::string raw_sql(const fs::path& path, const char* sql) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
        char* error = nullptr;
        result.clear();
        auto collect = [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) += values[0] ? values[0] : "NULL";
            return 0;
        };
        if (sqlite3_exec(db, sql, collect, &result, &error) != SQLITE_OK) result = error ? error : "error";
        sqlite3_free(error);
    }
    sqlite3_close(db);
    return result;
}

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "prefs-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "prefs.sqlite").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::unique_ptr<Prefs> open(const std::string& path) {
        return open_prefs(path, [this](const std::string& line) { log_.push_back(line); });
    }
    std::unique_ptr<Prefs> open() { return open(path_); }

    std::vector<fs::path> corrupt_files() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir_))
            if (entry.path().filename().string().starts_with("prefs.sqlite.corrupt-")) found.push_back(entry.path());
        return found;
    }

    fs::path dir_;
    std::string path_;
    std::vector<std::string> log_;
};

TEST_F(PrefsTest, MissingKeyGivesFallback) {
    auto prefs = open(":memory:");
    EXPECT_FALSE(prefs->has_key("volume"));
    EXPECT_EQ(prefs->get_int("volume"), 0);
    EXPECT_EQ(prefs->get_int("volume", 7), 7);
    EXPECT_EQ(prefs->get_float("volume"), 0.0f);
    EXPECT_EQ(prefs->get_float("volume", 1.5f), 1.5f);
    EXPECT_EQ(prefs->get_string("volume"), "");
    EXPECT_EQ(prefs->get_string("volume", "loud"), "loud");
    EXPECT_TRUE(log_.empty());
}

TEST_F(PrefsTest, WriteOfAnotherTypeReplacesTheKey) {
    {
        auto prefs = open();
        prefs->set_int("k", 3);
        EXPECT_EQ(prefs->get_float("k", 9.0f), 9.0f);
        EXPECT_EQ(prefs->get_string("k", "s"), "s");
        prefs->set_float("k", 0.5f);
        EXPECT_EQ(prefs->get_int("k", 4), 4);
        prefs->set_string("k", "hi");
        EXPECT_EQ(prefs->get_float("k", 2.0f), 2.0f);
    }
    auto reopened = open();
    EXPECT_EQ(reopened->get_string("k"), "hi");
    EXPECT_EQ(reopened->get_int("k", -1), -1);
    EXPECT_EQ(reopened->get_float("k", -1.0f), -1.0f);
}

TEST_F(PrefsTest, ValuesRoundTripExactlyAcrossReopen) {
    using limits = std::numeric_limits<float>;
    const std::vector<float> floats = {5.24f, 0.1f, -0.0f, limits::denorm_min(), limits::max(), limits::lowest(),
                                       -limits::infinity()};
    const std::vector<int> ints = {0, -1, 42, INT_MIN, INT_MAX};
    // Each string is also used as its own key, so odd keys get the same treatment.
    const std::vector<std::string> strings = {"", "plain", "h\xc3\xa9llo", std::string("nul\0inside", 10),
                                              "'); DROP TABLE prefs; --", "12"};
    {
        auto prefs = open();
        for (std::size_t i = 0; i < floats.size(); ++i) prefs->set_float("f" + std::to_string(i), floats[i]);
        for (std::size_t i = 0; i < ints.size(); ++i) prefs->set_int("i" + std::to_string(i), ints[i]);
        for (const std::string& s : strings) prefs->set_string(s, s);
        prefs->set_float("nan", limits::quiet_NaN());
    }
    auto prefs = open();
    for (std::size_t i = 0; i < floats.size(); ++i) {
        ASSERT_TRUE(prefs->has_key("f" + std::to_string(i)));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(prefs->get_float("f" + std::to_string(i), 1.0f)),
                  std::bit_cast<std::uint32_t>(floats[i]))
            << floats[i];
    }
    for (std::size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(prefs->get_int("i" + std::to_string(i), 1), ints[i]);
    for (const std::string& s : strings) EXPECT_EQ(prefs->get_string(s, "missing"), s);
    EXPECT_EQ(prefs->get_int("12", -5), -5);  // text that looks like a number stays text
    EXPECT_TRUE(std::isnan(prefs->get_float("nan")));
    EXPECT_TRUE(log_.empty());
}

TEST_F(PrefsTest, DeletesPersist) {
    {
        auto prefs = open();
        for (const char* key : {"a", "b", "c"}) prefs->set_int(key, 1);
        prefs->delete_key("b");
        prefs->delete_key("never-set");
        EXPECT_FALSE(prefs->has_key("b"));
    }
    {
        auto prefs = open();
        EXPECT_TRUE(prefs->has_key("a"));
        EXPECT_FALSE(prefs->has_key("b"));
        EXPECT_TRUE(prefs->has_key("c"));
        prefs->delete_all();
        EXPECT_FALSE(prefs->has_key("a"));
    }
    auto prefs = open();
    EXPECT_FALSE(prefs->has_key("a"));
    EXPECT_FALSE(prefs->has_key("c"));
}

TEST_F(PrefsTest, DamagedFileIsMovedAsideAndReplaced) {
    struct Damage {
        const char* name;
        std::function<void(const fs::path&)> apply;
    };
    const std::vector<Damage> damages = {
        {"garbage bytes", [](const fs::path& p) { write_file(p, std::string(3000, 'Z') + " not a database"); }},
        {"scrambled table page",
         [this](const fs::path& p) {
             {
                 auto prefs = open();
                 for (int i = 0; i < 300; ++i) prefs->set_string("key" + std::to_string(i), std::string(40, 'v'));
             }
             std::fstream file(p, std::ios::binary | std::ios::in | std::ios::out);
             file.seekp(4096);  // page 2, the root of the prefs table
             file << std::string(4096, '\xa5');
         }},
        // Reads still work, so only the integrity check sees it; the next write would spread the damage.
        {"broken freelist",
         [this](const fs::path& p) {
             {
                 auto prefs = open();
                 for (int i = 0; i < 300; ++i) prefs->set_string("key" + std::to_string(i), std::string(40, 'v'));
                 prefs->delete_all();
             }
             std::fstream file(p, std::ios::binary | std::ios::in | std::ios::out);
             file.seekp(32);  // header: first freelist trunk page
             file << std::string("\x00\x00\x7f\xff", 4);
         }},
    };
    for (std::size_t i = 0; i < damages.size(); ++i) {
        SCOPED_TRACE(damages[i].name);
        damages[i].apply(path_);
        const std::string damaged = read_file(path_);
        log_.clear();
        {
            auto prefs = open();
            ASSERT_EQ(log_.size(), 1u);
            EXPECT_THAT(log_[0], HasSubstr(path_));
            EXPECT_EQ(log_[0].find('\n'), std::string::npos);
            EXPECT_FALSE(prefs->has_key("key0"));
            prefs->set_int("fresh", 1);
        }
        // Every damaged file is kept, none overwritten by the next.
        const std::vector<fs::path> aside = corrupt_files();
        ASSERT_EQ(aside.size(), i + 1);
        EXPECT_TRUE(std::any_of(aside.begin(), aside.end(), [&](const fs::path& p) { return read_file(p) == damaged; }));
        EXPECT_EQ(open()->get_int("fresh"), 1);
        EXPECT_EQ(log_.size(), 1u);
    }
}

TEST_F(PrefsTest, UnopenablePathFallsBackToMemory) {
    write_file(dir_ / "not-a-folder", "x");
    const std::string path = (dir_ / "not-a-folder" / "prefs.sqlite").string();
    auto prefs = open(path);
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_THAT(log_[0], HasSubstr(path));
    prefs->set_int("volume", 8);
    EXPECT_EQ(prefs->get_int("volume"), 8);
    EXPECT_EQ(read_file(dir_ / "not-a-folder"), "x");
}

TEST_F(PrefsTest, FileLockedByAnotherProcessIsLeftAlone) {
    {
        auto prefs = open();
        prefs->set_int("volume", 3);
    }
    ASSERT_EQ(raw_sql(path_, "PRAGMA journal_mode=DELETE"), "delete");
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    auto prefs = open();
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);

    ASSERT_EQ(log_.size(), 1u);
    EXPECT_THAT(log_[0], HasSubstr(path_));
    EXPECT_TRUE(corrupt_files().empty());
    prefs->set_int("volume", 9);  // kept in memory only
    prefs.reset();
    EXPECT_EQ(open()->get_int("volume"), 3);
}

// Triggers make chosen writes fail inside SQLite the way a full or read-only disk would, after part of
// the change has been applied.
TEST_F(PrefsTest, FailedWriteLeavesCacheMatchingDisk) {
    {
        auto prefs = open();
        prefs->set_int("a", 1);
        prefs->set_int("pinned", 2);
        prefs->set_int("refused", 3);
    }
    ASSERT_EQ(raw_sql(path_,
                      "CREATE TRIGGER refuse AFTER INSERT ON prefs WHEN NEW.key = 'refused' "
                      "BEGIN SELECT RAISE(ABORT, 'disk says no'); END;"
                      "CREATE TRIGGER pin BEFORE DELETE ON prefs WHEN OLD.key = 'pinned' "
                      "BEGIN SELECT RAISE(ABORT, 'disk says no'); END;"),
              "");
    const std::vector<std::pair<const char*, std::function<void(Prefs&)>>> failing_writes = {
        {"replace type", [](Prefs& p) { p.set_string("refused", "x"); }},
        {"delete key", [](Prefs& p) { p.delete_key("pinned"); }},
        {"delete all", [](Prefs& p) { p.delete_all(); }},  // removes "a" before reaching "pinned"
    };
    auto prefs = open();
    for (const auto& [name, write] : failing_writes) {
        SCOPED_TRACE(name);
        log_.clear();
        write(*prefs);
        ASSERT_EQ(log_.size(), 1u);
        EXPECT_THAT(log_[0], HasSubstr("disk says no"));
        EXPECT_EQ(prefs->get_int("a"), 1);
        EXPECT_EQ(prefs->get_int("pinned"), 2);
        EXPECT_EQ(prefs->get_int("refused"), 3);
    }
    prefs->set_int("a", 5);  // the store still writes after a failure
    prefs.reset();
    auto reopened = open();
    EXPECT_EQ(reopened->get_int("a"), 5);
    EXPECT_EQ(reopened->get_int("pinned"), 2);
    EXPECT_EQ(reopened->get_int("refused"), 3);
}

bool read_int(int fd, int& value) {
    char* out = reinterpret_cast<char*>(&value);
    std::size_t got = 0;
    while (got < sizeof value) {
        ssize_t n = read(fd, out + got, sizeof value - got);
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// A child keeps writing an increasing counter and reports each value once set_int has returned; it is
// killed at varied moments, and every reported value must have survived.
TEST_F(PrefsTest, KilledWriterKeepsEveryReturnedWrite) {
    std::mt19937 rng(1234);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            auto prefs = open_prefs(path_, [](const std::string&) {});
            for (int value = prefs->get_int("counter") + 1;; ++value) {
                prefs->set_int("counter", value);
                if (write(fds[1], &value, sizeof value) != sizeof value) _exit(1);
            }
        }
        close(fds[1]);
        int last = -1;
        const int reports = std::uniform_int_distribution(1, 50)(rng);
        for (int n = 0; n < reports; ++n) ASSERT_TRUE(read_int(fds[0], last));
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution(0, 400)(rng)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        for (int value; read_int(fds[0], value);) last = value;  // reports sent before it died count too
        close(fds[0]);

        auto prefs = open();
        const int stored = prefs->get_int("counter");
        EXPECT_GE(stored, last);
        EXPECT_LE(stored, last + 1);  // at most the one write whose report the kill cut off
        EXPECT_EQ(raw_sql(path_, "PRAGMA integrity_check"), "ok");
        EXPECT_TRUE(log_.empty());
    }
}

TEST_F(PrefsTest, DefaultPathIsOneSafeFolderInsideDataHome) {
    const fs::path xdg = dir_ / "xdg";
    ScopedEnv set_xdg("XDG_DATA_HOME", xdg.c_str());
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Mission Shooter", "Mission_Shooter"}, {"v1.2-beta_3", "v1.2-beta_3"}, {"../../etc", ".._.._etc"},
        {"..", "__"},                            {"", "_"},                    {"a/b\\c:d", "a_b_c_d"},
        {"Caf\xc3\xa9", "Caf__"},
    };
    for (const auto& [product, folder] : cases) {
        SCOPED_TRACE(product);
        const fs::path path = default_prefs_path(product);
        EXPECT_EQ(path, xdg / folder / "prefs.sqlite");
        EXPECT_TRUE(fs::is_directory(path.parent_path()));
    }
}

TEST_F(PrefsTest, DefaultPathFallsBackToHome) {
    ScopedEnv home("HOME", dir_.c_str());
    for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/data"}) {
        ScopedEnv set_xdg("XDG_DATA_HOME", xdg);
        EXPECT_EQ(fs::path(default_prefs_path("Game")), dir_ / ".local" / "share" / "Game" / "prefs.sqlite");
    }
    EXPECT_TRUE(fs::is_directory(dir_ / ".local" / "share" / "Game"));
}

}  // namespace
}  // namespace eng
