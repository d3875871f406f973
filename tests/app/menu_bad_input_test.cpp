// Every operation the shipped main menu binds to its buttons, called with every argument a binding can
// pass (any whole number, any string, the empty string), on a fresh visit of the menu each time: none
// crashes, the saved progress stays consistent, and a refused index or name says so in the log.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/session.h"
#include "platform/engine/all.h"

namespace {

// An argument as a failure message shows it.
std::string shown(const eng::Value& v) {
    if (v.is_null()) return "";
    if (v.is_int()) return std::to_string(v.as_int());
    return "\"" + v.as_string().substr(0, 20) + "\"";
}

struct Bound {
    std::string path;  // the target object
    std::string kind;
    std::string op;
    eng::ArgKind arg;
};

class MenuBadInput : public ::testing::Test {
protected:
    void SetUp() override {
        app::Options options;
        options.prefs_path = ":memory:";
        std::string error;
        session = app::Session::start(options, error);
        ASSERT_TRUE(session) << error;
    }
    eng::Engine& engine() { return session->engine(); }

    void open_menu() {
        engine().load_scene("MainMenu");
        engine().advance(1.0f / 60);
        engine().advance(1.0f / 60);
        ASSERT_EQ(engine().scene_name(), "MainMenu");
        // The store and its rows are part of the visit, as after the store button.
        engine().find_including_inactive("Canvas/Store/Shop")->set_active(true);
        engine().advance(1.0f / 60);
    }
    void fresh_progress() {
        eng::Prefs& p = engine().prefs();
        p.delete_all();
        p.set_int("TotalCash", 1000);
        p.set_int("TotalLevels", 2);
        p.set_int("unLockLevels", 3);
        p.set_int("SelectedLevel", 0);
    }
    // Every operation of every component a button of the menu scene is wired to: what a binding of this
    // scene could call.
    std::vector<Bound> bound_operations() {
        std::set<std::pair<std::string, std::string>> targets;
        for (eng::Object* o : engine().objects())
            for (eng::Button* b : o->get_components<eng::Button>())
                for (const eng::Binding& binding : b->on_click)
                    if (eng::Object* target = binding.target.get()) targets.insert({target->path(), binding.component});
        std::vector<Bound> out;
        for (const auto& [path, kind] : targets) {
            const eng::Component* c = engine().find_including_inactive(path)->get_component(kind);
            for (const eng::OperationInfo& op : c->type()->operations) out.push_back({path, kind, op.name, op.arg});
        }
        return out;
    }
    std::vector<eng::Value> arguments(eng::ArgKind kind) {
        switch (kind) {
            case eng::ArgKind::Int: {
                std::vector<eng::Value> v;
                for (int i : {INT_MIN, -100, -1, 0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 1000, INT_MAX}) v.emplace_back(i);
                return v;
            }
            case eng::ArgKind::String:
                return {"", "x", "MainMenu", "Store", "GunStore", "CashOffers", "Share", "Rateus",
                        "javascript:alert(1)", std::string(5000, 'a'), std::string("a\0b\n", 4)};
            default: return {eng::Value()};
        }
    }
    // Saved progress as the menus may leave it: no negative cash, the unlock pair in step, a selected
    // level that is open and in the mission, every flag 0 or 1.
    void expect_consistent(const std::string& what) {
        eng::Prefs& p = engine().prefs();
        EXPECT_GE(p.get_int("TotalCash"), 0) << what;
        EXPECT_EQ(p.get_int("unLockLevels"), p.get_int("TotalLevels") + 1) << what;
        const int selected = p.get_int("SelectedLevel");
        EXPECT_TRUE(selected >= 0 && selected < p.get_int("TotalLevels") && selected < 9) << what;
        for (const char* flag : {"Shotgun", "MP5", "AK47", "M4Rifle", "SniperRifle", "Grenades", "UnlockAllGuns",
                                 "Player1", "Player2", "Player3", "IsSoundOn", "IsMusicOn"}) {
            const int v = p.get_int(flag);
            EXPECT_TRUE(v == 0 || v == 1) << what << ": " << flag << " = " << v;
        }
    }
    bool warned() const {
        for (const auto& l : session->engine().log().lines())
            if (l.level != eng::LogLevel::Info) return true;
        return false;
    }

    std::unique_ptr<app::Session> session;
};

TEST_F(MenuBadInput, EveryBoundOperationTakesEveryArgumentSafely) {
    open_menu();
    const std::vector<Bound> ops = bound_operations();
    ASSERT_GT(ops.size(), 40u);
    int calls = 0;
    for (const Bound& b : ops) {
        for (const eng::Value& arg : arguments(b.arg)) {
            open_menu();
            fresh_progress();
            engine().log().clear();
            eng::Object* target = engine().find_including_inactive(b.path);
            ASSERT_NE(target, nullptr) << b.path;
            eng::Component* c = target->get_component(b.kind);
            const std::string what = b.kind + "." + b.op + "(" + shown(arg) + ")";
            EXPECT_TRUE(c->call(b.op, arg)) << what;
            ++calls;
            for (int i = 0; i < 150; ++i) engine().advance(1.0f / 60);  // delayed calls and fades run out
            expect_consistent(what);
        }
    }
    EXPECT_GT(calls, 100);
}

// Indexes and names outside what the scene authored are refused with a warning and change no saved value.
TEST_F(MenuBadInput, OutOfRangeIndexesAndUnknownNamesAreRefusedAndLogged) {
    struct Case {
        const char* path;
        const char* kind;
        const char* op;
        eng::Value arg;
    } cases[] = {
        {"Menu", "UIManager", "SelectLevel", -1},
        {"Menu", "UIManager", "SelectLevel", 9},
        {"Menu", "UIManager", "SelectLevel", INT_MAX},
        {"Menu", "UIManager", "SelectLevel", INT_MIN},
        {"Menu", "UIManager", "previousButton", {}},
        {"Menu", "UIManager", "OpenMenu", "Nowhere"},
        {"Menu", "UIManager", "OpenMenu", ""},
        {"Menu", "UIManager", "OnButtonClick", "javascript:alert(1)"},
        {"Canvas/PlayerSelection", "PlayerSelectionController", "PlayerSelection", 3},  // before character 0
        {"Canvas/PlayerSelection", "PlayerSelectionController", "PlayerSelection", 6},
        {"Canvas/PlayerSelection", "PlayerSelectionController", "PlayerSelection", -1},
        {"Canvas/PlayerSelection", "PlayerSelectionController", "purchaseController", 3},
        {"Canvas/PlayerSelection", "PlayerSelectionController", "purchaseController", -1},
        {"Canvas/PlayerSelection", "PlayerSelectionController", "PurchaseUpdate", 4},
        {"Canvas/PlayerSelection", "PlayerSelectionController", "PurchaseUpdate", INT_MIN},
    };
    for (const Case& c : cases) {
        open_menu();
        fresh_progress();
        engine().log().clear();
        eng::Component* target = engine().find_including_inactive(c.path)->get_component(c.kind);
        ASSERT_TRUE(target->call(c.op, c.arg)) << c.op;
        engine().advance(1.0f / 60);
        EXPECT_TRUE(warned()) << c.op << " with " << (c.arg.is_int() ? std::to_string(c.arg.as_int()) : "a name");
        EXPECT_EQ(engine().prefs().get_int("SelectedLevel"), 0) << c.op;
        EXPECT_EQ(engine().prefs().get_int("TotalCash"), 1000) << c.op;
        EXPECT_EQ(engine().scene_name(), "MainMenu") << c.op;
    }
}

}  // namespace
