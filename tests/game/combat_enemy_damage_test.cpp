// Hits on enemies and civilians: the routers' head-shot and civilian rules, the enemy's health, its
// death with the kill report, and the alert that any hit or nearby impact brings.
#include "fps/impact_effects.h"
#include "game/combat/civilian_demage.h"
#include "game/mission/gameplay_controller.h"
#include "kits/indicator/recording_indicator.h"
#include "tests/game/combat_fixture.h"

namespace combat_test {
namespace {

// Fixture for hits that reach an enemy through its part routers or through a nearby impact. Tables
// of cases share one engine, so each case first calls fresh_world() and then builds its own enemy.
class EnemyDamage : public CombatTest {
protected:
    // Call it before guard() or enemy(), since it destroys whatever is in the scene. Pointers from
    // the previous case are dead afterwards, which is why gm is assigned again here.
    void fresh_world() {
        clear_world();
        ground();
        gm = manager();
        player();
    }
    // An unalerted guard 10 units from the player, started.
    Enemy guard(float health = 100) {
        // The health is set while the enemy is still being built, so it is in place when the
        // component starts in the frame below.
        Enemy e = enemy({0, 0, 10}, [&](game::TerroristAI& ai) { ai.Health = health; });
        engine.advance(kFrame);
        return e;
    }
    // Adds up both clips that enemy() hands out, so the count does not depend on which of the two
    // lines was picked.
    int lines_spoken() { return heard("alert_a") + heard("alert_b"); }

    // Valid until the next fresh_world(), which destroys this manager and makes another.
    game::GameManager* gm = nullptr;
};

TEST_F(EnemyDamage, HealthAtOrBelowZeroKillsOnceAndTheEnemyGoesASecondLater) {
    struct Hit {
        const char* part;  // "Body" or "Head"
        float dmg;
    };
    struct Case {
        const char* what;
        float health;
        std::vector<Hit> hits;
        float health_after;
        bool dead;
    };
    // A head hit costs four times its damage: 30 becomes 120, taking 100 to -20 and 150 to 30.
    // Body hits count as given, so 60 and 40 bring 100 to exactly 0. Health is not clamped, and it
    // stops moving once the enemy is dead.
    const Case cases[] = {
        {"one head shot kills at the default health", 100, {{"Head", 30}}, -20, true},
        {"damage to exactly 0 kills", 100, {{"Body", 60}, {"Body", 40}}, 0, true},
        {"hits after death change nothing", 100, {{"Body", 100}, {"Body", 50}, {"Head", 5}}, 0, true},
        {"a torso hit passes on unchanged", 150, {{"Body", 30}}, 120, false},
        {"a head shot leaves 30 of 150", 150, {{"Head", 30}}, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_world();
        Enemy e = guard(c.health);
        int head_hits = 0;
        for (const Hit& h : c.hits) {
            (std::string(h.part) == "Head" ? e.head : e.body)->ApplyDamage(h.dmg, {0, 0, -1});
            head_hits += std::string(h.part) == "Head" ? 1 : 0;
        }
        EXPECT_FLOAT_EQ(e.ai->Health, c.health_after);
        EXPECT_EQ(e.ai->isDead, c.dead);
        EXPECT_TRUE(e.ai->isAlerted) << "any hit alerts";
        EXPECT_EQ(heard("headshot"), head_hits) << "a head shot sounds even on the dead";
        // clear_world() sets this static counter back to 0, so each case counts its own deaths;
        // hits that land after the death must not raise it.
        EXPECT_EQ(game::TerroristAI::a, c.dead ? 1 : 0);
        EXPECT_EQ(gm->kills_still_needed(), kLevelTarget - (c.dead ? 1 : 0)) << "one kill report per death";
        EXPECT_EQ(engine.prefs().get_int("DeadEnimies"), c.dead ? 1 : 0);
        // The default of -1 tells a stored 0 from a missing entry, so this also checks that the
        // value was written.
        EXPECT_EQ(engine.prefs().get_int("EnimiHealthDead", -1), 0);
        if (!c.dead) continue;
        EXPECT_EQ(e.animator->current_state_name(), "Dead");
        // A reference that turns empty once the object is gone; the raw pointer in e.root could
        // not be tested after the removal.
        eng::Ref<eng::Object> root(e.root);
        // 0.9 and then 0.2 seconds bracket the one second delay: still there just before it, gone
        // by 1.1.
        run(0.9f);
        EXPECT_TRUE(root) << "the body stays for a second";
        run(0.2f);
        EXPECT_FALSE(root);
        // Removing the body must not count as a second death.
        EXPECT_EQ(game::TerroristAI::a, 1);
    }
}

TEST_F(EnemyDamage, TheKillingBlowOnAnUnalertedEnemyStillAlertsItAndSetsAHitReaction) {
    fresh_world();
    Enemy e = guard();
    // A head hit of 25 costs 100, exactly the guard's health, so the first hit it ever takes is
    // also the one that kills it.
    e.head->ApplyDamage(25, {});
    EXPECT_TRUE(e.ai->isDead);
    EXPECT_EQ(lines_spoken(), 1);
    EXPECT_EQ(e.animator->current_state_name(), "Dead");
    // The reaction is picked at random among three, so any of the names will do.
    EXPECT_TRUE(e.ai->hit == "Hitted_1" || e.ai->hit == "Hitted_2" || e.ai->hit == "Hitted_3") << e.ai->hit;
    // The test animator has no transition out of Dead, so nothing consumes the trigger and it can
    // still be read here.
    EXPECT_TRUE(e.animator->get_bool(e.ai->hit)) << "set after Dead started";
}

TEST_F(EnemyDamage, RoutersPassHitsOnOrFailTheLevelByTheirPartsTag) {
    // One row per router and tag. controller_wired concerns Damage alone; the branch for
    // civilianDemage does not use it.
    struct Case {
        const char* what;
        bool civilian_router;  // civilianDemage instead of Damage
        const char* tag;
        bool controller_wired;
        float health_after;  // of 150, after a hit of 30
        bool failed;
        int head_sounds;
    };
    // From 150, a passed-on hit of 30 leaves 120 and a head hit leaves 150 - 120 = 30. Damage on a
    // civilian part fails the level and leaves the health at 150, while civilianDemage on the same
    // tag hurts the enemy like a torso hit.
    const Case cases[] = {
        {"torso", false, "Body", true, 120, false, 0},
        {"head", false, "Head", true, 30, false, 1},
        {"civilian", false, "civilian", true, 150, true, 0},
        {"civilian without its controller reference", false, "civilian", false, 150, true, 0},
        {"civilianDemage on a civilian part", true, "civilian", true, 120, false, 0},
        {"civilianDemage on the head", true, "Head", true, 30, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_world();
        // Building as one batch lets the controller have its panel reference before it starts.
        engine.begin_build();
        eng::Object* failed_panel = engine.create_object("Failed");
        // Hidden from the outset, so finding it active later means the level was failed.
        failed_panel->set_active(false);
        eng::Object* controller = engine.create_object("Controller");
        auto* level = controller->add_component<game::GameplayController>();
        level->_levelFailed = failed_panel;
        engine.end_build();
        Enemy e = guard(150);

        // Hung under the enemy's model so that the enemy owns it. The guard's own body and head
        // are left alone; just this part is hit.
        eng::Object* part = engine.create_object("Part", e.model);
        part->set_tag(c.tag);
        auto* sound = part->add_component<eng::AudioSource>();
        sound->clip = clip("headshot");
        if (c.civilian_router) {
            auto* r = part->add_component<game::civilianDemage>();
            r->HeadShot = sound;
            engine.advance(kFrame);
            r->ApplyDamage(30, {});
        } else {
            auto* r = part->add_component<game::Damage>();
            r->HeadShot = sound;
            // Left empty in one case with the controller still in the scene, where the hit must
            // open the panel all the same.
            if (c.controller_wired) r->m_GameplayController.set(level);
            engine.advance(kFrame);
            r->ApplyDamage(30, {});
        }
        EXPECT_FLOAT_EQ(e.ai->Health, c.health_after);
        EXPECT_EQ(failed_panel->active_self(), c.failed);
        EXPECT_EQ(heard("headshot"), c.head_sounds);
        EXPECT_EQ(engine.log().contains("Level Failed"), c.failed);
    }
}

TEST_F(EnemyDamage, ARouterWithoutAnEnemyTakesHitsAndAlertsQuietlyAndSaysSoOnce) {
    fresh_world();
    // A root object with no enemy above it, so the router finds nobody to pass hits to.
    eng::Object* stray = engine.create_object("Crate");
    auto* router = stray->add_component<game::Damage>();
    engine.advance(kFrame);
    router->ApplyDamage(30, {});
    router->ApplyDamage(30, {});
    router->setAlerted();
    // Three calls need the missing enemy, yet they may produce one warning in total.
    int warnings = 0;
    for (auto& l : engine.log().lines()) warnings += l.text.find("no TerroristAI owns this part") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST_F(EnemyDamage, ABulletImpactAlertsAnEnemyWithinTenUnitsWithoutHurtingIt) {
    struct Case {
        float distance;  // from the enemy's body to the impact
        bool alerted;
    };
    // Two distances either side of the ten unit limit, measured from the enemy's body part and not
    // from its root.
    for (const Case c : {Case{8, true}, Case{12, false}}) {
        SCOPED_TRACE(c.distance);
        fresh_world();
        Enemy e = guard();
        const Vec3 at = e.body->object().position() + Vec3{c.distance, 0, 0};
        // The wall is 1 thick and centred half a unit beyond the impact, so its near face passes
        // exactly through the impact point.
        eng::Object* w = wall(at + Vec3{0.5f, 0, 0}, {1, 3, 3});
        engine.advance(kFrame);
        // The hit is filled in by hand, with the normal facing the enemy. No shot is fired, so any
        // effect on the enemy comes from the impact alone.
        eng::RayHit impact;
        impact.collider = w->get_component<eng::BoxCollider>();
        impact.object = w;
        impact.point = at;
        impact.normal = {-1, 0, 0};
        fps::bullet_impact(engine, impact);
        EXPECT_EQ(e.ai->isAlerted, c.alerted);
        EXPECT_EQ(e.ai->Health, 100);
    }
}

TEST_F(EnemyDamage, AnAlertSpeaksOneLineAndSendsAFollowerToASpotNearThePlayer) {
    struct Case {
        const char* what;
        int lines;
        bool audio_source;
        bool target_in_scene;  // PlayerTarget set at design time
        int spoken;
        bool picks_spot;
    };
    const Case cases[] = {
        {"lines and a source", 2, true, false, 1, true},
        {"no lines", 0, true, false, 0, true},
        {"no audio source", 2, false, false, 0, true},
        {"a target set in the scene", 2, true, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_world();
        // Made before the enemy, because the configuring function below may store it as the
        // target.
        eng::Object* decoy = engine.create_object("Decoy");
        decoy->set_position({20, 0, 20});
        Enemy e = enemy({0, 0, 20}, [&](game::TerroristAI& ai) {
            ai._AlertBehave = game::TerroristAI::AlertBehave::FOLLOWER;
            // Resizing to 2 keeps the clips that enemy() supplied, and 0 leaves the enemy nothing
            // to say.
            ai.AlertDialogues.resize(static_cast<std::size_t>(c.lines));
            if (c.target_in_scene) ai.PlayerTarget = decoy;
            if (!c.audio_source) engine.destroy(ai.object().get_component<eng::AudioSource>());
        });
        engine.advance(kFrame);
        e.ai->setAlert();
        e.ai->setAlert();
        EXPECT_TRUE(e.ai->isAlerted);
        EXPECT_EQ(lines_spoken(), c.spoken) << "once, however often alerted";
        EXPECT_EQ(e.ai->PlayerTarget.get(), c.target_in_scene ? decoy : engine.find("Player"));
        // player() lifts the object one unit above its ground point, so the distance is taken from
        // the ground, where the chosen spot lies.
        const Vec3 player_feet{0, 0, 0};
        if (c.picks_spot) {
            EXPECT_LT(eng::distance(e.ai->tempPose, player_feet), 5.5f);
            EXPECT_LT(eng::distance(e.agent->destination(), e.ai->tempPose), 0.01f);
        } else {
            // With a target from the scene the alert picks no spot, so tempPose keeps its initial
            // zero and the agent stays where it stands.
            EXPECT_EQ(e.ai->tempPose, Vec3{});
            EXPECT_EQ(e.agent->destination(), e.root->position()) << "no destination given";
        }
    }
}

TEST_F(EnemyDamage, TheIndicatorShowsAnEnemyFromItsStartUntilItsDeath) {
    fresh_world();
    auto owned = std::make_unique<kits::RecordingIndicator>();
    // The engine takes ownership in the next step; this pointer is kept for reading the record and
    // is valid as long as the engine holds the system.
    kits::RecordingIndicator* indicator = owned.get();
    engine.add_system(std::move(owned));
    // The indicator has to be in the engine before the enemy starts, or the first event would go
    // unrecorded.
    Enemy e = guard();
    EXPECT_EQ(indicator->kind_of(*e.root), 0);
    e.body->ApplyDamage(200, {});
    EXPECT_EQ(indicator->kind_of(*e.root), -1);
    // One event for appearing and one for the death.
    EXPECT_EQ(indicator->events().size(), 2u);
}

}  // namespace
}  // namespace combat_test
