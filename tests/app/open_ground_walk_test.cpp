// The player walks across the open ground around the start of every level he walks in, in every
// direction with nothing standing in the way: the rolling terrain between the level's pads holds him
// back nowhere.
#include "tests/app/driver_fixture.h"

namespace driver_test {
namespace {

TEST_F(DriverTest, ThePlayerWalksAcrossTheOpenGroundOfEveryLevel) {
    struct Direction {
        float h, v;  // the joystick's axes; straight ahead (+z) a civilian or cover stands in every level
    };
    constexpr float d = 0.7071f;
    const Direction directions[] = {{1, 0}, {-1, 0}, {0, -1}, {d, d}, {-d, d}, {d, -d}, {-d, -d}};
    constexpr int levels[] = {0, 1, 2, 4, 5, 6, 7, 8};  // level 3 is the sniper's: no joystick
    constexpr float seconds = 3, walked = 11;           // a free walk makes 12 m
    auto position = [&] {
        const eng::Value read = result(R"({"cmd": "read", "path": "Rig/FPS Player"})");
        const auto& p = read.find("position")->as_array();
        return eng::Vec3{static_cast<float>(p[0].as_double()), static_cast<float>(p[1].as_double()),
                         static_cast<float>(p[2].as_double())};
    };
    for (const int level : levels)
        for (const Direction dir : directions) {
            result(R"({"cmd": "prefs_set", "key": "SelectedLevel", "type": "int", "value": )" + std::to_string(level) +
                   "}");
            result(R"({"cmd": "load", "scene": "RuinsGame"})");
            const eng::Vec3 start = position();
            result(R"({"cmd": "joystick", "axes": [)" + std::to_string(dir.h) + ", " + std::to_string(dir.v) + "]}");
            result(R"({"cmd": "step", "seconds": )" + std::to_string(seconds) + "}");
            result(R"({"cmd": "joystick", "release": true})");
            const eng::Vec3 end = position();
            const float along = (end.x - start.x) * dir.h + (end.z - start.z) * dir.v;
            EXPECT_GT(along, walked) << "level " << level << ", joystick [" << dir.h << ", " << dir.v
                                     << "]: stopped at (" << end.x << ", " << end.y << ", " << end.z << ")";
        }
}

}  // namespace
}  // namespace driver_test
