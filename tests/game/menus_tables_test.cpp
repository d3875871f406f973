// The menus' tables: what Back does on each panel, what each store item id grants (and that an id or
// price outside the table takes nothing), and which switch silences each sound controller operation.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/menus/sound_controller.h"
#include "game/menus/store_items.h"
#include "game/menus/store_ui_manager.h"
#include "game/menus/ui_manager.h"
#include "platform/engine/audio.h"
#include "platform/engine/engine.h"

namespace {

using game::UIManager;
using Kind = UIManager::BackStep::Kind;

// Checks the menu tables against expected rows written out by hand, so a changed entry in the
// game's table fails here. The Back table is tested by calling a static function with no engine.
// The store and sound tests build a component in a fixture, run one frame to start it, store cash
// or switches in the preferences, call an operation and then read the preferences, the tagged
// objects or the audio log. Size checks guard the store and sound tables against rows added on one
// side only.
TEST(MenuBackTable, EachPanelGoesWhereTheTableSays) {
    // The table below holds the addresses of these strings, so they must live as long as it does.
    const std::string gun_store = "GunStore", other = "CashOffers";
    struct Case {
        const char* menu;
        // Null means that there is no store at all, which is a different case from a store showing
        // some submenu.
        const std::string* store_submenu;
        Kind kind;
        std::string panel;
    } cases[] = {
        {"MainMenu", nullptr, Kind::Open, "ExitMenu"},
        {"ExitMenu", nullptr, Kind::Open, "MainMenu"},
        {"LevelSelection", nullptr, Kind::Open, "MainMenu"},
        {"Settings", nullptr, Kind::Open, "MainMenu"},
        {"Store", &gun_store, Kind::Open, "MainMenu"},
        {"Store", &other, Kind::StoreGunStore, ""},
        {"Store", nullptr, Kind::Open, "MainMenu"},  // no store in the scene: leave the panel
        {"PlayerSelection", nullptr, Kind::Nothing, ""},
        {"mainmenu", nullptr, Kind::Nothing, ""},  // names match exactly
        {"", nullptr, Kind::Nothing, ""},
    };
    for (const Case& c : cases) {
        // Both inputs are arguments, so no scene is needed. The expected panel is empty whenever
        // the kind is not Open.
        const auto step = UIManager::back_step(c.menu, c.store_submenu);
        EXPECT_EQ(step.kind, c.kind) << c.menu;
        EXPECT_EQ(step.panel, c.panel) << c.menu;
    }
}

class StoreItems : public ::testing::Test {
protected:
    StoreItems() {
        eng::register_type<game::StoreUIManager>();
        store = engine.create_object("Shop")->add_component<game::StoreUIManager>();
        // One object for each item's tag, so that hiding an offer can be observed through a tag
        // lookup.
        for (const auto& item : game::store_items)
            engine.create_object(std::string("Offer ") + item.tag)->set_tag(item.tag);
        // The start-up in this frame creates the item keys that the tests look for.
        engine.advance(1.0f / 60);
    }
    int cash() { return engine.prefs().get_int("TotalCash"); }
    // An offer that was hidden after purchase is no longer found by its tag, so null means not
    // offered.
    bool offered(const char* tag) { return engine.find_with_tag(tag) != nullptr; }

    eng::Engine engine;
    game::StoreUIManager* store = nullptr;
};

TEST_F(StoreItems, EachIdSetsItsKeyHidesItsTagAndPaysItsPrice) {
    const struct {
        const char* id;
        const char* key;
        const char* tag;
    } table[] = {{"shotgun", "Shotgun", "gun1"},        {"mp5", "MP5", "gun2"},           {"ak47", "AK47", "gun3"},
                 {"m4rifle", "M4Rifle", "gun4"},        {"sniperrifle", "SniperRifle", "gun5"},
                 {"grenades", "Grenades", "gun6"},      {"unlock_guns", "UnlockAllGuns", "gun7"}};
    ASSERT_EQ(std::size(table), std::size(game::store_items));
    for (const auto& row : table) {
        // Cash is set back to exactly the price for each row, so a full payment ends at 0.
        engine.prefs().set_int("TotalCash", 100);
        // Reading 0 here also shows that the purchases in earlier rows did not set this row's key.
        EXPECT_EQ(engine.prefs().get_int(row.key), 0) << row.id;  // created by the store's start-up
        // A missing key would read as 0 too, so its presence is checked separately.
        EXPECT_TRUE(engine.prefs().has_key(row.key)) << row.id;
        store->buyFromLocal(100, row.id);
        EXPECT_EQ(engine.prefs().get_int(row.key), 1) << row.id;
        EXPECT_FALSE(offered(row.tag)) << row.id;
        EXPECT_EQ(cash(), 0) << row.id;
    }
}

TEST_F(StoreItems, AnIdOutsideTheTableOrANegativePriceTakesNothingAndSaysSo) {
    engine.prefs().set_int("TotalCash", 1000);
    // Near misses: a preference key, an empty id, an unknown word, a trailing space and a tag. Ids
    // must match exactly.
    for (const char* id : {"MP5", "", "rifle", "mp5 ", "gun2"}) {
        engine.log().clear();
        store->buyFromLocal(300, id);
        EXPECT_EQ(cash(), 1000) << id;
        EXPECT_EQ(engine.log().lines().size(), 1u) << id;
    }
    // Subtracting -500 would raise the cash to 1500, so the price is refused even though the id is
    // valid.
    store->buyFromLocal(-500, "mp5");
    EXPECT_EQ(cash(), 1000);
    EXPECT_EQ(engine.prefs().get_int("MP5"), 0);
    EXPECT_TRUE(offered("gun2"));
}

TEST_F(StoreItems, CashSumsSaturate) {
    engine.prefs().set_int("TotalCash", INT_MAX - 5);
    // INT_MAX - 5 + 100 does not fit in an int, and signed overflow is undefined, so the sum has
    // to be clamped before it is stored. The negative case mirrors it at INT_MIN.
    store->UpdateCash(100);
    EXPECT_EQ(cash(), INT_MAX);
    engine.prefs().set_int("TotalCash", INT_MIN + 5);
    store->UpdateCash(-100);
    EXPECT_EQ(cash(), INT_MIN);
}

// Gives the controller separate sources for looped music and one-shot effects, both as children of
// its own object.
class SoundGates : public ::testing::Test {
protected:
    SoundGates() {
        eng::register_type<game::SoundController>();
        eng::Object* o = engine.create_object("SoundController");
        controller = o->add_component<game::SoundController>();
        controller->audioLoop = engine.create_object("Music", o)->add_component<eng::AudioSource>();
        controller->audioPlayOneShoot = engine.create_object("Effects", o)->add_component<eng::AudioSource>();
        auto clip = [](const char* n) { return std::make_shared<const eng::AudioClip>(eng::AudioClip{n, 1}); };
        // The clips are filled in so that silence in a test comes from a switch and not from a
        // missing clip.
        controller->menuMusic = clip("menuMusic");
        controller->btnClickSound = clip("btnClickSound");
        controller->ingameMusic = clip("ingameMusic");
        controller->gameOverMusic = clip("gameOverMusic");
        controller->gameComplete = clip("gameComplete");
        controller->cashCountSound = clip("cashCountSound");
        controller->checkPointSound = clip("checkPointSound");
        controller->playButtonClick = clip("playButtonClick");
        controller->rewardSound = clip("rewardSound");
        engine.advance(1.0f / 60);
    }
    // Counts over the whole log, which keeps growing, so callers compare the values before and
    // after a call.
    int started() {
        int n = 0;
        for (auto& e : eng::audio(engine).log().events()) n += e.kind == eng::AudioEvent::Kind::Started;
        return n;
    }

    eng::Engine engine;
    game::SoundController* controller = nullptr;
};

TEST_F(SoundGates, EachOperationIsSilencedByItsSwitchAlone) {
    using Gate = game::SoundController::Gate;
    const struct {
        const char* op;
        Gate gate;
    } expected[] = {{"MenuMusicPlay", Gate::Music},       {"InGamePlay", Gate::Music},
                    {"StopMusicPlay", Gate::None},        {"ButtonClickPlay", Gate::Sound},
                    {"PlayButtonClickPlay", Gate::Sound}, {"RewardSoundPlay", Gate::Sound},
                    {"GameOverSound", Gate::Music},       {"GameComplete", Gate::Music},
                    {"CashCountSound", Gate::Music},      {"CheckPointSound", Gate::Music}};
    ASSERT_EQ(std::size(expected), std::size(game::SoundController::gates));
    // Rows are compared by index, so the order of the game's table matters as well as its content.
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_STREQ(game::SoundController::gates[i].operation, expected[i].op);
        EXPECT_EQ(game::SoundController::gates[i].gate, expected[i].gate) << expected[i].op;
    }
    // Stored 0 is on; any other value is off.
    for (int sound : {0, 1, 7}) {
        for (int music : {0, 1, -1}) {
            // No frame runs between storing the switches and the calls, so the operations must
            // read them at the time of the call.
            engine.prefs().set_int("IsSoundOn", sound);
            engine.prefs().set_int("IsMusicOn", music);
            for (const auto& e : expected) {
                const int before = started();
                ASSERT_TRUE(controller->call(e.op)) << e.op;
                // Each operation looks at one switch only. With sound 7 and music 0,
                // ButtonClickPlay starts nothing while MenuMusicPlay starts one clip.
                const bool open = e.gate == Gate::None || (e.gate == Gate::Sound ? sound == 0 : music == 0);
                const bool plays = open && e.gate != Gate::None;  // StopMusicPlay starts nothing
                EXPECT_EQ(started() - before, plays ? 1 : 0) << e.op << " sound " << sound << " music " << music;
            }
        }
    }
}

TEST_F(SoundGates, InGamePlayStopsTheMenuMusicEvenWhileMusicIsOff) {
    controller->MenuMusicPlay();
    ASSERT_TRUE(controller->audioLoop->is_playing());
    // Switched off only after the menu music is playing; otherwise there would be nothing to stop.
    engine.prefs().set_int("IsMusicOn", 1);
    controller->InGamePlay();
    // The switch holds back the new music but not the stop.
    EXPECT_FALSE(controller->audioLoop->is_playing());
}

TEST_F(SoundGates, ALaterCopyRemovesItselfAndTheFirstOutlivesASceneLoad) {
    // instance_ is static, so this also requires that a controller from an earlier test no longer
    // occupies it.
    EXPECT_EQ(game::SoundController::instance_.get(), controller);
    // A Ref turns false once its object is destroyed, so it can still be tested after the copy is
    // gone; a raw pointer could not.
    eng::Ref<eng::Object> copy = engine.create_object("Copy");
    copy->add_component<game::SoundController>();
    engine.advance(1.0f / 60);
    EXPECT_FALSE(copy);
    EXPECT_EQ(game::SoundController::instance_.get(), controller);
    // The persistent flag is what this test reads for surviving a scene load.
    EXPECT_TRUE(controller->object().persistent);
}

}  // namespace
