// Enemy fire: ray casts from the muzzle that cost the player health at the fire rate, and what stops them.
#include "tests/game/combat_fixture.h"

namespace combat_test {
namespace {

// Writes down, after each enemy's physics step, whether the muzzle showed and the player's hit points.
class StepProbe : public eng::Component {
public:
    eng::Ref<eng::Object> muzzle;
    eng::Ref<fps::PlayerBody> body;
    struct Step {
        bool muzzle_shown;
        float hit_points;
    };
    std::vector<Step> steps;
    void on_physics_step() override { steps.push_back({muzzle && muzzle->active_self(), body->hit_points()}); }
    static void describe(eng::TypeBuilder<StepProbe>& t) {
        t.name("CombatStepProbe");
        t.state("muzzle", &StepProbe::muzzle);
        t.state("body", &StepProbe::body);
        t.state("steps", &StepProbe::steps);
    }
};

// An alerted follower 3 units in front of the player, already facing it, with the player as its target
// from the scene: it shoots from where it stands at once.
class EnemyFire : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        eng::register_type<StepProbe>();
    }
    // Every case on fresh ground.
    void fresh_world() {
        clear_world();
        ground();
        gm = manager();
        body = player();
    }
    Enemy shooter(const std::function<void(game::TerroristAI&)>& extra = {}) {
        Enemy e = enemy({0, 0, 3}, [&](game::TerroristAI& ai) {
            ai._AlertBehave = game::TerroristAI::AlertBehave::FOLLOWER;
            ai.canAlertOther = true;
            ai.PlayerTarget = &body->object();
            if (extra) extra(ai);
        });
        e.root->set_rotation(eng::Quat::angle_axis(180, Vec3::up()));
        probe = engine.create_object("Probe")->add_component<StepProbe>();
        probe->muzzle = e.muzzle;
        probe->body = body;
        return e;
    }
    int shots() const { return tracer->copies; }

    game::GameManager* gm = nullptr;
    fps::PlayerBody* body = nullptr;
    StepProbe* probe = nullptr;
};

TEST_F(EnemyFire, ShotsReachThePlayerAtTheFireRateUnlessSomethingStopsThem) {
    struct Case {
        const char* what;
        std::function<void(EnemyFire&, game::TerroristAI&)> setup;
        bool fires;
    };
    const Case cases[] = {
        {"a clear line of fire", {}, true},
        {"a wall in the line of fire", [](EnemyFire& t, game::TerroristAI&) { t.wall({0, 1.2f, 1.5f}, {3, 3, 0.2f}); }, false},
        {"frozen", [](EnemyFire&, game::TerroristAI& ai) { ai.CanFreez = true; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_world();
        Enemy e = shooter();
        if (c.setup) c.setup(*this, *e.ai);
        run(1.5f);

        if (!c.fires) {
            EXPECT_EQ(shots(), 0);
            EXPECT_EQ(body->hit_points(), 100);
            EXPECT_EQ(e.ai->_fireRateCounter, 0) << "no time accumulates towards a shot that cannot be fired";
            EXPECT_FALSE(e.muzzle->active_self());
            continue;
        }
        EXPECT_NEAR(shots(), 1.5f / e.ai->FireRate, 1.01f);
        EXPECT_FLOAT_EQ(body->hit_points(), 100 - 3.5f * static_cast<float>(shots()));
        EXPECT_EQ(heard("enemy_fire"), shots());
        // The flash shows on the firing step only.
        int shown = 0;
        float before = 100;
        for (const auto& s : probe->steps) {
            EXPECT_EQ(s.muzzle_shown, s.hit_points < before);
            shown += s.muzzle_shown ? 1 : 0;
            before = s.hit_points;
        }
        EXPECT_EQ(shown, shots());
    }
}

TEST_F(EnemyFire, DeathAndTheLevelsEndStopTheFiringAtOnce) {
    struct Case {
        const char* what;
        std::function<void(game::GameManager&, game::TerroristAI&)> stop;
        bool level_over;
    };
    const Case cases[] = {
        {"killed", [](game::GameManager&, game::TerroristAI& ai) { ai.ApplyDamage(500, {}, "Body"); }, false},
        {"level completed", [](game::GameManager& m, game::TerroristAI&) { m.gameState = game::GameState::Completed; }, true},
        {"level failed", [](game::GameManager& m, game::TerroristAI&) { m.gameState = game::GameState::Failed; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_world();
        Enemy e = shooter();
        ASSERT_TRUE(run_until([&] { return shots() > 0; }, 2));
        c.stop(*gm, *e.ai);
        const float hit_points = body->hit_points();
        const int fired = shots();
        run(0.9f);
        ASSERT_TRUE(e.root->alive()) << "still there for a second after its death";
        EXPECT_EQ(shots(), fired);
        EXPECT_EQ(body->hit_points(), hit_points);
        EXPECT_FALSE(e.muzzle->active_self());
        EXPECT_FALSE(e.ai->CanFire && c.level_over);
        if (c.level_over) {
            EXPECT_TRUE(e.ai->isAlerted);
            EXPECT_LT(eng::distance(e.agent->destination(), e.root->position()), 0.3f) << "stands where it is";
        }
    }
}

TEST_F(EnemyFire, EnemiesReachTheLevelOnlyThroughItsSharedInterfaceAndOutliveIt) {
    fresh_world();
    Enemy e = shooter();
    ASSERT_TRUE(run_until([&] { return shots() > 0; }, 2));
    // The level's manager goes while the enemy holds it: the enemy reads an empty link and fights on.
    engine.destroy(&gm->object());
    run(0.5f);
    EXPECT_GT(shots(), 0);
    // Its death looks the level up again: the kill reaches the manager there is now.
    gm = manager();
    game::LevelStatus* status = engine.find_component<game::LevelStatus>();
    ASSERT_EQ(status, static_cast<game::LevelStatus*>(gm)) << "found with the typed look-up";
    e.ai->ApplyDamage(500, {}, "Body");
    EXPECT_EQ(gm->kills_still_needed(), kLevelTarget - 1) << "the kill report reached it";
}

}  // namespace
}  // namespace combat_test
