// The shipped level's soldiers are heard as they die: each death plays one of the death cries from the
// dying soldier's own DeadSound object.
#include <set>

#include "app/autoplayer.h"
#include "tests/app/driver_fixture.h"

namespace driver_test {
namespace {

TEST_F(DriverTest, EveryEnemyKilledInTheLevelIsHeardDying) {
    result(R"({"cmd": "prefs_set", "key": "SelectedLevel", "type": "int", "value": 0})");
    app::attach_autoplayer(engine());  // to the player of the scene loaded next
    result(R"({"cmd": "load", "scene": "RuinsGame"})");
    result(R"({"cmd": "step", "seconds": 20})");
    result(R"({"cmd": "field", "path": "Manager", "component": "GameManager", "field": "gameState", "expect": "Completed"})");
    std::set<std::string> heard;  // the objects that cried
    const std::set<std::string> cries = {"enemy_death1", "enemy_death2", "enemy_death3"};
    const eng::Value sounds = result(R"({"cmd": "sounds"})");
    for (const eng::Value& sound : sounds.as_array()) {
        if (sound.find("event")->as_string() != "started" || !cries.count(sound.find("clip")->as_string())) continue;
        const std::string object = sound.find("object")->as_string();
        EXPECT_TRUE(object.ends_with("/Model/DeadSound")) << object;
        EXPECT_TRUE(heard.insert(object).second) << object << " cried twice";
    }
    EXPECT_EQ(heard.size(), 2u) << "the level's two guards";
}

}  // namespace
}  // namespace driver_test
