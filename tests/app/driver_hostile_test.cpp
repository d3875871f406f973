// Nothing a script sends crashes the game or runs away with it: hostile lines each get one error (or,
// where harmless, ok) answer, and the level keeps running.
#include "tests/app/driver_fixture.h"

namespace driver_test {
namespace {

// Wraps inner in depth pairs of brackets, so nested(2, "1") gives [[1]]. depth must not be
// negative: the cast to std::size_t would turn it into an enormous count.
std::string nested(int depth, const std::string& inner) {
    return std::string(static_cast<std::size_t>(depth), '[') + inner + std::string(static_cast<std::size_t>(depth), ']');
}

// Every line runs in the same session, so whatever an accepted line leaves behind is still there
// for the lines after it. send() already checks that each answer is a single line holding one JSON
// object, which leaves the table to state only the expected "ok".
TEST_F(DriverTest, HostileLinesGetAnAnswerAndTheGameGoesOn) {
    // The Manager and Controller objects come with this level, so the calls on them below are
    // refused for their arguments and not for a missing object.
    load_level();
    // Used twice with opposite outcomes: a click on a path nobody has must fail, while a read of
    // the same path is a harmless question and gets an ok answer.
    const std::string long_path(100000, 'x');
    // In the shape rows, 90 levels of nesting are accepted in "id" but refused as "arg", so that
    // refusal is about the argument's type and not its depth. The last row puts 2 << 20 = 2097152
    // spaces before a command that is valid by itself, so only the length of the line can be what
    // gets it refused.
    const struct {
        std::string line;
        bool ok;
    } cases[] = {
        // numbers at and past the edges
        {R"({"cmd": "step", "frames": 1e308})", false},
        {R"({"cmd": "step", "frames": 1e400})", false},
        {R"({"cmd": "step", "frames": -9223372036854775808})", false},
        {R"({"cmd": "step", "frames": 18446744073709551615})", false},
        {R"({"cmd": "step", "frames": NaN})", false},
        {R"({"cmd": "step", "seconds": Infinity})", false},
        {R"({"cmd": "step", "frames": 1, "dt": 1e-300})", false},
        {R"({"cmd": "step", "real_seconds": 1e6, "dt": 0.000001})", false},
        {R"({"cmd": "step", "seconds": 5e-324})", true},
        {R"({"cmd": "advance_real", "seconds": 1e308})", false},
        {R"({"cmd": "advance_real", "seconds": -1})", false},
        {R"({"cmd": "call", "path": "Controller", "op": "updateScoreTxt", "arg": 1e300})", false},
        {R"({"cmd": "call", "path": "Controller", "op": "updateScoreTxt", "arg": 9223372036854775807})", false},
        {R"({"cmd": "call", "path": "Manager", "op": "setPlayerHealth", "arg": 1e39})", false},
        {R"({"cmd": "joystick", "axes": [1e39, 0]})", false},
        {R"({"cmd": "joystick", "axes": [null, 0]})", false},
        {R"({"cmd": "joystick", "axes": [1]})", false},
        {R"({"cmd": "touch", "finger": -1, "phase": "began", "position": [0, 0]})", false},
        {R"({"cmd": "touch", "finger": 1e10, "phase": "began", "position": [0, 0]})", false},
        {R"({"cmd": "touch", "finger": 1, "phase": "began", "position": [1e7, 0]})", false},
        {R"({"cmd": "touchpad", "path": "Canvas/Joystick", "delta": [1e30, 0]})", false},
        {R"({"cmd": "touch", "finger": 1, "phase": "tapped", "position": [0, 0]})", false},
        {R"({"cmd": "prefs_set", "key": "TotalCash", "type": "int", "value": 2147483648})", false},
        {R"({"cmd": "prefs_set", "key": "SensAim", "type": "float", "value": 1e39})", false},
        {R"({"cmd": "ads", "network": "chartboost", "fill_seconds": 1e300})", false},
        {R"({"cmd": "load", "index": 1e300})", false},
        {R"({"cmd": "load", "index": -1})", false},
        // paths and names that are empty, odd or huge
        {R"({"cmd": "read", "path": ""})", false},
        {R"({"cmd": "click", "path": "/"})", false},
        {R"({"cmd": "click", "path": "//"})", false},
        {R"({"cmd": "click", "path": "Canvas/"})", false},
        {R"({"cmd": "click", "path": "\u0000"})", false},
        {R"({"cmd": "click", "path": ")" + long_path + R"("})", false},
        {R"({"cmd": "read", "path": ")" + long_path + R"("})", true},
        {R"({"cmd": "field", "path": "Canvas/Health", "component": "Image", "field": ""})", false},
        {R"({"cmd": "prefs_get", "key": ""})", false},
        {R"({"cmd": "key", "key": "\u00ff\u0000", "held": false})", true},
        {R"({"cmd": "load", "file": "/"})", false},
        {R"({"cmd": "load", "file": "/dev/null"})", false},
        {R"({"cmd": "load", "file": "/dev/zero"})", false},  // endless: refused unread
        {R"({"cmd": "load", "file": "/no/such/scene.json"})", false},
        // wrong shapes and deep nesting
        {R"({"cmd": ["scene"]})", false},
        {R"({"cmd": {"cmd": "scene"}})", false},
        {R"({"cmd": "call", "path": "Manager", "op": "setPlayerHealth", "arg": )" + nested(90, "1") + "}", false},
        {R"({"cmd": "scene", "id": )" + nested(90, "{}") + "}", true},
        {nested(200, ""), false},
        {"{\"cmd\": \"\xff\"}", false},
        {"{\"cmd\": \"scene\"", false},
        {"\"scene\"", false},
        {"null", false},
        {std::string(2 << 20, ' ') + R"({"cmd": "scene"})", false},
    };
    // The lines go in table order, with no reset between them.
    for (auto& c : cases) {
        eng::Value a = send(c.line);
        // Stops the test here, because the next line dereferences what find() returns. The substr
        // calls keep the 100000-character paths and the two-million-space line from flooding a
        // failure message; on a shorter line they return all of it.
        ASSERT_TRUE(a.find("ok")) << c.line.substr(0, 200);
        EXPECT_EQ(*a.find("ok"), eng::Value(c.ok)) << c.line.substr(0, 200) << " -> " << eng::to_json(a).substr(0, 300);
    }
    // None of the refused loads above may have replaced or unloaded the running scene.
    EXPECT_EQ(engine().scene_name(), "level");
    // The accepted lines add next to nothing to the clock: one frame from load_level() and a step
    // of 5e-324 seconds. Had advance_real taken its 1e308 or the step its 1e6 real seconds, the
    // clock would be far beyond 10.
    EXPECT_LT(engine().real_time(), 10) << "no hostile step ran";
    // result() insists on ok, so this shows the session still runs frames after the whole table.
    result(R"({"cmd": "step", "frames": 1})");
}

// The answer must remain parseable JSON although the game's own text is not valid UTF-8; send()
// would fail the test otherwise.
TEST_F(DriverTest, GameTextThatIsNotUtf8StillMakesAnAnswer) {
    // FF and FE never occur in UTF-8, and C0 AF is an overlong form that decoders must reject. The
    // space after \xfe also ends the hex escape, which would otherwise take in any hex digit that
    // followed.
    engine().create_object("bad \xff\xfe name")->set_tag("\xc0\xaf");
    // Copied and not bound by reference, since find() points into the temporary answer, which is
    // gone when this statement ends.
    eng::Value roots = *result(R"({"cmd": "scene"})").find("roots");
    // The start-up scene's own roots come first; the new object is the last.
    ASSERT_TRUE(roots.is_array() && !roots.as_array().empty());
    // Each bad byte turns into its own U+FFFD, written EF BF BD, so two bad bytes give two
    // replacement characters and the rest of the name is kept.
    EXPECT_EQ(eng::to_json(roots.as_array().back()), "\"bad \xEF\xBF\xBD\xEF\xBF\xBD name\"");
}

}  // namespace
}  // namespace driver_test
