// Preference keys read back with the type they hold; a write that does not fit leaves the key alone.
#include "tests/app/driver_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/prefs/open_prefs.h"
#include "engine/prefs/prefs_file.h"

namespace driver_test {
namespace {

// Drives the preference commands against three stores: the fixture's in-memory one, a path that
// cannot be created, and a path in folders still to be made. Values are written and read back
// within one session, and for the last store also after the session is gone, by opening the file
// anew. The two tests with real paths start their own session, because the fixture always uses
// memory.
TEST_F(DriverTest, PreferenceKeysKeepTheirTypes) {
    const char* steps[] = {
        R"({"cmd": "prefs_get", "key": "TotalCash", "expect": {"key": "TotalCash", "exists": false}})",
        R"({"cmd": "prefs_set", "key": "TotalCash", "type": "int", "value": 250, "expect": {"type": "int", "value": 250}})",
        R"({"cmd": "prefs_set", "key": "TotalCash", "type": "int", "value": "lots", "expect_error": "must be a whole number"})",
        R"({"cmd": "prefs_get", "key": "TotalCash", "expect": {"type": "int", "value": 250}})",
        R"({"cmd": "prefs_set", "key": "SensAim", "type": "float", "value": 2.5, "expect": {"type": "float", "value": 2.5}})",
        R"({"cmd": "prefs_set", "key": "SensAim", "type": "float", "value": 0, "expect": {"type": "float", "value": 0}})",
        R"({"cmd": "prefs_set", "key": "Name", "type": "string", "value": "", "expect": {"type": "string", "value": ""}})",
        R"({"cmd": "prefs_set", "key": "TotalCash", "type": "string", "value": "1", "expect": {"type": "string", "value": "1"}})",
        R"({"cmd": "prefs_delete", "key": "TotalCash"})",
        R"({"cmd": "prefs_get", "key": "TotalCash", "expect": {"exists": false}})",
        R"({"cmd": "prefs_delete", "all": true})",
        R"({"cmd": "prefs_get", "key": "SensAim", "expect": {"exists": false}})",
        R"({"cmd": "prefs_delete", "expect_error": "takes \"key\" or \"all\""})",
    };
    // Each step relies on what the earlier ones left. The refused "lots" leaves 250 in place, 0
    // and the empty string count as stored values rather than missing keys, and writing a string
    // over the int changes the key's type.
    for (const char* line : steps) result(line);
}

// The store cannot save (its folder cannot be made: a file is in the way): each write is answered with
// an error saying so, the value is still there for this run, and the log says it once.
TEST(DriverPrefsFailureTest, UnsavedWritesAreReportedAndLoggedOnce) {
    std::string dir = ::testing::TempDir() + "driver-prefs-XXXXXX";
    // mkdtemp replaces the six X in place, so it needs the string's writable buffer, and dir holds
    // the real name afterwards.
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    { std::ofstream(dir + "/file") << "x"; }
    app::Options options;
    // The path runs through a regular file, so making the folder fails whatever rights the test
    // runs with; taking away permissions would not stop root.
    options.prefs_path = dir + "/file/prefs.sqlite";
    std::string error;
    auto session = app::Session::start(options, error);
    // A store that cannot be saved must not keep the session from starting.
    ASSERT_TRUE(session) << error;
    app::driver::Driver driver(*session, options.frame_time);
    auto answer = [&](const std::string& line) {
        std::string text = driver.handle(line);
        auto v = eng::parse_json(text, error);
        EXPECT_TRUE(v && v->is_map()) << text;
        return v ? *v : eng::Value();
    };
    for (const char* line : {R"({"cmd": "prefs_set", "key": "TotalCash", "type": "int", "value": 100})",
                             R"({"cmd": "prefs_set", "key": "Tutorial", "type": "string", "value": "NotDone"})",
                             R"({"cmd": "prefs_delete", "key": "Tutorial"})"}) {
        eng::Value a = answer(line);
        // Asserts rather than expects, so that a command that succeeded ends the test before its
        // missing "error" is dereferenced.
        ASSERT_TRUE(a.find("ok") && *a.find("ok") == eng::Value(false)) << eng::to_json(a);
        EXPECT_NE(a.find("error")->as_string().find("not saved"), std::string::npos) << eng::to_json(a);
    }
    eng::Value read = answer(R"({"cmd": "prefs_get", "key": "TotalCash"})");
    // The write was answered with an error, yet its 100 is what a read gives.
    EXPECT_EQ(*read.find("result")->find("value"), eng::Value(100));
    int prefs_lines = 0;
    // Each matching line adds 1; three failed writes have to leave a total of 1, not 3.
    for (auto& l : session->engine().log().lines()) prefs_lines += l.text.starts_with("prefs: ");
    EXPECT_EQ(prefs_lines, 1);
    std::filesystem::remove_all(dir);
}

// An explicit --prefs path in folders that do not exist yet: they are made and the store is saved there.
TEST(DriverPrefsPathTest, MissingFoldersOfAnExplicitPathAreMade) {
    std::string dir = ::testing::TempDir() + "driver-prefs-XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    app::Options options;
    options.prefs_path = dir + "/new/deeper/prefs.sqlite";
    std::string error;
    {
        // The block ends the driver and then the session before the file is opened again below, so
        // the value read there comes from the saved store and not from a live session.
        auto session = app::Session::start(options, error);
        ASSERT_TRUE(session) << error;
        app::driver::Driver driver(*session, options.frame_time);
        std::string answer = driver.handle(R"({"cmd": "prefs_set", "key": "TotalCash", "type": "int", "value": 7})");
        EXPECT_NE(answer.find("\"ok\":true"), std::string::npos) << answer;
    }
    EXPECT_EQ(eng::open_prefs(options.prefs_path, nullptr)->get_int("TotalCash"), 7);
    std::filesystem::remove_all(dir);
}

TEST_F(DriverTest, ARefusedWriteIsAnError) {
    // One byte past the limit, the shortest key that must be refused; 'k' takes a single byte, so
    // length and byte count agree.
    const std::string key(eng::max_prefs_key_bytes + 1, 'k');
    std::string e = error_of(R"({"cmd": "prefs_set", "key": ")" + key + R"(", "type": "int", "value": 1})");
    // The message may carry the very long key, so a failure prints its first 300 characters.
    EXPECT_NE(e.find("over the limit"), std::string::npos) << e.substr(0, 300);
    // Reading with the same long key is no error; it just says the key does not exist.
    result(R"({"cmd": "prefs_get", "key": ")" + key + R"(", "expect": {"exists": false}})");
}

}  // namespace
}  // namespace driver_test
