#pragma once
// A driven game session in-process: the session started as the executable starts it (in-memory
// preferences), a driver on it, and send() to hand it one line and read the answer back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/driver/driver.h"
#include "app/session.h"
#include "platform/engine/json.h"

namespace driver_test {

inline const std::string kLevelFile = std::string(SHOOTER_SOURCE_DIR) + "/tests/app/driver_scripts/level.json";

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        app::Options options;
        options.prefs_path = ":memory:";
        std::string error;
        session = app::Session::start(options, error);
        ASSERT_TRUE(session) << error;
        driver = std::make_unique<app::driver::Driver>(*session, options.frame_time);
    }
    void TearDown() override {
        driver.reset();
        session.reset();
    }

    // The answer to line, parsed; fails the test when the answer is not one JSON object.
    eng::Value send(const std::string& line) {
        std::string text = driver->handle(line);
        EXPECT_EQ(text.find('\n'), std::string::npos) << "one answer, one line";
        std::string error;
        auto v = eng::parse_json(text, error);
        EXPECT_TRUE(v && v->is_map()) << line << " -> " << text;
        return v ? *v : eng::Value();
    }
    // The result of a command that must succeed.
    eng::Value result(const std::string& line) {
        eng::Value a = send(line);
        const eng::Value* ok = a.find("ok");
        EXPECT_TRUE(ok && *ok == eng::Value(true)) << line << " -> " << eng::to_json(a);
        const eng::Value* r = a.find("result");
        return r ? *r : eng::Value();
    }
    // The error of a command that must fail.
    std::string error_of(const std::string& line) {
        eng::Value a = send(line);
        const eng::Value* e = a.find("error");
        EXPECT_TRUE(a.find("ok") && *a.find("ok") == eng::Value(false) && e && e->is_string())
            << line << " -> " << eng::to_json(a);
        return e && e->is_string() ? e->as_string() : std::string();
    }
    // Loads the level scene file and runs its first frame.
    void load_level() {
        result(R"({"cmd": "load", "file": ")" + kLevelFile + R"("})");
        result(R"({"cmd": "step", "frames": 1})");
    }
    eng::Engine& engine() { return session->engine(); }

    std::unique_ptr<app::Session> session;
    std::unique_ptr<app::driver::Driver> driver;
};

}  // namespace driver_test
