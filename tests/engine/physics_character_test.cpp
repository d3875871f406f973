// CharacterBody: standing, walls, steps, slopes, triggers and ignored colliders.
#include <cmath>

#include "tests/engine/physics_fixture.h"

namespace {

using namespace physics_test;

// A player with a capsule starts half a unit above a ground slab, and the tests drive it through
// walk, which pairs one move with one frame of 0.02. Grounded state and contacts come from the
// moves, while trigger calls come from the physics steps in the frames between them. Most tests
// first walk on the spot for a few frames, so that the player has settled before the part that
// matters.
class Character : public PhysicsTest {
protected:
    void SetUp() override {
        ground();
        player = engine.create_object("player");
        player->set_tag("Player");
        player->set_position({0, 0.5f, 0});
        body = player->add_component<eng::CharacterBody>();
        body->center = {0, 1, 0};  // the object stands at the capsule's feet
    }
    // Walks by step each frame, with a little gravity as a first-person controller would add.
    eng::MoveContacts walk(Vec3 step, int frames) {
        // Contacts of earlier frames are overwritten: the caller sees what the final move touched,
        // and default contacts if frames is 0.
        eng::MoveContacts last;
        for (int i = 0; i < frames; ++i) {
            // The pull is a constant 0.1 per frame, not an accelerating fall. It presses the
            // capsule onto the ground during a level walk, so the ground is touched again by each
            // move.
            last = body->move(step + Vec3{0, -0.1f, 0});
            engine.advance(0.02f);
        }
        return last;
    }
    eng::Object* player = nullptr;
    eng::CharacterBody* body = nullptr;
};

TEST_F(Character, StandsOnTheGround) {
    EXPECT_FALSE(body->is_grounded());
    // At 0.1 per frame the starting gap of 0.5 closes in about five frames; the others hold it on
    // the ground.
    auto contacts = walk({0, 0, 0}, 10);
    EXPECT_TRUE(body->is_grounded());
    EXPECT_TRUE(contacts.below);
    EXPECT_NEAR(player->position().y, 0, 0.05f);
    body->move({0, 0, 0});
    EXPECT_TRUE(body->is_grounded()) << "standing still keeps it grounded";
    body->move({0, 1, 0});
    EXPECT_FALSE(body->is_grounded()) << "a jump leaves the ground";
}

TEST_F(Character, WallStopsItAndItSlidesAlong) {
    box("wall", {0, 1, 3}, {20, 2, 1});  // its face at z = 2.5
    walk({0, 0, 0}, 5);
    // Unhindered this would be 6 units. The capsule stops with its axis at z = 2.0, its radius of
    // 0.5 short of the face.
    auto contacts = walk({0, 0, 0.2f}, 30);
    EXPECT_TRUE(contacts.sides);
    EXPECT_NEAR(player->position().z, 2.0f, 0.05f);
    float x = player->position().x;
    // The move points diagonally into the wall: ten times 0.1 along x gets through as 1 unit, and
    // the z part is lost.
    walk({0.1f, 0, 0.1f}, 10);
    EXPECT_NEAR(player->position().x, x + 1, 0.05f) << "the sideways part of the walk goes on";
    EXPECT_NEAR(player->position().z, 2.0f, 0.05f);
    EXPECT_TRUE(body->is_grounded());
}

TEST_F(Character, ClimbsStepsButNotWalls) {
    struct Case {
        const char* what;
        float height;
        bool climbs;
    };
    const Case cases[] = {{"low step", 0.25f, true}, {"ledge above step_offset", 0.6f, false}};
    for (const Case& c : cases) {
        // Centred at half its height, the ledge stands on the ground with its top at c.height and
        // its front face at z = 2. A walk of 4 units is long enough to get onto it.
        eng::Object* ledge = box("ledge", {0, c.height / 2, 3}, {4, c.height, 2});
        // The case before may have left the player on top of a ledge or against its face.
        player->set_position({0, 0, 0});
        walk({0, 0, 0}, 3);
        walk({0, 0, 0.1f}, 40);
        if (c.climbs) {
            EXPECT_NEAR(player->position().y, c.height, 0.05f) << c.what;
            EXPECT_GT(player->position().z, 2.5f) << c.what;
        } else {
            EXPECT_NEAR(player->position().y, 0, 0.05f) << c.what;
            EXPECT_LT(player->position().z, 2.0f) << c.what;
        }
        EXPECT_TRUE(body->is_grounded()) << c.what;
        engine.destroy(ledge);
        engine.advance(0);
    }
}

TEST_F(Character, WalksUpSlopesUpToItsLimit) {
    struct Case {
        float degrees;
        bool climbs;
    };
    // Six units of walking would reach z = 6, 2 past the ramp's centre, where a 30 degree slope
    // has risen 2 × tan 30° ≈ 1.15; the bound of 0.8 leaves room for ground lost on the way. The
    // steep ramp must not lift the player beyond its foot.
    for (const Case c : {Case{30, true}, Case{60, false}}) {
        // A ramp rising along z that meets the ground at z = 4.
        eng::Object* ramp = box("ramp", {0, 0, 4}, {4, 0.5f, 8});
        ramp->set_rotation(eng::Quat::from_euler({-c.degrees, 0, 0}));
        player->set_position({0, 0, 0});
        walk({0, 0, 0}, 3);
        walk({0, 0, 0.1f}, 60);
        if (c.climbs) {
            EXPECT_GT(player->position().y, 0.8f) << c.degrees;
            EXPECT_TRUE(body->is_grounded()) << c.degrees;
        } else {
            EXPECT_LT(player->position().y, 0.4f) << c.degrees;
        }
        engine.destroy(ramp);
        engine.advance(0);
    }
}

TEST_F(Character, FallsOffLedgesAndLandsBelow) {
    player->set_position({0, 5, 0});
    walk({0, 0, 0}, 5);
    EXPECT_FALSE(body->is_grounded()) << "0.5 units of fall in five frames is not enough";
    // With the pull that walk adds, this is 0.6 per frame, so the remaining 4.5 units take about
    // eight of the 20 frames.
    walk({0, -0.5f, 0}, 20);
    EXPECT_TRUE(body->is_grounded());
    EXPECT_NEAR(player->position().y, 0, 0.05f);
}

TEST_F(Character, TriggersNoticeItAndIgnoredCollidersLetItThrough) {
    eng::Object* zone = box("zone", {0, 1, 3}, {4, 2, 1}, true);
    auto* zone_log = zone->add_component<ContactLog>();
    eng::Object* pickup = box("pickup", {0, 1, 6}, {4, 2, 1});
    // The character body is passed where a collider is expected; the ray cast below reports it as
    // one too.
    physics.ignore_collision(*pickup->get_component<eng::BoxCollider>(), *body);
    // Ten units in steps of 0.2 cannot skip the zone, which is 1 unit deep, and the player ends
    // near z = 10, past both boxes.
    walk({0, 0, 0.2f}, 50);
    EXPECT_GT(player->position().z, 9) << "through the trigger and the ignored box";
    EXPECT_EQ(zone_log->calls, (std::vector<std::string>{"enter:player", "exit:player"}));
    auto hit = physics.ray_cast({0, 1, 20}, {0, 0, -1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, body) << "ray casts hit the character's capsule";
    EXPECT_TRUE(hit->object->compare_tag("Player"));
}

TEST_F(Character, PushesOutOfWhatMovedIntoIt) {
    walk({0, 0, 0}, 3);
    box("door", {0.9f, 1, 0}, {1, 2, 2});  // overlaps the capsule by 0.1
    walk({0, 0, 0}, 2);
    // The moves have no sideways part, so the shift can only come from resolving the overlap,
    // nearly all of it within two frames.
    EXPECT_LT(player->position().x, -0.08f);
}

// A refused move must leave the position as it was. The second refusal comes from a disabled body,
// which also stops counting as grounded although the player still stands where it stood.
TEST_F(Character, MovesThatCannotBeMadeAreLogged) {
    walk({0, 0, 0}, 3);
    Vec3 at = player->position();
    engine.log().clear();
    body->move({std::nanf(""), 0, 0});
    EXPECT_TRUE(logged("displacement is not finite"));
    body->set_enabled(false);
    body->move({1, 0, 0});
    EXPECT_TRUE(logged("not in the world"));
    EXPECT_TRUE(near(player->position(), at));
    EXPECT_FALSE(body->is_grounded());
}

}  // namespace
