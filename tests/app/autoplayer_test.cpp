// The autoplayer plays only where a run asks for it: the window's game has none, headless runs and
// driven sessions get one on the level's player, as if the scene carried it.
#include <gtest/gtest.h>

#include "app/autoplayer.h"
#include "app/session.h"
#include "fps/autoplay/autoplay.h"
#include "fps/player_input.h"

namespace {

TEST(Autoplayer, OnlyTheRunsThatAskForItGetOneOnTheLevelsPlayer) {
    const struct {
        const char* what;
        std::vector<std::string> args;
        bool fights;
    } cases[] = {
        {"the window", {"--scene", "RuinsGame"}, false},
        {"the headless demo", {"--headless", "--scene", "RuinsGame"}, true},
        {"the whole game played through its buttons", {"--autoplay", "--scene", "RuinsGame"}, true},
        {"a driven session", {"--drive", "-", "--scene", "RuinsGame"}, true},
    };
    for (const auto& c : cases) {
        std::string error;
        auto options = app::parse_options(c.args, error);
        ASSERT_TRUE(options) << error;
        options->prefs_path = ":memory:";
        EXPECT_EQ(app::wants_autoplayer(*options), c.fights) << c.what;
        auto session = app::Session::start(*options, error);
        ASSERT_TRUE(session) << error;
        eng::Engine& e = session->engine();
        e.advance(1.0f / 60);
        auto* input = e.find_component<fps::PlayerInput>();
        ASSERT_TRUE(input) << c.what;
        EXPECT_EQ(input->object().get_component<fps::Autoplay>() != nullptr, c.fights) << c.what;
        // A scene loaded later (here the level again, as replay loads it) gets its own.
        ASSERT_TRUE(e.load_scene("RuinsGame"));
        e.advance(1.0f / 60);
        input = e.find_component<fps::PlayerInput>();
        ASSERT_TRUE(input);
        EXPECT_EQ(input->object().get_components<fps::Autoplay>().size(), c.fights ? 1u : 0u) << c.what;
    }
}

}  // namespace
