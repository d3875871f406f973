// Files written whole or not at all, and never through a pipe, a device or a folder.
#include "platform/engine/whole_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    std::ostringstream out;
    out << std::ifstream(path, std::ios::binary).rdbuf();
    return out.str();
}

class WholeFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "whole-file-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Nothing is left beside the files but the files themselves.
    std::size_t entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {})); }
    fs::path dir_;
};

TEST_F(WholeFile, ReplacesAFileWholeAndRefusesWhatIsNotOne) {
    const fs::path file = dir_ / "shot.png";
    std::string error;
    ASSERT_TRUE(eng::write_whole_file(file.string(), "first", error)) << error;
    ASSERT_TRUE(eng::write_whole_file(file.string(), "second", error)) << error;
    EXPECT_EQ(read_file(file), "second");

    ASSERT_EQ(mkfifo((dir_ / "pipe").c_str(), 0600), 0);  // would block a writer until a reader came
    fs::create_directories(dir_ / "folder");
    const struct {
        std::string path;
        const char* error;
    } refused[] = {
        {(dir_ / "pipe").string(), "is not a regular file"},
        {"/dev/full", "is not a regular file"},
        {(dir_ / "folder").string(), "is not a regular file"},
        {(dir_ / "missing" / "shot.png").string(), "cannot be written: No such file or directory"},
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(eng::write_whole_file(r.path, "bytes", error)) << r.path;
        EXPECT_EQ(error, r.error) << r.path;
    }
    EXPECT_EQ(entries(), 3u);  // shot.png, pipe, folder
}

// A disk that takes no more bytes (here a file size limit, as a full disk or a quota would): the old
// file stays as it was and nothing half written is left.
TEST_F(WholeFile, AFullDiskLeavesTheOldFileAndNoPart) {
    const fs::path file = dir_ / "shot.png";
    std::string error;
    ASSERT_TRUE(eng::write_whole_file(file.string(), "old picture", error)) << error;
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 4096;
    auto* previous = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = eng::write_whole_file(file.string(), std::string(64 * 1024, 'x'), error);
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, "cannot be written: File too large");
    EXPECT_EQ(read_file(file), "old picture");
    EXPECT_EQ(entries(), 1u);
}

}  // namespace
