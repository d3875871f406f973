// Choosing a level when the scene flow cannot follow: without mission data nothing is chosen; an open
// level whose load the engine refuses leaves the menu running and uncovered, with the choice stored.
#include <gtest/gtest.h>

#include "game/menus/ui_manager.h"
#include "game/mission/game_data.h"
#include "platform/engine/engine.h"

namespace {

class LevelChoice : public ::testing::Test {
protected:
    LevelChoice() {
        eng::register_type<game::UIManager>();
        eng::register_type<game::GameData>();
        engine.prefs().set_int("TotalLevels", 2);
        loading = engine.create_object("Loading");
        loading->set_active(false);
        menu = engine.create_object("Menu")->add_component<game::UIManager>();
        menu->loadingPanel = loading;
    }
    void add_mission() {
        auto* data = engine.create_object("GameData")->add_component<game::GameData>();
        data->Missions = {game::Mission{"Ruins", "", {game::Level{"Gate", 100, 2}, game::Level{"Road", 150, 3}}}};
    }

    eng::Engine engine;
    eng::Object* loading = nullptr;
    game::UIManager* menu = nullptr;
};

TEST_F(LevelChoice, WithoutMissionDataNothingIsChosen) {
    engine.advance(1.0f / 60);
    engine.log().clear();
    menu->SelectLevel(0);
    EXPECT_EQ(engine.prefs().get_int("SelectedLevel"), 0);
    EXPECT_FALSE(loading->active_self());
    EXPECT_EQ(engine.log().lines().size(), 1u);
}

TEST_F(LevelChoice, ARefusedLoadLeavesTheMenuUncovered) {
    add_mission();
    engine.advance(1.0f / 60);  // no build list: "Loading 1" cannot be loaded
    menu->SelectLevel(1);
    EXPECT_EQ(engine.prefs().get_int("SelectedLevel"), 1);
    EXPECT_FALSE(loading->active_self());
    EXPECT_EQ(menu->levelDescription, "Road");
}

}  // namespace
