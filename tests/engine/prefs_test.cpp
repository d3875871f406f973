#include "engine/prefs/sqlite_prefs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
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
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/prefs/open_prefs.h"
#include "engine/prefs/store_location.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The temporary stream is destroyed at the end of the statement, so the bytes are flushed and the
// file closed before the function returns. Truncation means no tail of a longer earlier file
// remains.
void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A missing file gives an empty string, just as an empty file does, because streaming from an
// unopened buffer inserts nothing.
std::string read_file(const fs::path& path) {
    std::ostringstream out;
    out << std::ifstream(path, std::ios::binary).rdbuf();
    return out.str();
}

// Runs SQL on the file through a connection of the test's own, bypassing the store.
std::string raw_sql(const fs::path& path, const char* sql) {
    sqlite3* db = nullptr;
    // Starts as the failure text, so a failed open comes back as a string that no expected result
    // matches.
    std::string result = "cannot open";
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
        char* error = nullptr;
        result.clear();
        // Captures nothing, so that it converts to the plain function pointer sqlite3_exec takes;
        // the result string travels through the void pointer instead. It takes the first column of
        // each row and joins rows without a separator, which is why queries over several rows use
        // group_concat. Returning 0 lets the query go on.
        auto collect = [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) += values[0] ? values[0] : "NULL";
            return 0;
        };
        // An error replaces the rows gathered so far. A statement that succeeds without rows
        // therefore gives "", which is what callers compare with after CREATE or INSERT.
        if (sqlite3_exec(db, sql, collect, &result, &error) != SQLITE_OK) result = error ? error : "error";
        sqlite3_free(error);
    }
    // Runs after a failed open too, since SQLite normally hands out a handle even then and it has
    // to be released.
    sqlite3_close(db);
    return result;
}

// A VFS over the default one that fails chosen operations the way a full disk, a failing drive or a
// read-only folder would. Installed as the default while a test runs, so the store uses it unawares.
class FaultyDisk {
public:
    int write_error = SQLITE_OK;  // returned by every write, sync and truncate
    int read_error = SQLITE_OK;   // returned by every read of the database file
    bool refuse_new_files = false;  // opening a file that does not exist yet fails (a read-only folder)

    // Copies the default VFS and swaps in forwarders. Each forwarder passes the real VFS as first
    // argument, not the wrapper, because the real functions expect their own object. Registration
    // comes last, once both method tables are complete.
    FaultyDisk() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        // Version 2 covers xCurrentTimeInt64 but not the system call hooks of version 3, so SQLite
        // does not look at the three null pointers set below.
        vfs_.iVersion = 2;
        vfs_.zName = "faulty-disk";
        // SQLite allocates this many bytes for each file it opens. The wrapper's File comes first
        // and the real VFS's file object sits directly behind it, so the room must be the sum of
        // both.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        // The lambdas capture nothing, so this pointer is their way back to the object and its
        // real_.
        vfs_.pAppData = this;
        vfs_.pNext = nullptr;
        vfs_.xOpen = &open;
        vfs_.xDelete = [](sqlite3_vfs* v, const char* name, int sync) { return real(v)->xDelete(real(v), name, sync); };
        vfs_.xAccess = [](sqlite3_vfs* v, const char* name, int flags, int* out) {
            return real(v)->xAccess(real(v), name, flags, out);
        };
        vfs_.xFullPathname = [](sqlite3_vfs* v, const char* name, int n, char* out) {
            return real(v)->xFullPathname(real(v), name, n, out);
        };
        vfs_.xDlOpen = [](sqlite3_vfs* v, const char* name) { return real(v)->xDlOpen(real(v), name); };
        vfs_.xDlError = [](sqlite3_vfs* v, int n, char* out) { real(v)->xDlError(real(v), n, out); };
        vfs_.xDlSym = [](sqlite3_vfs* v, void* h, const char* sym) { return real(v)->xDlSym(real(v), h, sym); };
        vfs_.xDlClose = [](sqlite3_vfs* v, void* h) { real(v)->xDlClose(real(v), h); };
        vfs_.xRandomness = [](sqlite3_vfs* v, int n, char* out) { return real(v)->xRandomness(real(v), n, out); };
        vfs_.xSleep = [](sqlite3_vfs* v, int us) { return real(v)->xSleep(real(v), us); };
        vfs_.xCurrentTime = [](sqlite3_vfs* v, double* out) { return real(v)->xCurrentTime(real(v), out); };
        vfs_.xGetLastError = [](sqlite3_vfs* v, int n, char* out) { return real(v)->xGetLastError(real(v), n, out); };
        vfs_.xCurrentTimeInt64 = [](sqlite3_vfs* v, sqlite3_int64* out) {
            return real(v)->xCurrentTimeInt64(real(v), out);
        };
        vfs_.xSetSystemCall = nullptr;
        vfs_.xGetSystemCall = nullptr;
        vfs_.xNextSystemCall = nullptr;
        methods_ = {};
        // Version 2 includes the shared-memory calls that write-ahead logging needs. It leaves out
        // the memory-mapped fetch calls of version 3, so page reads go through xRead, where
        // read_error can act.
        methods_.iVersion = 2;
        methods_.xClose = [](sqlite3_file* f) {
            int rc = inner(f)->pMethods ? inner(f)->pMethods->xClose(inner(f)) : SQLITE_OK;
            return rc;
        };
        methods_.xRead = [](sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
            File* file = reinterpret_cast<File*>(f);
            // Limited to the main database file: reads of a journal or write-ahead log still
            // succeed while read_error is set.
            if (file->main_db && file->disk->read_error != SQLITE_OK) return file->disk->read_error;
            return inner(f)->pMethods->xRead(inner(f), out, n, at);
        };
        methods_.xWrite = [](sqlite3_file* f, const void* data, int n, sqlite3_int64 at) {
            // Unlike the read fault, this one hits whatever file is being written, journals and
            // logs included. The error is looked up at each call, so a fault set after the file
            // was opened takes effect at once.
            if (int rc = disk(f).write_error) return rc;
            return inner(f)->pMethods->xWrite(inner(f), data, n, at);
        };
        methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            if (int rc = disk(f).write_error) return rc;
            return inner(f)->pMethods->xTruncate(inner(f), size);
        };
        methods_.xSync = [](sqlite3_file* f, int flags) {
            if (int rc = disk(f).write_error) return rc;
            return inner(f)->pMethods->xSync(inner(f), flags);
        };
        methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* out) { return inner(f)->pMethods->xFileSize(inner(f), out); };
        methods_.xLock = [](sqlite3_file* f, int level) { return inner(f)->pMethods->xLock(inner(f), level); };
        methods_.xUnlock = [](sqlite3_file* f, int level) { return inner(f)->pMethods->xUnlock(inner(f), level); };
        methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
        };
        methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return inner(f)->pMethods->xFileControl(inner(f), op, arg);
        };
        methods_.xSectorSize = [](sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); };
        methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
            return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
        };
        methods_.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
            return inner(f)->pMethods->xShmMap(inner(f), region, size, extend, out);
        };
        methods_.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
            return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags);
        };
        methods_.xShmBarrier = [](sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); };
        methods_.xShmUnmap = [](sqlite3_file* f, int del) { return inner(f)->pMethods->xShmUnmap(inner(f), del); };
        // The 1 makes this the default VFS, so connections opened from here on without naming a
        // VFS use it, including those of raw_sql. Connections that are already open keep the VFS
        // they started with.
        sqlite3_vfs_register(&vfs_, 1);
    }
    // Puts the earlier default back. Connections opened through this object must be closed first,
    // because their files point at methods_ and at the fault fields here. Tests get that order by
    // declaring the disk before the store, as locals are destroyed in reverse.
    ~FaultyDisk() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    // Files that are already open recover too, since they read these fields again at their next
    // operation.
    void heal() {
        write_error = read_error = SQLITE_OK;
        refuse_new_files = false;
    }

private:
    struct File {
        // Has to stay the first member: SQLite passes sqlite3_file pointers, and the casts to File
        // rely on both having the same address.
        sqlite3_file base;
        FaultyDisk* disk;
        bool main_db;
        // the real file follows
    };
    static sqlite3_vfs* real(sqlite3_vfs* v) { return static_cast<FaultyDisk*>(v->pAppData)->real_; }
    // Adding 1 to a File pointer moves it by sizeof(File) bytes, which is where the real VFS's
    // file object begins in the block sized by szOsFile.
    static sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<sqlite3_file*>(reinterpret_cast<File*>(f) + 1); }
    static FaultyDisk& disk(sqlite3_file* f) { return *reinterpret_cast<File*>(f)->disk; }
    static int open(sqlite3_vfs* v, const char* name, sqlite3_file* f, int flags, int* out_flags) {
        FaultyDisk& self = *static_cast<FaultyDisk*>(v->pAppData);
        File* file = reinterpret_cast<File*>(f);
        // SQLite calls xClose on a file whose pMethods is set, even after a failed open. It stays
        // null until the real open has succeeded, so a refused file is not closed through an inner
        // object that was never opened.
        file->base.pMethods = nullptr;
        file->disk = &self;
        file->main_db = (flags & SQLITE_OPEN_MAIN_DB) != 0;
        // Assumes the file exists, so the refusal below needs a positive finding that it does not.
        // An existing database opened with the create flag still opens, a new journal beside it is
        // refused, and unnamed temporary files skip the check.
        int exists = 1;
        if (self.refuse_new_files && name && (flags & SQLITE_OPEN_CREATE))
            self.real_->xAccess(self.real_, name, SQLITE_ACCESS_EXISTS, &exists);
        if (!exists) return SQLITE_CANTOPEN;
        int rc = self.real_->xOpen(self.real_, name, inner(f), flags, out_flags);
        if (rc == SQLITE_OK) file->base.pMethods = &self.methods_;
        return rc;
    }

    sqlite3_vfs* real_;
    sqlite3_vfs vfs_;
    sqlite3_io_methods methods_;
};

// Sets or unsets an environment variable for one scope and restores its earlier state at the end,
// including the state of not being set at all. It keeps the name as a bare pointer, so the name
// must outlive the object; string literals do.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string because the pointer from getenv may stop being valid once setenv
        // changes the variable.
        if (const char* old = std::getenv(name)) old_ = old;
        // A null value unsets the variable, which is a different case from setting it to an empty
        // string.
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
        // mkdtemp replaces the X characters in place and creates the folder, so it needs a
        // writable buffer; afterwards the same string holds the real name.
        std::string pattern = ::testing::TempDir() + "prefs-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "prefs.sqlite").string();
    }
    // Runs after the test body, when its local stores have been closed, and takes along journals
    // and files moved aside.
    void TearDown() override { fs::remove_all(dir_); }

    std::unique_ptr<Prefs> open(const std::string& path) {
        // The callback holds a pointer to the fixture, so a store must not outlive the test that
        // opened it.
        return open_prefs(path, [this](const std::string& line) { log_.push_back(line); });
    }
    std::unique_ptr<Prefs> open() { return open(path_); }

    // Directory iteration has no fixed order, so callers may rely on the number of paths and on
    // their contents, but not on which comes first.
    std::vector<fs::path> corrupt_files() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir_))
            if (entry.path().filename().string().starts_with("prefs.sqlite.corrupt-")) found.push_back(entry.path());
        return found;
    }

    static bool exists(const std::string& path) { return fs::exists(path); }

    fs::path dir_;
    std::string path_;
    std::vector<std::string> log_;
};

// A key that was never set gives the type's zero value, or the caller's fallback if there is one.
// Asking for it is normal use and must not produce a log line.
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
        // The key holds the int 3, so a float read gives the fallback 9.0 and not 3.0: a getter of
        // another type treats the key as missing and does not convert.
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
        // The string with the embedded zero was built with an explicit length of 10. If a key or
        // value were cut at the zero byte, it would come back as the three bytes "nul". The empty
        // string checks that an empty value differs from a missing one.
        for (const std::string& s : strings) prefs->set_string(s, s);
        // Kept apart from the list because NaN is checked by kind, not by bits. SQLite turns a NaN
        // bound as a double into NULL, so this value is easily lost on the way to the file.
        prefs->set_float("nan", limits::quiet_NaN());
    }
    auto prefs = open();
    for (std::size_t i = 0; i < floats.size(); ++i) {
        ASSERT_TRUE(prefs->has_key("f" + std::to_string(i)));
        // Compares bits because == treats -0.0f and 0.0f as equal and would miss a lost sign. The
        // fallback 1.0f is not in the list, so a value that fell back cannot pass.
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

// Each block closes its store, so the next one learns of the deletions from the file and not from
// memory.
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
                 // The inner block closes this store before the bytes are changed, so no live
                 // connection can write over the damage. The 300 values of 40 bytes make 12000
                 // bytes, more than one 4096-byte page holds, so the table spreads over several
                 // pages.
                 auto prefs = open();
                 for (int i = 0; i < 300; ++i) prefs->set_string("key" + std::to_string(i), std::string(40, 'v'));
             }
             // Opened for both input and output so that the bytes are overwritten in place; output
             // alone would empty the file first.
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
                 // Emptying the table releases its pages to the freelist, which gives the header
                 // field changed below something to describe.
                 prefs->delete_all();
             }
             std::fstream file(p, std::ios::binary | std::ios::in | std::ios::out);
             file.seekp(32);  // header: first freelist trunk page
             // The field is big-endian, so these bytes name page 0x7fff, or 32767, far past the
             // end of this small file. The length 4 is given because the string starts with zero
             // bytes.
             file << std::string("\x00\x00\x7f\xff", 4);
         }},
        {"truncated",
         [this](const fs::path& p) {
             {
                 auto prefs = open();
                 for (int i = 0; i < 300; ++i) prefs->set_string("key" + std::to_string(i), std::string(40, 'v'));
             }
             // The extra 100 bytes make the cut fall inside a page. A file of 24576 bytes, for
             // example, would shrink to 12388, which is three pages of 4096 and 100 bytes over,
             // while its header still counts six.
             fs::resize_file(p, fs::file_size(p) / 2 + 100);
         }},
    };
    for (std::size_t i = 0; i < damages.size(); ++i) {
        SCOPED_TRACE(damages[i].name);
        damages[i].apply(path_);
        // Taken before the store opens, so the file moved aside can be compared byte for byte with
        // what was damaged.
        const std::string damaged = read_file(path_);
        // Applying the damage may open a store through the same log, so the log is emptied to
        // count just the lines of the open under test.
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
        // The folder is not reset between cases, so the files add up: one after the first damage,
        // four after the last.
        ASSERT_EQ(aside.size(), i + 1);
        EXPECT_TRUE(std::any_of(aside.begin(), aside.end(), [&](const fs::path& p) { return read_file(p) == damaged; }));
        // Reads through a new store, which shows that the replacement reached the disk. The log
        // still holding one line shows that this second open found nothing wrong.
        EXPECT_EQ(open()->get_int("fresh"), 1);
        EXPECT_EQ(log_.size(), 1u);
    }
}

TEST_F(PrefsTest, UnopenablePathFallsBackToMemory) {
    // A regular file where a folder is needed stops both creating the path and opening it. Unlike
    // a permission bit, this also holds when the tests run as root.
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
    // A second connection in the same process conflicts with the store's own just as one in
    // another process would.
    ASSERT_EQ(sqlite3_open(path_.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    auto prefs = open();
    prefs->set_int("volume", 9);  // held in memory while the lock lasts
    EXPECT_EQ(prefs->get_int("volume"), 9);
    EXPECT_THAT(prefs->unsaved(), HasSubstr("another process"));
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);

    ASSERT_EQ(log_.size(), 1u);
    EXPECT_THAT(log_[0], HasSubstr(path_));
    EXPECT_TRUE(corrupt_files().empty());
    // Still the old 3: the 9 was held in memory. After the lock is gone, writing a different key
    // carries the 9 to the file, and the reopened store at the end reads it there.
    EXPECT_EQ(raw_sql(path_, "SELECT value FROM prefs WHERE key = 'volume'"), "3");
    prefs->set_int("other", 1);  // the next write saves the held one too
    EXPECT_EQ(prefs->unsaved(), "");
    prefs.reset();
    EXPECT_EQ(open()->get_int("volume"), 9);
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
    // Added while no store is open, after the rows exist, so the first inserts were not refused.
    // RAISE(ABORT) undoes the statement that fired the trigger and hands its text to the caller,
    // which is how "disk says no" reaches the log.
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
        // All three keys are checked after each failed write, because a write may have changed one
        // key before failing on another. These reads come from the running store; the file is
        // checked at the end through a reopened one.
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

// Gathers one int from a pipe, where a read may return fewer bytes than asked for. It gives false
// at end of file or on an error, and value may then be partly overwritten, so the draining loop
// reads into a separate variable and leaves the last full report alone.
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
        // No store is open in this process at the fork, since the one below is closed at the end
        // of each round. SQLite connections must not be carried across a fork.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            auto prefs = open_prefs(path_, [](const std::string&) {});
            // Starts one above what the file holds, so the counter keeps rising across rounds
            // instead of starting again.
            for (int value = prefs->get_int("counter") + 1;; ++value) {
                prefs->set_int("counter", value);
                if (write(fds[1], &value, sizeof value) != sizeof value) _exit(1);
            }
        }
        // The parent has to drop its copy of the write end. While it is open, the reads after the
        // kill would wait forever instead of reaching end of file.
        close(fds[1]);
        int last = -1;
        const int reports = std::uniform_int_distribution(1, 50)(rng);
        // Waiting for one or more reports makes sure the child is already writing when the kill
        // comes.
        for (int n = 0; n < reports; ++n) ASSERT_TRUE(read_int(fds[0], last));
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution(0, 400)(rng)));
        // SIGKILL cannot be caught, so the child gets no chance to flush, roll back or close its
        // database.
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Fails the round if the child ended by itself, for instance through _exit(1), because
        // then the kill tested nothing.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        for (int value; read_int(fds[0], value);) last = value;  // reports sent before it died count too
        close(fds[0]);

        auto prefs = open();
        const int stored = prefs->get_int("counter");
        // If the last report was 37, the file may hold 37, or 38 when the child died between
        // saving and reporting. 36 would mean that a write which had returned was lost.
        EXPECT_GE(stored, last);
        EXPECT_LE(stored, last + 1);  // at most the one write whose report the kill cut off
        EXPECT_EQ(raw_sql(path_, "PRAGMA integrity_check"), "ok");
        EXPECT_TRUE(log_.empty());
    }
}


// Gives access to set_timing, which the tests call on the concrete class. The cast to a reference
// throws std::bad_cast if the store is of another type, so a wrong assumption fails loudly.
SqlitePrefs& sqlite_of(Prefs& prefs) { return dynamic_cast<SqlitePrefs&>(prefs); }

// Full disk, failing reads and a read-only folder at start-up: the file is not SQLite's idea of damage,
// so it stays where it is, the game runs on what could be read, and this run's changes land once the
// disk recovers.
TEST_F(PrefsTest, StartUpFaultsKeepTheFileAndSaveLater) {
    struct Fault {
        const char* name;
        std::function<void(FaultyDisk&)> apply;
        bool values_readable;  // whether the store can still read the saved values at start-up
    };
    const std::vector<Fault> faults = {
        {"disk full", [](FaultyDisk& d) { d.write_error = SQLITE_FULL; }, true},
        {"I/O error", [](FaultyDisk& d) { d.read_error = SQLITE_IOERR_READ; }, false},
        {"read-only folder",
         [](FaultyDisk& d) {
             d.write_error = SQLITE_READONLY;
             d.refuse_new_files = true;
         },
         true},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        // Starts each fault from an empty folder, so the saved values and the count of moved files
        // do not depend on the fault before.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        {
            auto prefs = open();
            prefs->set_int("TotalCash", 500);
            prefs->set_int("TotalLevels", 3);
        }
        // Installed after the first store has saved its two values and closed, so the starting
        // file is written by a healthy disk.
        FaultyDisk disk;
        fault.apply(disk);
        log_.clear();
        auto prefs = open();
        // The first duration is the wait for another connection's lock, the second the interval
        // between retries. With both at zero nothing sleeps and the next retry is due at once.
        sqlite_of(*prefs).set_timing(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
        if (fault.values_readable) {
            EXPECT_EQ(prefs->get_int("TotalCash"), 500);
        }
        prefs->set_int("TotalLevels", 4);
        prefs->set_int("Shotgun", 1);
        EXPECT_FALSE(prefs->unsaved().empty());
        // One line covers the fault at start-up and both held writes; held writes do not each add
        // a line.
        EXPECT_EQ(log_.size(), 1u) << (log_.empty() ? "" : log_[0]);
        EXPECT_TRUE(corrupt_files().empty());

        disk.heal();
        prefs->retry_pending();
        EXPECT_EQ(prefs->unsaved(), "");
        EXPECT_EQ(prefs->get_int("TotalCash"), 500);  // read from the file once it could be
        // The file still says 3 and the held change says 4. When the two are brought together,
        // this run's change must win, while TotalCash, which it never touched, keeps the file's
        // 500.
        EXPECT_EQ(prefs->get_int("TotalLevels"), 4);
        // The inner query sorts by key, so the joined text has a fixed order to compare with.
        EXPECT_EQ(raw_sql(path_, "SELECT group_concat(key || '=' || value, ' ') FROM "
                                 "(SELECT * FROM prefs ORDER BY key)"),
                  "Shotgun=1 TotalCash=500 TotalLevels=4");
        EXPECT_TRUE(corrupt_files().empty());
        EXPECT_THAT(log_.back(), HasSubstr("saved"));
    }
}

// The disk fills up while playing: writes are held with one log line, not lost, and saved by the next
// write or the periodic retry once there is room.
TEST_F(PrefsTest, WritesHeldWhileTheDiskIsFullLandLater) {
    FaultyDisk disk;
    auto prefs = open();
    sqlite_of(*prefs).set_timing(std::chrono::milliseconds(0), std::chrono::hours(1));
    prefs->set_int("TotalCash", 10);
    disk.write_error = SQLITE_FULL;
    prefs->set_int("TotalCash", 110);
    prefs->set_int("MP5", 1);
    prefs->delete_key("skip");
    EXPECT_EQ(prefs->get_int("TotalCash"), 110);
    EXPECT_THAT(prefs->unsaved(), HasSubstr("full"));
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_THAT(log_[0], HasSubstr(path_));
    prefs->retry_pending();  // too soon: the retry waits its interval
    EXPECT_EQ(prefs->save_before_exit(), 3);  // the game ending now would lose these three
    disk.heal();
    EXPECT_EQ(raw_sql(path_, "SELECT value FROM prefs WHERE key = 'TotalCash'"), "10");
    prefs->set_int("AK47", 1);  // the next write takes the held ones with it
    EXPECT_EQ(prefs->unsaved(), "");
    EXPECT_EQ(log_.size(), 2u);
    prefs.reset();
    auto reopened = open();
    EXPECT_EQ(reopened->get_int("TotalCash"), 110);
    EXPECT_EQ(reopened->get_int("MP5"), 1);
    EXPECT_EQ(reopened->get_int("AK47"), 1);

    // And the periodic retry alone, without another write.
    disk.write_error = SQLITE_IOERR_WRITE;
    sqlite_of(*reopened).set_timing(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
    reopened->set_int("TotalCash", 210);
    disk.heal();
    reopened->retry_pending();
    EXPECT_EQ(reopened->unsaved(), "");
    EXPECT_EQ(raw_sql(path_, "SELECT value FROM prefs WHERE key = 'TotalCash'"), "210");
}

// Another process holds the write lock during play: the write waits its short while, is held, and
// lands when the lock goes.
TEST_F(PrefsTest, WriteMeetingAnotherProcesssLockIsRetried) {
    auto prefs = open();
    sqlite_of(*prefs).set_timing(std::chrono::milliseconds(50), std::chrono::milliseconds(0));
    prefs->set_int("TotalCash", 1);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &holder), SQLITE_OK);
    // Takes the write lock right away without changing anything. The store's next write then has
    // to wait its 50 ms and give up.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    prefs->set_int("TotalCash", 2);
    // A retry that meets the same lock must fail quietly, which is why the log is still expected
    // to hold a single line.
    prefs->retry_pending();
    EXPECT_THAT(prefs->unsaved(), HasSubstr("another process"));
    EXPECT_EQ(log_.size(), 1u);
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    prefs->retry_pending();
    EXPECT_EQ(prefs->unsaved(), "");
    EXPECT_EQ(raw_sql(path_, "SELECT value FROM prefs WHERE key = 'TotalCash'"), "2");
}

// SQLite writes the WAL index through a shared mapping of the -shm file. Cut short or made unwritable
// under a running game, the next write through that mapping would end the process with SIGBUS: the
// writes are held instead, like any other refused write, and saved once the file is sound again.
TEST_F(PrefsTest, SharedMemoryFileMadeUnsafeDuringPlayHoldsTheWrites) {
    const std::string shm = path_ + "-shm";
    // Sets or clears the immutable flag; false where the file system or the user cannot.
    auto immutable = [&shm](bool on) {
        const int fd = ::open(shm.c_str(), O_RDONLY);
        int flags = 0;
        bool done = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        if (fd >= 0) ::close(fd);
        return done;
    };
    struct Fault {
        const char* name;
        std::function<bool()> apply, undo;
        int held_writes;  // writes held before the file is sound again
    };
    const std::vector<Fault> faults = {
        {"cut short", [&shm] { return truncate(shm.c_str(), 0) == 0; }, [] { return true; }, 1},
        {"immutable", [&] { return immutable(true); }, [&] { return immutable(false); }, 3},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        log_.clear();
        auto prefs = open();
        sqlite_of(*prefs).set_timing(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
        prefs->set_int("TotalCash", 1);
        ASSERT_TRUE(fs::exists(shm));
        if (!fault.apply()) {
            std::printf("skipped \"%s\": this file system or user cannot do it\n", fault.name);
            continue;
        }
        for (int n = 0; n < fault.held_writes; ++n) {
            prefs->set_int("TotalCash", 2 + n);
            EXPECT_THAT(prefs->unsaved(), HasSubstr("shared-memory file"));
        }
        EXPECT_EQ(log_.size(), 1u);
        ASSERT_TRUE(fault.undo());
        prefs->set_int("MP5", 1);
        EXPECT_EQ(prefs->unsaved(), "");
        prefs.reset();
        auto reopened = open();
        EXPECT_EQ(reopened->get_int("TotalCash"), 1 + fault.held_writes);
        EXPECT_EQ(reopened->get_int("MP5"), 1);
    }
}

// A group commits at the end of the outermost write_together, and fails whole: on disk and in the cache.
TEST_F(PrefsTest, GroupedWritesCommitTogetherOrNotAtAll) {
    FaultyDisk disk;
    auto prefs = open();
    prefs->set_int("TotalLevels", 1);
    // Reads through a separate connection, so it sees committed data and nothing from a group that
    // is still open.
    auto on_disk = [&] {
        return raw_sql(path_, "SELECT group_concat(key || '=' || value, ' ') FROM (SELECT * FROM prefs ORDER BY key)");
    };
    auto win = [&](int levels) {
        const std::string before = on_disk();
        prefs->write_together([&] {
            prefs->set_int("TotalLevels", levels);
            prefs->write_together([&] { prefs->set_int("unLockLevels", levels + 1); });
            EXPECT_EQ(on_disk(), before);  // the inner group waits for the outer one
            prefs->set_int("TotalCash", levels * 100);
        });
    };
    win(2);
    // From win(2): levels 2, unlocked 2 + 1 = 3, cash 2 * 100 = 200. Keys sort by byte value, so
    // the lower-case "unLockLevels" comes last.
    EXPECT_EQ(on_disk(), "TotalCash=200 TotalLevels=2 unLockLevels=3");

    // Refused for good in its last write: nothing of it is kept.
    ASSERT_EQ(raw_sql(path_, "CREATE TRIGGER no_cash BEFORE INSERT ON prefs WHEN NEW.key = 'TotalCash' "
                             "BEGIN SELECT RAISE(ABORT, 'disk says no'); END;"),
              "");
    log_.clear();
    // The first two writes are accepted and the third is refused, so both earlier ones have to be
    // undone, in the file and in memory.
    prefs->write_together([&] {
        prefs->set_int("TotalLevels", 3);
        prefs->set_int("unLockLevels", 4);
        prefs->set_int("TotalCash", 300);
    });
    EXPECT_EQ(log_.size(), 1u);
    EXPECT_EQ(on_disk(), "TotalCash=200 TotalLevels=2 unLockLevels=3");
    EXPECT_EQ(prefs->get_int("TotalLevels"), 2);
    EXPECT_EQ(prefs->get_int("TotalCash"), 200);
    ASSERT_EQ(raw_sql(path_, "DROP TRIGGER no_cash"), "");

    // An exception out of the group undoes it in the cache, and nothing reaches the file.
    EXPECT_THROW(prefs->write_together([&] {
        prefs->set_int("TotalLevels", 9);
        // Deleting everything before the throw checks that the undo brings back removed keys as
        // well as changed ones.
        prefs->delete_all();
        throw std::runtime_error("no");
    }),
                 std::runtime_error);
    EXPECT_EQ(prefs->get_int("TotalLevels"), 2);
    EXPECT_EQ(prefs->get_int("TotalCash"), 200);
    EXPECT_EQ(on_disk(), "TotalCash=200 TotalLevels=2 unLockLevels=3");

    // A value over the limit refuses its whole group.
    prefs->write_together([&] {
        prefs->set_int("TotalCash", 5);
        // One byte over the limit. The write of 5 to TotalCash is fine by itself but has to go
        // with its group.
        prefs->set_string("Tutorial", std::string(max_prefs_value_bytes + 1, 'x'));
    });
    EXPECT_EQ(prefs->get_int("TotalCash"), 200);
    EXPECT_EQ(on_disk(), "TotalCash=200 TotalLevels=2 unLockLevels=3");

    // A full disk at the commit: the file keeps none, the cache keeps all, and all land together.
    sqlite_of(*prefs).set_timing(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
    disk.write_error = SQLITE_FULL;
    // A refusal by SQL drops the group, but a full disk may pass, so here the group is held:
    // memory shows the new values while the file keeps the old ones until a retry.
    prefs->write_together([&] {
        prefs->set_int("TotalLevels", 3);
        prefs->set_int("unLockLevels", 4);
        prefs->set_int("TotalCash", 300);
    });
    EXPECT_EQ(prefs->get_int("unLockLevels"), 4);
    EXPECT_EQ(prefs->get_int("TotalCash"), 300);
    disk.heal();
    EXPECT_EQ(on_disk(), "TotalCash=200 TotalLevels=2 unLockLevels=3");
    prefs->retry_pending();
    EXPECT_EQ(on_disk(), "TotalCash=300 TotalLevels=3 unLockLevels=4");
    prefs.reset();
}

// A child keeps winning levels in groups and is killed at varied moments: every group survives whole.
TEST_F(PrefsTest, KilledWriterKeepsEveryGroupWhole) {
    std::mt19937 rng(99);
    const int rounds = 300;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto prefs = open_prefs(path_, [](const std::string&) {});
            for (int levels = prefs->get_int("TotalLevels") + 1;; ++levels)
                prefs->write_together([&] {
                    prefs->set_int("TotalLevels", levels);
                    prefs->set_int("unLockLevels", levels + 1);
                    prefs->set_int("TotalCash", levels * 25);
                });
        }
        // Without a pipe the parent does not know how far the child got. A kill may even come
        // before the first group is saved, which is why the check below allows for levels being 0.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution(500, 5000)(rng)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        auto prefs = open();
        const int levels = prefs->get_int("TotalLevels");
        if (levels > 0) {
            // The three values come from one number, so a torn group shows up as a mismatch:
            // levels 8 must come with 9 unlocked and 200 cash.
            EXPECT_EQ(prefs->get_int("unLockLevels"), levels + 1);
            EXPECT_EQ(prefs->get_int("TotalCash"), levels * 25);
        }
        EXPECT_TRUE(log_.empty());
    }
    // Each saved group raises the level by one, so the final value counts the groups that landed.
    // More than 300 over 300 rounds means more than one per child on average, so the kills did
    // meet active writers.
    EXPECT_GT(open()->get_int("TotalLevels"), rounds);  // the children did get writes in
}

// Another application's database is never written to; a store of ours from before the mark is adopted.
TEST_F(PrefsTest, ForeignDatabaseIsLeftUntouched) {
    const std::vector<std::pair<const char*, const char*>> foreign = {
        {"other tables", "CREATE TABLE contacts(name TEXT, phone TEXT); INSERT INTO contacts VALUES('a', '1');"},
        {"other application id", "PRAGMA application_id=1234; CREATE TABLE prefs(key, type, value);"},
        {"our table name, other columns", "CREATE TABLE prefs(id INTEGER PRIMARY KEY, data BLOB);"},
        {"our table and more", "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
                               "WITHOUT ROWID; CREATE TABLE extra(x);"},
    };
    for (const auto& [name, sql] : foreign) {
        SCOPED_TRACE(name);
        fs::remove(path_);
        ASSERT_EQ(raw_sql(path_, sql), "");
        // The whole file is compared afterwards, so even a changed header field, such as a journal
        // mode or an application id, would be noticed.
        const std::string before = read_file(path_);
        log_.clear();
        {
            auto prefs = open();
            ASSERT_EQ(log_.size(), 1u);
            EXPECT_THAT(log_[0], HasSubstr("not a preference store of this game"));
            prefs->set_int("TotalCash", 5);
            EXPECT_EQ(prefs->get_int("TotalCash"), 5);
            EXPECT_FALSE(prefs->unsaved().empty());
        }
        EXPECT_EQ(read_file(path_), before);
        // A leftover log file would show that the store had switched the foreign database to
        // write-ahead mode.
        EXPECT_FALSE(exists(path_ + "-wal"));
        EXPECT_TRUE(corrupt_files().empty());
    }

    fs::remove(path_);
    // Has exactly the expected table but no application id. The type 0 in the row is the one
    // get_int accepts, so 70 must be read back without a log line, and opening the file must stamp
    // it with the id.
    ASSERT_EQ(raw_sql(path_, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
                             "WITHOUT ROWID; INSERT INTO prefs VALUES('TotalCash', 0, 70);"),
              "");
    log_.clear();
    EXPECT_EQ(open()->get_int("TotalCash"), 70);
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(raw_sql(path_, "PRAGMA application_id"), std::to_string(prefs_application_id));
}

// What is at the path is not a file: it is left as it is, nothing is written beside it, and the game
// runs on memory, telling the driver that nothing is saved.
TEST_F(PrefsTest, APathThatIsNotAFileIsNeverWrittenThrough) {
    fs::create_directories(dir_ / "folder");
    fs::create_symlink("/dev/null", dir_ / "device");
    // A pipe would block an open for reading until a writer came: it must never be opened, neither
    // as the store nor as a file SQLite keeps beside it.
    ASSERT_EQ(mkfifo((dir_ / "pipe").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((dir_ / "store-wal").c_str(), 0600), 0);
    for (const char* name : {"folder", "device", "pipe", "store"}) {
        SCOPED_TRACE(name);
        log_.clear();
        const std::string path = (dir_ / name).string();
        auto prefs = open(path);
        prefs->set_int("TotalCash", 5);
        EXPECT_EQ(prefs->get_int("TotalCash"), 5);
        EXPECT_THAT(prefs->unsaved(), HasSubstr("not a regular file"));
        ASSERT_EQ(log_.size(), 1u);
        EXPECT_TRUE(corrupt_files().empty());
    }
    EXPECT_FALSE(fs::exists("/dev/null-wal"));
    EXPECT_FALSE(fs::exists(dir_ / "device-wal"));
    EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
    EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
}

TEST_F(PrefsTest, MissingFoldersOfAGivenPathAreCreated) {
    const std::string path = (dir_ / "new" / "deeper" / "prefs.sqlite").string();
    // The temporary store is destroyed at the end of the statement, so the next line opens the
    // file afresh.
    open(path)->set_int("TotalCash", 3);
    EXPECT_EQ(open(path)->get_int("TotalCash"), 3);
    EXPECT_TRUE(log_.empty());
}

// Keys and values over the limits are refused with a log line; such rows in a file are skipped, not read.
TEST_F(PrefsTest, OversizedKeysAndValuesAreRefused) {
    {
        auto prefs = open();
        prefs->set_string("Tutorial", "NotDone");
        prefs->set_string("Tutorial", std::string(max_prefs_value_bytes + 1, 'x'));
        ASSERT_EQ(log_.size(), 1u);
        EXPECT_THAT(log_[0], HasSubstr("over the limit of 1048576"));
        EXPECT_EQ(prefs->get_string("Tutorial"), "NotDone");
        prefs->set_int(std::string(max_prefs_key_bytes + 1, 'k'), 1);
        EXPECT_EQ(log_.size(), 2u);
        const std::string largest(max_prefs_value_bytes, 'y');
        prefs->set_string("big", largest);
        EXPECT_EQ(prefs->get_string("big"), largest);
        EXPECT_EQ(log_.size(), 2u);
    }
    // 16 MiB of value: refused by its length, so opening the store never holds it in SQLite's memory
    // (which then holds its page cache and the largest value allowed).
    ASSERT_EQ(raw_sql(path_, "INSERT INTO prefs VALUES('huge', 2, replace(hex(zeroblob(8388608)), '0', 'a'))"), "");
    log_.clear();
    sqlite3_memory_highwater(1);
    auto prefs = open();
    EXPECT_LT(sqlite3_memory_highwater(0), 8 << 20);
    EXPECT_FALSE(prefs->has_key("huge"));
    EXPECT_EQ(prefs->get_string("big").size(), max_prefs_value_bytes);
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_THAT(log_[0], HasSubstr("ignored 1 entries"));
    prefs->delete_key("huge");  // still removable
    EXPECT_EQ(raw_sql(path_, "SELECT count(*) FROM prefs WHERE key = 'huge'"), "0");
}

TEST_F(PrefsTest, DefaultPathIsOneSafeFolderInsideDataHome) {
    const fs::path xdg = dir_ / "xdg";
    ScopedEnv set_xdg("XDG_DATA_HOME", xdg.c_str());
    // Letters, digits, dots, dashes and underscores stay, while other bytes each become an
    // underscore; the accented letter is two bytes in UTF-8 and so gives two. A name of just ".."
    // would mean the parent folder and is replaced whole, and an empty name becomes "_" so that
    // there is still a folder of its own.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Mission Shooter", "Mission_Shooter"}, {"v1.2-beta_3", "v1.2-beta_3"}, {"../../etc", ".._.._etc"},
        {"..", "__"},                            {"", "_"},                    {"a/b\\c:d", "a_b_c_d"},
        {"Caf\xc3\xa9", "Caf__"},
    };
    for (const auto& [product, folder] : cases) {
        SCOPED_TRACE(product);
        const fs::path path = default_prefs_path(product);
        EXPECT_EQ(path, xdg / folder / "prefs.sqlite");
        // Asking for the path also creates its folders, the data home included, which did not
        // exist before.
        EXPECT_TRUE(fs::is_directory(path.parent_path()));
    }
}

TEST_F(PrefsTest, DefaultPathFallsBackToHome) {
    ScopedEnv home("HOME", dir_.c_str());
    // Unset, empty and relative are the three cases in which the variable must be ignored; the XDG
    // rules accept absolute paths only. The cast gives the null the same type as the other
    // entries.
    for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/data"}) {
        ScopedEnv set_xdg("XDG_DATA_HOME", xdg);
        EXPECT_EQ(fs::path(default_prefs_path("Game")), dir_ / ".local" / "share" / "Game" / "prefs.sqlite");
    }
    EXPECT_TRUE(fs::is_directory(dir_ / ".local" / "share" / "Game"));
}

}  // namespace
}  // namespace eng
