// The mission data of the first scene stays live; a later scene's copy removes itself, and says so when
// its missions differ from the live ones.
#include <gtest/gtest.h>

#include "game/mission/game_data.h"
#include "platform/engine/engine.h"

namespace {

// As a scene load makes it: the fields are set before the component is created.
game::GameData* add_data(eng::Engine& engine, const char* name, int reward) {
    engine.begin_build();
    auto* d = engine.create_object(name)->add_component<game::GameData>();
    d->Missions = {game::Mission{"Ruins", "Take the valley back", {game::Level{"Gate", reward, 2}}}};
    engine.end_build();
    return d;
}

TEST(MissionDataCopies, ALaterCopyRemovesItselfAndWarnsOnlyWhenItDiffers) {
    eng::register_type<game::GameData>();
    eng::Engine engine;
    game::GameData* live = add_data(engine, "Live", 100);
    engine.advance(1.0f / 60);
    ASSERT_EQ(game::GameData::Instance.get(), live);

    engine.log().clear();
    eng::Ref<eng::Object> same = &add_data(engine, "Same", 100)->object();
    engine.advance(1.0f / 60);
    EXPECT_FALSE(same);
    EXPECT_TRUE(engine.log().lines().empty());

    eng::Ref<eng::Object> other = &add_data(engine, "Other", 250)->object();
    engine.advance(1.0f / 60);
    EXPECT_FALSE(other);
    ASSERT_EQ(engine.log().lines().size(), 1u);
    EXPECT_EQ(engine.log().lines()[0].text,
              "GameData on \"Other\": its missions differ from the live mission data, which is kept");
    EXPECT_EQ(game::GameData::Instance.get(), live);
}

}  // namespace
