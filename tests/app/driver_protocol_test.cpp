// The driver's protocol: one answer line per command, errors that say what was wrong without changing
// anything, ids echoed, expectations checked, and the log delivered where it was asked for.
#include "tests/app/driver_fixture.h"

namespace driver_test {
namespace {

// Feeds single lines to the driver and pins down the wording and shape of what comes back. Refused
// commands are matched by a fragment of their error, answers with ids and expectations by the
// start of their raw JSON, so the order of keys counts there: id, ok, result, error. The other
// tests cover lines that get no answer, log lines that travel inside answers, and the summary on
// quitting. The driver remembers what was read and what failed, so the order of commands within a
// test matters.
TEST_F(DriverTest, BadCommandsSayWhatWasWrongAndChangeNothing) {
    // The level supplies the objects that the cases name, such as Manager and Controller, so a
    // case about a bad field or argument gets past the object lookup and reaches its own error.
    load_level();
    result(R"({"cmd": "prefs_set", "key": "TotalCash", "type": "int", "value": 7})");
    // Taken after the level load and the accepted write, so the comparisons at the end see only
    // what the refused commands did. A step that ran anyway would move the frame, and a prefs_set
    // that got through would replace the 7.
    const auto frame = engine().clock().frame;
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"nope", "not JSON"},
        {R"({"cmd": "step", "cmd": "quit"})", "appears twice"},
        {"[1, 2]", "a command is a JSON object"},
        {"{}", R"(missing "cmd")"},
        {R"({"cmd": 5})", R"("cmd" must be a string)"},
        {R"({"cmd": "fly"})", R"(unknown command "fly")"},
        {R"({"cmd": "step", "frame": 3})", R"(unknown key "frame" for step; it takes frames)"},
        {R"({"cmd": "step"})", "step takes one of"},
        {R"({"cmd": "step", "frames": "ten"})", R"("frames" must be a whole number, not string)"},
        {R"({"cmd": "step", "frames": 2.5})", R"("frames" must be a whole number from 0)"},
        {R"({"cmd": "click", "path": "Canvas/Nowhere"})", R"(no object "Canvas/Nowhere")"},
        {R"({"cmd": "click", "path": "Canvas/EnemiesLeft"})", "has no Button"},
        {R"({"cmd": "field", "path": "Controller", "component": "Ghost"})", "has no Ghost (it has: GameplayController)"},
        {R"({"cmd": "field", "path": "Controller", "component": "GameplayController", "field": "Nothing"})",
         R"(GameplayController has no field "Nothing" (its fields: BulletHit,)"},
        {R"({"cmd": "slide", "path": "Canvas/Pause/Slider", "value": "high"})", R"("value" must be a number)"},
        {R"({"cmd": "key", "key": "w", "held": 1})", R"("held" must be true or false)"},
        {R"({"cmd": "prefs_set", "key": "TotalCash", "type": "int", "value": 0.5})", "whole number"},
        {R"({"cmd": "prefs_set", "key": "TotalCash", "type": "integer", "value": 1})", "must be one of int, float, string"},
        {R"({"cmd": "call", "path": "Manager", "op": "Explode"})", R"(no component of "Manager" has an operation "Explode")"},
        {R"({"cmd": "call", "path": "Manager", "op": "setPlayerHealth"})", R"(takes a number argument "arg")"},
        {R"({"cmd": "call", "path": "Manager", "op": "setPlayerHealth", "arg": "full"})", R"("arg" must be a number)"},
        {R"({"cmd": "call", "path": "Manager", "op": "CheckGameStatus", "arg": 1})", "takes no argument"},
        {R"({"cmd": "call", "path": "Manager", "component": "GameManager", "op": "GamePause"})",
         R"(GameManager has no operation "GamePause" (it has: setPlayerHealth)"},
        {R"({"cmd": "scene", "expect": {}, "expect_error": "x"})", "not both"},
        {R"({"cmd": "web", "path": "/scrape/data"})", R"(unknown key "path" for web)"},
    };
    for (auto& c : cases) EXPECT_NE(error_of(c.line).find(c.error), std::string::npos) << c.line;
    EXPECT_EQ(engine().clock().frame, frame);
    EXPECT_EQ(engine().prefs().get_int("TotalCash"), 7);
    EXPECT_EQ(result(R"({"cmd": "scene"})").find("name")->as_string(), "level");
}

TEST_F(DriverTest, AnswersEchoTheIdAndCheckExpectations) {
    // An expected map needs to list only the keys of interest, and numbers match within a small
    // tolerance: total 0.00001 passes against 0, and "new" goes unmentioned. An expected key that
    // is absent fails. With expect_error the sense turns round: the matching error gives ok true
    // with the error inside the result, another error gives ok false, and a success gives ok false
    // with the result kept.
    const struct {
        const char* line;
        const char* answer;
    } cases[] = {
        {R"({"cmd": "reachability", "id": 3})", R"({"id":3,"ok":true,"result":"local_area"})"},
        {R"({"id": "a", "cmd": "fly"})", R"({"id":"a","ok":false,"error":"unknown command \"fly\"; the commands are)"},
        {R"({"cmd": "reachability", "expect": "local_area"})", R"({"ok":true,"result":"local_area"})"},
        {R"({"cmd": "reachability", "expect": "none"})",
         R"({"ok":false,"result":"local_area","error":"not as expected: the result: expected \"none\", got \"local_area\""})"},
        {R"({"cmd": "vibrations", "expect": {"total": 0.00001}})", R"({"ok":true,"result":{"new":0,"total":0}})"},
        {R"({"cmd": "vibrations", "expect": {"count": 0}})",
         R"({"ok":false,"result":{"new":0,"total":0},"error":"not as expected: .count: expected 0, but there is no such key"})"},
        {R"({"cmd": "load", "index": 9, "expect_error": "build list has 5"})",
         R"({"ok":true,"result":{"error":"cannot load scene at build position 9: the build list has 5 scenes"}})"},
        {R"({"cmd": "load", "index": 9, "expect_error": "no such scene"})",
         R"({"ok":false,"error":"expected an error containing \"no such scene\", got: cannot load scene at build)"},
        {R"({"cmd": "reachability", "expect_error": "x"})",
         R"({"ok":false,"result":"local_area","error":"expected an error containing \"x\", but the command succeeded"})"},
    };
    // rfind with position 0 can match only at the very start, so 0 means the answer begins with
    // the expected text. That lets a row leave off a long tail, such as the list of known
    // commands.
    for (auto& c : cases) EXPECT_EQ(driver->handle(c.line).rfind(c.answer, 0), 0u) << driver->handle(c.line);
}

TEST_F(DriverTest, BlankLinesAndCommentsAreNotCommands) {
    // A lone carriage return is what an empty line of a script with Windows line endings leaves
    // once it is split at the newline.
    for (const char* line : {"", "   \t", "\r", "# a note", "  # indented note"}) EXPECT_EQ(driver->handle(line), "") << line;
    EXPECT_EQ(driver->failures(), 0);
}

TEST_F(DriverTest, TheLogGoesIntoAnswersOnRequest) {
    // Reading the log first marks the start-up lines as read, so the exact comparison below sees
    // only the line that the failed load writes.
    result(R"({"cmd": "log"})");
    result(R"({"cmd": "log_to", "to": "answers"})");
    eng::Value a = send(R"({"cmd": "load", "scene": "Nowhere"})");
    ASSERT_TRUE(a.find("log"));
    EXPECT_EQ(eng::to_json(*a.find("log")),
              R"([{"level":"error","text":"cannot load scene \"Nowhere\": it is not in the build list"}])");
    EXPECT_FALSE(send(R"({"cmd": "clocks"})").find("log")) << "only lines the command itself wrote";
    EXPECT_EQ(eng::to_json(result(R"({"cmd": "log"})")), R"({"lines":[]})") << "delivered lines count as read";

    // With the log back on stderr, answers no longer take the lines, so the one from the next
    // failed load is still unread when the log command asks.
    result(R"({"cmd": "log_to", "to": "stderr"})");
    send(R"({"cmd": "load", "scene": "Nowhere"})");
    EXPECT_EQ(result(R"({"cmd": "log"})").find("lines")->as_array().size(), 1u);
}

TEST_F(DriverTest, QuitEndsTheSessionWithASummary) {
    // This is the one failure that the summary has to count.
    error_of("nope");
    eng::Value summary = result(R"({"cmd": "quit"})");
    EXPECT_TRUE(driver->finished());
    // No scene was loaded in this test, so the session is still in the one it started with. The
    // expected text includes the JSON quotes.
    EXPECT_EQ(eng::to_json(*summary.find("scene")), R"("Startup")");
    EXPECT_EQ(summary.find("failed_commands")->as_int(), 1);
}

}  // namespace
}  // namespace driver_test
