// The shipped screens' layout as a player's finger meets it: buttons on screen together never lie on one
// another (a finger reaches only the topmost), and the menu's buttons stay clear of the banner strip the
// ad network puts over the top of the screen; a key is shown on one button of a screen at a time.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/ui.h"
#include "tests/app/driver_fixture.h"

namespace driver_test {
namespace {

struct PlacedButton {
    std::string path;
    eng::ScreenRect rect;
    std::string key;
};

void gather(const eng::Object& o, std::vector<PlacedButton>& out) {
    if (const auto* b = o.get_component<eng::Button>()) out.push_back({o.path(), b->rect, b->key});
    for (const eng::Object* child : o.children()) gather(*child, out);
}

bool overlap(const eng::ScreenRect& a, const eng::ScreenRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool same_slot(const eng::ScreenRect& a, const eng::ScreenRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

class ScreenLayout : public DriverTest {
protected:
    std::vector<PlacedButton> buttons(const std::vector<std::string>& roots) {
        std::vector<PlacedButton> all;
        for (const std::string& root : roots) {
            const eng::Object* o = engine().find_including_inactive(root);
            EXPECT_TRUE(o) << root;
            if (o) gather(*o, all);
        }
        return all;
    }
};

// What one screen shows at once; buttons in one slot (the same rect) are shown one at a time.
const struct {
    const char* scene;
    std::vector<std::string> together;
} screens[] = {
    {"RuinsGame", {"Canvas/HUD", "Canvas/RideButton", "Canvas/PauseButton"}},
    {"MainMenu", {"Canvas/MainMenu"}},
    {"MainMenu", {"Canvas/LevelSelection"}},
    {"MainMenu", {"Canvas/Store"}},
    {"MainMenu", {"Canvas/PlayerSelection"}},
    {"MainMenu", {"Canvas/Settings"}},
    {"CutScene", {"Canvas/JumpButton", "Canvas/ParachuteButton", "Canvas/BoostButton", "Canvas/SkipButton", "Canvas/SkipFlight"}},
};

TEST_F(ScreenLayout, ButtonsOnScreenTogetherDoNotLieOnOneAnother) {
    for (const auto& screen : screens) {
        result(std::string(R"({"cmd": "load", "scene": ")") + screen.scene + R"("})");
        const auto placed = buttons(screen.together);
        EXPECT_GT(placed.size(), 1u) << screen.scene;
        for (size_t i = 0; i < placed.size(); ++i)
            for (size_t j = i + 1; j < placed.size(); ++j) {
                if (same_slot(placed[i].rect, placed[j].rect)) continue;
                EXPECT_FALSE(overlap(placed[i].rect, placed[j].rect)) << placed[i].path << " lies on " << placed[j].path;
            }
    }
}

TEST_F(ScreenLayout, ButtonsOnScreenTogetherHaveKeysOfTheirOwn) {
    // A key presses only the topmost of the buttons that carry it, yet each shows the key's cap: two on
    // screen at once with one key tell the player a key that does not do what the second one says.
    // E is the one shared on purpose: it acts on what is in front of the player, a pick-up or the horse.
    const std::pair<std::string, std::string> shared_on_purpose{"Canvas/HUD/PickUp", "Canvas/RideButton"};
    for (const auto& screen : screens) {
        result(std::string(R"({"cmd": "load", "scene": ")") + screen.scene + R"("})");
        const auto placed = buttons(screen.together);
        for (size_t i = 0; i < placed.size(); ++i)
            for (size_t j = i + 1; j < placed.size(); ++j) {
                if (placed[i].key.empty() || same_slot(placed[i].rect, placed[j].rect)) continue;
                if (std::pair{placed[i].path, placed[j].path} == shared_on_purpose) continue;
                EXPECT_NE(placed[i].key, placed[j].key) << placed[i].path << " and " << placed[j].path;
            }
    }
}

TEST_F(ScreenLayout, TheMenusButtonsStayClearOfTheBanner) {
    result(R"({"cmd": "load", "scene": "MainMenu"})");
    result(R"({"cmd": "step", "seconds": 5})");
    const eng::Object* strip = engine().find("SandboxBanner");
    ASSERT_TRUE(strip) << "the menu shows its banner";
    const eng::ScreenRect banner = strip->get_component<eng::Text>()->rect;
    for (const auto& b : buttons({"Canvas"}))
        EXPECT_FALSE(overlap(b.rect, banner)) << b.path << " lies under the banner";
}

}  // namespace
}  // namespace driver_test
