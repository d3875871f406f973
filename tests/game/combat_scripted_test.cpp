// The scripted characters and vehicles of a level: enemy detection zones, the escorted runner and its
// helicopter departure, the supply helicopter and its box, rotor spinners, and the horse (ride zones,
// mounting, dismounting, riding), with the references a scene may leave out.
#include <cmath>
#include <memory>
#include <string>

#include "game/combat/box_open.h"
#include "game/combat/heli_drop_box.h"
#include "game/combat/helicopter_wings_rotation.h"
#include "game/combat/horse_controller.h"
#include "game/combat/horse_movement.h"
#include "game/combat/npc_player_move.h"
#include "game/mission/player_collision_detection.h"
#include "game/mission/player_detector.h"
#include "platform/engine/json.h"
#include "platform/touch_input.h"
#include "tests/game/combat_fixture.h"

namespace combat_test {
namespace {

// Drives scripted scene components through the engine and checks what they leave on objects,
// animators and the log. The Escort, Supply and Horse fixtures wire a small scene between
// begin_build and end_build; their tests then advance frames, or call the trigger handlers
// directly with colliders made on the spot. Tables that break one reference at a time clear the
// world and build again for each case, because the fixture's pointers refer to objects that
// clear_world removes. Log checks look for part of a line, so a message may say more than the test
// names.
std::shared_ptr<const eng::AnimatorData> animator_data(const std::string& json) {
    std::string error;
    auto v = eng::parse_json(json, error);
    auto d = v ? eng::AnimatorData::parse("Test", *v, error) : nullptr;
    // error is filled by whichever step failed, the JSON parse or the animator parse. Throwing
    // ends the test with that message instead of letting it go on with a null controller.
    if (!d) throw std::runtime_error("animator: " + error);
    return d;
}

// An animator whose only state is "Idle", with these bool parameters.
eng::Animator* animator_with(eng::Object& o, std::initializer_list<const char*> bools) {
    std::string params;
    // Adds one JSON object per name, with a comma before each but the first. An empty list gives
    // "parameters": [], which suits the door and the look hint, whose tests only switch the
    // animator on and off.
    for (const char* b : bools) params += std::string(params.empty() ? "" : ",") + R"({"name": ")" + b + R"(", "type": "bool"})";
    auto* a = o.add_component<eng::Animator>();
    a->controller = animator_data(R"({"parameters": [)" + params + R"(], "states": [{"name": "Idle", "loop": true}]})");
    return a;
}

bool logged(const eng::Engine& e, const std::string& part) {
    for (const auto& line : e.log().lines())
        if (line.text.find(part) != std::string::npos) return true;
    return false;
}

// Makes a new object on each call, meant to be passed to a trigger handler as the entrant. The
// engine owns it, so the reference must not be kept across clear_world.
eng::Collider& tagged(eng::Engine& e, const std::string& tag, const std::string& name = "Thing") {
    eng::Object* o = e.create_object(name);
    o->set_tag(tag);
    return *o->add_component<eng::SphereCollider>();
}

// ---------------------------------------------------------------- detection zones

using DetectionZone = CombatTest;

TEST_F(DetectionZone, ThePlayerWalkingInAlertsTheZonesEnemyOnce) {
    ground();
    manager();
    fps::PlayerBody* body = player({0, 0, 0});
    Enemy e = enemy({0, 0, 12});
    // The zone hangs under the enemy's root, which is how the detector gets to its TerroristAI.
    // With radius 4 around z = 12 its near edge is at z = 8, so the player at z = 0 starts
    // outside.
    eng::Object* zone = engine.create_object("Zone", e.root);
    zone->set_local_position({0, 1, 0});
    auto* sphere = zone->add_component<eng::SphereCollider>();
    sphere->is_trigger = true;
    sphere->radius = 4;
    zone->add_component<game::PlayerDetector>();
    run(0.1f);
    auto* capsule = body->object().get_component<eng::CharacterBody>();
    // At 0.2 units a frame, 80 frames cover up to 16 units, twice the distance to the zone's edge.
    // The entry comes from the physics here, not from a direct call to the handler.
    for (int i = 0; i < 80 && !e.ai->isAlerted; ++i) {
        capsule->move({0, 0, 0.2f});
        engine.advance(kFrame);
    }
    EXPECT_TRUE(e.ai->isAlerted) << "the walk ended at z = " << body->object().position().z;
    // Either clip may be the one played, so the sum is checked and not a particular clip.
    EXPECT_EQ(heard("alert_a") + heard("alert_b"), 1);
    // Out and in again while alerted: nothing more.
    auto* detector = zone->get_component<game::PlayerDetector>();
    detector->on_trigger_enter(*capsule);
    EXPECT_EQ(heard("alert_a") + heard("alert_b"), 1);
}

TEST_F(DetectionZone, OnlyThePlayerCountsAndAZoneWithoutAnEnemyAlertsNobody) {
    ground();
    Enemy e = enemy({0, 0, 12});
    // Neither zone has a collider, since this test calls the handlers itself.
    auto* detector = engine.create_object("Zone", e.root)->add_component<game::PlayerDetector>();
    auto* stray = engine.create_object("StrayZone")->add_component<game::PlayerDetector>();
    run(0.1f);
    // The lower-case "player" shows that the tag must match exactly, case included; the empty tag
    // must not count as a match either.
    for (const char* tag : {"Untagged", "enemy_soldier", "civilian", "", "player"}) {
        detector->on_trigger_enter(tagged(engine, tag));
        EXPECT_FALSE(e.ai->isAlerted) << "entrant tagged \"" << tag << "\"";
    }
    // Nothing has entered the stray zone yet, so the message has to come from the detector's first
    // frames and not from an entry.
    EXPECT_TRUE(logged(engine, "PlayerDetector on \"StrayZone\": no TerroristAI"));
    stray->on_trigger_enter(tagged(engine, "Player"));
    detector->on_trigger_enter(tagged(engine, "Player"));
    EXPECT_TRUE(e.ai->isAlerted);
}

// ---------------------------------------------------------------- the escort

class Escort : public CombatTest {
protected:
    // Wires the runner, its running and seated figures, the helicopter, both cameras and the fade.
    // No field of the component refers to the door, so it has to find the object tagged "doorOpen"
    // in the scene; with_door = false leaves that object out.
    void build(bool with_door = true) {
        ground();
        engine.begin_build();
        goal = engine.create_object("Pad");
        goal->set_position({0, 0, 20});
        runner = engine.create_object("Agent");
        runner->add_component<eng::NavAgent>();
        move = runner->add_component<game::NPCPlayerMove>();
        figure = engine.create_object("Runner", runner);
        run_anim = animator_with(*figure, {"idle", "run"});
        seated = engine.create_object("Seated");
        // The seated figure and the helicopter camera start inactive, while the running figure and
        // the start camera start active. The hand-over swaps both pairs, so each later check sees
        // a real change.
        seated->set_active(false);
        heli = engine.create_object("Helicopter");
        fly = animator_with(*heli, {"flyNow"});
        heli_cam = engine.create_object("HeliCamera");
        heli_cam->set_active(false);
        start_cam = engine.create_object("StartCamera");
        fade_obj = engine.create_object("Fade");
        fade = animator_with(*fade_obj, {"fade"});
        if (with_door) {
            eng::Object* door_obj = engine.create_object("Door");
            door_obj->set_tag("doorOpen");
            door = animator_with(*door_obj, {});
            // The door has no parameters: it opens by having its animator enabled, so it must
            // start disabled for the test to see that happen.
            door->set_enabled(false);
        }
        move->target = goal;
        move->player1 = figure;
        move->player2 = seated;
        move->helicopter = heli;
        move->helicopterCamera = heli_cam;
        move->fadeImage = fade_obj;
        move->startCamera = start_cam;
        engine.end_build();
    }

    eng::Object *goal = nullptr, *runner = nullptr, *figure = nullptr, *seated = nullptr, *heli = nullptr;
    eng::Object *heli_cam = nullptr, *start_cam = nullptr, *fade_obj = nullptr;
    // After build(false) door still holds the pointer of an earlier build, or null, so a test
    // without a door must not read it.
    eng::Animator *run_anim = nullptr, *fly = nullptr, *fade = nullptr, *door = nullptr;
    game::NPCPlayerMove* move = nullptr;
};

TEST_F(Escort, TheRunnerHeadsForItsGoalAndAtTheStopVolumeHandsOverToTheHelicopter) {
    build();
    run(0.1f);
    EXPECT_TRUE(run_anim->get_bool("idle"));
    EXPECT_TRUE(run_anim->get_bool("run"));
    run(2);
    EXPECT_GT(runner->position().z, 2) << "it runs towards the pad";
    // The destination follows within 0.1 s, so it has to be renewed while the runner is under way
    // and not only set once at the start.
    goal->set_position({10, 0, 20});  // a goal that moves is followed
    run(0.1f);
    EXPECT_NEAR(runner->get_component<eng::NavAgent>()->destination().x, 10, 0.5f);

    move->on_trigger_enter(tagged(engine, "Untagged"));
    // Even the door's own tag is not a stop. This also puts a second "doorOpen" object in the
    // scene, yet the door from build is the one that must open below.
    move->on_trigger_enter(tagged(engine, "doorOpen"));
    EXPECT_TRUE(run_anim->get_bool("run")) << "other volumes change nothing";
    EXPECT_FALSE(door->enabled());

    move->on_trigger_enter(tagged(engine, "stopeAgent"));
    EXPECT_FALSE(run_anim->get_bool("run"));
    EXPECT_TRUE(door->enabled());
    EXPECT_TRUE(fade->get_bool("fade"));
    // The swap is due about 2 s after the stop: at 1.9 s the runner is still shown and the
    // helicopter waits, at 2.1 s the hand-over is complete.
    run(1.9f);
    EXPECT_TRUE(figure->active_self());
    EXPECT_FALSE(fly->get_bool("flyNow"));
    run(0.2f);
    EXPECT_TRUE(seated->active_self());
    EXPECT_FALSE(figure->active_self());
    EXPECT_FALSE(fade->get_bool("fade"));
    EXPECT_TRUE(heli_cam->active_self());
    EXPECT_FALSE(start_cam->active_self());
    EXPECT_TRUE(fly->get_bool("flyNow"));

    // A second stop starts the door and the fade again.
    door->set_enabled(false);
    // The door was switched off by hand and the fade was cleared by the hand-over, so both checks
    // below can only pass if this stop sets them again.
    move->on_trigger_enter(tagged(engine, "stopeAgent"));
    EXPECT_TRUE(door->enabled());
    EXPECT_TRUE(fade->get_bool("fade"));
}

TEST_F(Escort, MissingReferencesAreSkippedWithALogLine) {
    // field is the word that must follow the object's name in the log, as in NPCPlayerMove on
    // "Agent": target.
    struct Case {
        const char* field;
        std::function<void()> unset;
    };
    // The lambdas capture this and read move and runner when they are called, so they act on the
    // scene built last even though the table is made before any scene exists.
    const Case cases[] = {
        {"target", [this] { move->target = nullptr; }},
        {"player1", [this] { move->player1 = nullptr; }},
        {"player2", [this] { move->player2 = nullptr; }},
        {"helicopter", [this] { move->helicopter = nullptr; }},
        {"helicopterCamera", [this] { move->helicopterCamera = nullptr; }},
        {"fadeImage", [this] { move->fadeImage = nullptr; }},
        {"startCamera", [this] { move->startCamera = nullptr; }},
        {"agent", [this] { engine.destroy(runner->get_component<eng::NavAgent>()); }},
    };
    for (const Case& c : cases) {
        // This also resets the log, so a line written for one case cannot satisfy the next.
        clear_world();
        build();
        // Must come before the first frame, so that the component never runs with the reference in
        // place.
        c.unset();
        run(0.1f);
        move->on_trigger_enter(tagged(engine, "stopeAgent"));
        // Longer than the 2 s delay, so the hand-over itself also runs with the reference missing.
        run(2.5f);
        EXPECT_TRUE(logged(engine, std::string("NPCPlayerMove on \"Agent\": ") + c.field)) << c.field;
    }
    clear_world();
    build(false);
    run(0.1f);
    move->on_trigger_enter(tagged(engine, "stopeAgent"));
    run(2.5f);
    EXPECT_TRUE(logged(engine, "doorOpen object is missing"));
    EXPECT_TRUE(fly->get_bool("flyNow")) << "the rest of the hand-over still runs";
}

// ---------------------------------------------------------------- supply drops

class Supply : public CombatTest {
protected:
    void build() {
        engine.begin_build();
        heli = engine.create_object("SupplyHeli");
        heli->set_position({0, 15, 0});
        // Turned so that forward is +x; a component that flew along the world's z axis would fail
        // the velocity check.
        heli->set_euler_angles({0, 90, 0});
        body = heli->add_component<eng::RigidBody>();
        // Without gravity the helicopter keeps its height, and the flight seen by the tests comes
        // from the component alone.
        body->use_gravity = false;
        heli->add_component<eng::SphereCollider>()->radius = 1;
        box = engine.create_object("SupplyBox", heli);
        box->set_local_position({0, -3, 0});
        box->set_active(false);
        big = engine.create_object("MainRotor", heli);
        small = engine.create_object("TailRotor", heli);
        // The component has fields for the rotors, the body and the helicopter, but build gives it
        // none for the box, which it has to find by itself.
        drop = heli->add_component<game::HeliDropBox>();
        drop->smallWings = small;
        drop->bigWings = big;
        drop->m_Rigidbody = body;
        drop->heliCopter = heli;
        engine.end_build();
    }
    // Markers differ only in their object's name and carry no tag, so the handler has to tell them
    // apart by name, unlike the tagged zones elsewhere.
    eng::Collider& marker(const std::string& name) { return *engine.create_object(name)->add_component<eng::BoxCollider>(); }

    eng::Object *heli = nullptr, *box = nullptr, *big = nullptr, *small = nullptr;
    eng::RigidBody* body = nullptr;
    game::HeliDropBox* drop = nullptr;
};

TEST_F(Supply, TheHelicopterFliesItsLineWithRotorsTurningPerFrame) {
    build();
    engine.advance(kFrame);
    // Both frame lengths must give the same 10 degrees: the rotor turns a fixed step per frame,
    // not an angle scaled by time.
    for (float dt : {0.01f, 0.05f}) {
        const eng::Quat before = big->local_rotation();
        engine.advance(dt);
        // Multiplying by the inverse of the earlier rotation leaves just the turn of this one
        // frame, in the rotor's own axes.
        const eng::Quat turn = before.inverse() * big->local_rotation();
        EXPECT_NEAR(turn.euler().y, 10, 0.01f) << "frame of " << dt << " s";
    }
    // Three frames have run by now, one of kFrame and two in the loop, at 10 degrees each.
    EXPECT_NEAR(small->local_rotation().euler().x, 30, 0.01f);
    EXPECT_NEAR(body->velocity.x, 10, 1e-3f) << "forward is +x after the 90 degree turn";
    const float x = heli->position().x;
    run(1);
    EXPECT_NEAR(heli->position().x - x, 10, 0.5f);
}

TEST_F(Supply, TheMarkersDropTheBoxAndRemoveTheHelicopter) {
    build();
    run(0.5f);
    drop->on_trigger_enter(marker("Crate"));
    EXPECT_FALSE(box->active_self());
    // Kept to show that leaving the parent does not move the box: its world position must stay the
    // same although its local one changes.
    const eng::Vec3 at = box->position();
    drop->on_trigger_enter(marker("BoxDrop"));
    EXPECT_TRUE(engine.log().contains("drop box"));
    EXPECT_TRUE(box->active_self());
    EXPECT_EQ(box->parent(), nullptr);
    EXPECT_TRUE(eng::approx_equal(box->position(), at, 1e-3f));
    drop->on_trigger_enter(marker("DestroyHeli"));
    // The helicopter is switched off, not destroyed, which is why the test may still read it.
    EXPECT_FALSE(heli->active_self());
    EXPECT_TRUE(box->active_in_hierarchy()) << "a dropped box stays";

    // Without the drop marker the box goes with the helicopter.
    clear_world();
    build();
    run(0.1f);
    drop->on_trigger_enter(marker("DestroyHeli"));
    EXPECT_FALSE(heli->active_self());
    // Still a child, the box is hidden through its parent, so active_in_hierarchy is the check
    // that matters.
    EXPECT_EQ(box->parent(), heli);
    EXPECT_FALSE(box->active_in_hierarchy());

    // A helicopter without its references says so and flies on or stays.
    clear_world();
    build();
    drop->heliCopter = nullptr;
    drop->m_Rigidbody = nullptr;
    run(0.1f);
    // With heliCopter unset the handler has to get through the drop as well, not only the frames
    // before it.
    drop->on_trigger_enter(marker("BoxDrop"));
    EXPECT_TRUE(logged(engine, "heliCopter is not set"));
    EXPECT_TRUE(logged(engine, "m_Rigidbody is not set"));
}

class SupplyBox : public CombatTest {
protected:
    // A box with its smoke (child 0) and two contents (children 1 and 2), dropped from above `below`.
    eng::Object* box_over(eng::Object* below) {
        engine.begin_build();
        eng::Object* b = engine.create_object("Box");
        b->set_position(below->position() + eng::Vec3{0, 3, 0});
        b->add_component<eng::RigidBody>();
        b->add_component<eng::BoxCollider>();
        b->add_component<game::BoxOpen>()->box = b;
        // The order of creation fixes the child indices, Smoke 0, Rifle 1 and Ammo 2, by which
        // shown looks them up. All start inactive so that opening the box is visible.
        for (const char* part : {"Smoke", "Rifle", "Ammo"}) engine.create_object(part, b)->set_active(false);
        engine.end_build();
        return b;
    }
    bool shown(eng::Object* b, int i) { return b->child(static_cast<std::size_t>(i))->active_self(); }
};

TEST_F(SupplyBox, OpensOnlyOnTheGround) {
    struct Case {
        const char* tag;
        bool opens;
    };
    for (const Case c : {Case{"Terrain", true}, Case{"Untagged", false}, Case{"Roof", false}}) {
        clear_world();
        eng::Object* floor = ground();
        floor->set_tag(c.tag);
        eng::Object* b = box_over(floor);
        run(2);
        // Proves that the box has come down, so that a closed box means the tag was refused and
        // not that it was still falling.
        EXPECT_LT(b->position().y, 1) << "it has landed on " << c.tag;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(shown(b, i), c.opens) << c.tag << " child " << i;
        EXPECT_EQ(engine.log().contains("terrain"), c.opens) << c.tag;
    }
}

TEST_F(SupplyBox, TheSmokeRunsAMinuteAndASecondTouchRestartsIt) {
    eng::Object* floor = ground();
    floor->set_tag("Terrain");
    eng::Object* b = box_over(floor);
    run(2);
    ASSERT_TRUE(shown(b, 0));
    run(30);
    // Hides one item so that the second touch has something to bring back.
    b->child(1)->set_active(false);
    // The box already rests on the floor, so the new contact is made by hand and passed to the
    // handler.
    eng::Collision touch;
    touch.object = floor;
    touch.collider = floor->get_component<eng::Collider>();
    b->get_component<game::BoxOpen>()->on_collision_enter(touch);
    EXPECT_TRUE(shown(b, 1)) << "the contents show again";
    // Without a restart the smoke would have ended 60 s after landing. Now it must last until 60 s
    // after the second touch, so it is on at 40 s and off at 61.
    run(40);
    EXPECT_TRUE(shown(b, 0)) << "70 s after landing, 40 after the second touch";
    run(21);
    EXPECT_FALSE(shown(b, 0));
}

TEST_F(SupplyBox, ABoxWithoutItsPartsSaysSo) {
    eng::Object* floor = ground();
    floor->set_tag("Terrain");
    engine.begin_build();
    eng::Object* b = engine.create_object("Bare");
    b->add_component<game::BoxOpen>();  // box not set
    engine.end_build();
    eng::Collision touch;
    touch.object = floor;
    // Called before the first frame and with touch.collider left unset, so the handler cannot
    // count on either.
    b->get_component<game::BoxOpen>()->on_collision_enter(touch);
    run(0.1f);
    EXPECT_TRUE(logged(engine, "box is not set"));
}

TEST_F(Supply, RotorSpinnersTurnPerFrame) {
    eng::Object* model = engine.create_object("Model");
    eng::Object* w1 = engine.create_object("Wing1", model);
    eng::Object* w2 = engine.create_object("Wing2", model);
    auto* spin = model->add_component<game::HelicopterWingsRotation>();
    spin->HeliCopterWing1 = w1;
    spin->HeliCopterWing2 = w2;
    spin->yAxisSpeed = 20;
    spin->xAxisSpeed = 30;
    // Two frames of very different length give 2 × 20 = 40 degrees on the first wing and 2 × 30 =
    // 60 on the second, so the speeds are degrees per frame. yAxisSpeed shows up as a turn about
    // the first wing's z axis.
    engine.advance(0.5f);
    engine.advance(0.001f);
    EXPECT_NEAR(w1->local_rotation().euler().z, 40, 0.01f);
    EXPECT_NEAR(w2->local_rotation().euler().x, 60, 0.01f);
    spin->HeliCopterWing1 = nullptr;
    engine.advance(kFrame);  // an unset blade is skipped
    EXPECT_NEAR(w2->local_rotation().euler().x, 90, 0.01f);
}

// ---------------------------------------------------------------- the horse

class Horse : public CombatTest {
protected:
    void build() {
        // The flag is static and outlives the scene, so a test that ended while mounted would
        // otherwise pass it on to the next.
        game::HorseController::horseSelect = false;
        // build may run several times in one test. Without this, holders[0] to holders[2] would
        // still point at removed objects.
        holders.clear();
        engine.begin_build();
        // The camera, player, weapons and dismount spot are not handed to the controller in
        // fields. Its messages show that it looks up "FPS Camera" and "PlayerPosition" by name, so
        // those names are part of the wiring.
        cam = engine.create_object("FPS Camera");
        body = engine.create_object("FPS Player");
        body->set_tag("Player");
        body->set_position({0, 1, 0});
        weapons = engine.create_object("FPS Weapons");
        hud = engine.create_object("HUD");
        controls = engine.create_object("HorseControls");
        stick = controls->add_component<kits::Joystick>();
        controls->set_active(false);
        ride = engine.create_object("RideButton");
        ride->set_active(false);
        jump = engine.create_object("JumpButton");
        jump->set_active(false);
        horse = engine.create_object("Horse");
        horse->set_position({5, 1, 5});
        gait = animator_with(*horse, {"Run", "Back", "TurnRight", "TurnLeft"});
        rider = engine.create_object("Rider", horse);
        rider->set_active(false);
        horse_cam = engine.create_object("HorseCamera", horse);
        horse_cam->set_active(false);
        spot = engine.create_object("PlayerPosition", horse);
        spot->set_local_position({-2, 0, 0});
        for (const char* h : {"CameraHolder", "PlayerHolder", "WeaponsHolder"}) holders.push_back(engine.create_object(h));
        hint_obj = engine.create_object("LookHint");
        hint = hint_obj->add_component<eng::Image>();
        hint_anim = animator_with(*hint_obj, {});
        hint_anim->set_enabled(false);
        ctl = horse->add_component<game::HorseController>();
        ctl->fpsCanvas = hud;
        ctl->HorseCamera = horse_cam;
        ctl->HorseControlls = controls;
        ctl->rideButton = ride;
        ctl->jumpButton = jump;
        // The order of holders is fixed by the loop above: camera, player, weapons. The tests
        // index it the same way.
        ctl->fpsMainCam = holders[0];
        ctl->fpsPlayer = holders[1];
        ctl->fpsWeapons = holders[2];
        ctl->horseRider = rider;
        // The gait animator sits on the horse itself, so HorseModel has to be that object for the
        // gait flags to be reached.
        ctl->HorseModel = horse;
        ctl->mouseLookImg = hint;
        engine.end_build();
        // Lets the scene start before a test touches it, so every change a test makes afterwards
        // hits a controller that is already running.
        run(0.1f);
    }

    eng::Object *cam = nullptr, *body = nullptr, *weapons = nullptr, *hud = nullptr, *controls = nullptr;
    eng::Object *ride = nullptr, *jump = nullptr, *horse = nullptr, *rider = nullptr, *horse_cam = nullptr;
    eng::Object *spot = nullptr, *hint_obj = nullptr;
    std::vector<eng::Object*> holders;
    kits::Joystick* stick = nullptr;
    eng::Animator *gait = nullptr, *hint_anim = nullptr;
    eng::Image* hint = nullptr;
    game::HorseController* ctl = nullptr;
};

TEST_F(Horse, TheRideZoneShowsTheRideButtonWhileThePlayerStandsInIt) {
    build();
    auto* detector = body->add_component<game::PlayerCollisionDetection>();
    run(0.1f);
    eng::Collider& zone = tagged(engine, "Ride", "Paddock");
    eng::Collider& other = tagged(engine, "Untagged", "Fence");
    detector->on_trigger_enter(other);
    EXPECT_FALSE(ride->active_self());
    detector->on_trigger_enter(zone);
    EXPECT_TRUE(ride->active_self());
    // Leaving some other volume while still in the ride zone must not take the button away.
    detector->on_trigger_exit(other);
    EXPECT_TRUE(ride->active_self());
    detector->on_trigger_exit(zone);
    EXPECT_FALSE(ride->active_self());

    // Without a horse in the scene the zone says so and nothing breaks.
    clear_world();
    eng::Object* lone = engine.create_object("Walker");
    auto* lonely = lone->add_component<game::PlayerCollisionDetection>();
    run(0.1f);
    lonely->on_trigger_enter(tagged(engine, "Ride"));
    EXPECT_TRUE(logged(engine, "no HorseController in the scene"));
}

TEST_F(Horse, MountingParksThePlayerAndShowsTheHorseControlsTwiceAlike) {
    build();
    for (int round = 0; round < 2; ++round) {
        // Mounted twice with no dismount between. In the second round the camera, player and
        // weapons are already parked and inactive, and the outcome must not differ.
        ctl->HorseControlsEnable();
        EXPECT_EQ(cam->parent(), holders[0]) << round;
        EXPECT_EQ(body->parent(), holders[1]) << round;
        EXPECT_EQ(weapons->parent(), holders[2]) << round;
        for (eng::Object* parked : {cam, body, weapons}) EXPECT_FALSE(parked->active_self()) << round;
        EXPECT_FALSE(hud->active_self());
        for (eng::Object* shown : {rider, horse_cam, controls, jump}) EXPECT_TRUE(shown->active_self()) << shown->name();
        EXPECT_FALSE(ride->active_self());
        EXPECT_TRUE(game::HorseController::horseSelect);
    }
}

TEST_F(Horse, DismountingPutsThePlayerAtPlayerPositionWhereverTheHorseIs) {
    build();
    ctl->HorseControlsEnable();
    // Moved after mounting, so a spot remembered from the start would be wrong. PlayerPosition is
    // the horse's child at local x = -2, which puts the player at 30 - 2 = 28.
    horse->set_position({30, 1, -12});
    // Sets the flags as if the rider got off in mid-gallop; dismounting has to clear them, or the
    // empty horse would go on playing its run.
    gait->set_bool("Run", true);
    gait->set_bool("TurnLeft", true);
    ctl->HorseControlsDisable();
    EXPECT_EQ(engine.prefs().get_int("StopRide"), 1);
    EXPECT_FALSE(game::HorseController::horseSelect);
    EXPECT_TRUE(eng::approx_equal(body->position(), {28, 1, -12}, 1e-3f));
    for (eng::Object* back : {cam, body, weapons, hud}) EXPECT_TRUE(back->active_self()) << back->name();
    for (eng::Object* gone : {rider, horse_cam, controls, jump, ride}) EXPECT_FALSE(gone->active_self()) << gone->name();
    EXPECT_EQ(body->parent(), holders[1]) << "the player stays in its holder";
    for (const char* p : {"Run", "Back", "TurnRight", "TurnLeft"}) EXPECT_FALSE(gait->get_bool(p)) << p;
    EXPECT_TRUE(hint_anim->enabled());
    // The look hint stays on for about 3 s: still enabled at 2.9 s, off at 3.1 s.
    run(2.9f);
    EXPECT_TRUE(hint_anim->enabled());
    run(0.2f);
    EXPECT_FALSE(hint_anim->enabled());
}

TEST_F(Horse, MissingObjectsAreSkippedWithALogLine) {
    struct Case {
        const char* logged;
        std::function<void()> unset;
    };
    const Case cases[] = {
        {"no object named \"PlayerPosition\"", [this] { engine.destroy(spot); }},
        {"no object named \"FPS Camera\"", [this] { engine.destroy(cam); }},
        {"fpsPlayer is not set", [this] { ctl->fpsPlayer = nullptr; }},
        {"fpsCanvas is not set", [this] { ctl->fpsCanvas = nullptr; }},
        {"rideButton is not set", [this] { ctl->rideButton = nullptr; }},
        {"HorseModel has no animator", [this] { ctl->HorseModel = nullptr; }},
        {"mouseLookImg has no animator", [this] { ctl->mouseLookImg = nullptr; }},
    };
    for (const Case& c : cases) {
        clear_world();
        build();
        // Unlike in the escort cases, build has already run some frames, so the object goes
        // missing from a scene that has started and the message has to come from a later look-up.
        c.unset();
        run(0.1f);
        // Where the player stood before mounting. With no PlayerPosition to go to, parking and
        // returning must leave the world position as it was.
        const eng::Vec3 was = body ? body->position() : eng::Vec3{};
        ctl->HorseControlsEnable();
        ctl->HorseControlsDisable();
        // Outlasts the 3 s of the look hint, so its switching off also runs with the reference
        // missing.
        run(3.5f);
        EXPECT_TRUE(logged(engine, c.logged)) << c.logged;
        EXPECT_FALSE(game::HorseController::horseSelect) << c.logged;
        if (std::string(c.logged).find("PlayerPosition") != std::string::npos) {
            EXPECT_TRUE(eng::approx_equal(body->position(), was, 1e-3f)) << "the player is not moved";
        }
    }
}

TEST_F(Horse, TheHorseMovesUnderItsStickOnlyWhileRidden) {
    ground();
    build();
    auto* capsule = horse->add_component<eng::CharacterBody>();
    capsule->radius = 0.6f;
    auto* legs = horse->add_component<game::HorseMovement>();
    legs->joystick = stick;
    legs->animator = gait;
    run(0.2f);
    const eng::Vec3 parked = horse->position();
    // Pushed fully forward before anyone mounts: the movement has to depend on the horse being
    // ridden and not on the stick alone.
    stick->set_axes(0, 1);
    run(1);
    EXPECT_TRUE(eng::approx_equal(horse->position(), parked, 0.05f)) << "nobody rides it yet";

    ctl->HorseControlsEnable();
    struct Case {
        float h, v;
        const char* on;  // the one bool that is set
        float forward;   // units moved along +z in a second, roughly
        float turn;      // degrees turned in a second
    };
    // Turning scales with the stick: full deflection gives 90 degrees a second, -0.5 gives -45.
    // Backing up is slower than running, 2 units a second against 8.
    const Case cases[] = {
        {0, 1, "Run", 8, 0},
        {0, -1, "Back", -2, 0},
        {1, 0, "TurnRight", 0, 90},
        {-0.5f, 0, "TurnLeft", 0, -45},
        {0.1f, 0.1f, nullptr, 0, 0},  // inside the dead zone
    };
    for (const Case& c : cases) {
        // Faces the horse along +z again, so that distance can be read from z and the turn counted
        // from 0.
        horse->set_rotation(eng::Quat::identity());
        // The stick still holds the previous case's axes here. from is taken after this frame, and
        // the 3 degree tolerance covers the slight turn it can add: 90 degrees a second is 1.8 in
        // one frame of 1/50 s.
        engine.advance(kFrame);
        const eng::Vec3 from = horse->position();
        stick->set_axes(c.h, c.v);
        run(1);
        EXPECT_NEAR(horse->position().z - from.z, c.forward, 0.5f) << c.h << "," << c.v;
        // Maps an angle above 180 to its negative form, so a left turn read as 315 is compared as
        // -45.
        EXPECT_NEAR(horse->euler_angles().y > 180 ? horse->euler_angles().y - 360 : horse->euler_angles().y, c.turn, 3)
            << c.h << "," << c.v;
        // Exactly the named flag may be set. For the dead zone on is null, and the && keeps a
        // std::string from being built from it, so all four flags are expected to be false.
        for (const char* p : {"Run", "Back", "TurnRight", "TurnLeft"})
            EXPECT_EQ(gait->get_bool(p), c.on && std::string(c.on) == p) << p << " at " << c.h << "," << c.v;
    }
    stick->release();
    ctl->HorseControlsDisable();
    for (const char* p : {"Run", "Back", "TurnRight", "TurnLeft"}) EXPECT_FALSE(gait->get_bool(p)) << p;
}

}  // namespace
}  // namespace combat_test
