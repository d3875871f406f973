// The look component: sensitivity, touch aiming input, and turning the body and the camera.
#include <cmath>
#include <limits>

#include "tests/fps/fps_fixture.h"

namespace {

using namespace fps_test;

// Drives the look component through its own calls on a fresh player rig, then reads the result
// back from UIVector, the sensitivities, the pitch and the way the objects face. The setters are
// checked straight after the call. Turning and the camera's place are checked after frames have
// run, since that is when the pointer is applied.
class LookTest : public FpsTest {};

// Degrees from +z towards +x, between -180 and 180: an object facing +x gives atan2(1, 0), which
// is 90.
float yaw_of(const eng::Object& o) { return std::atan2(o.forward().x, o.forward().z) * eng::rad_to_deg; }

TEST_F(LookTest, PointerIsATenthOfTheDragAndBadValuesAreIgnored) {
    Rig r = rig();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        eng::Vec2 value;
        eng::Vec2 expected;
    };
    const Case cases[] = {
        {{5, -2}, {0.5f, -0.2f}},
        {{std::nanf(""), 1}, {0.5f, -0.2f}},  // ignored: the last good value stays
        {{0, inf}, {0.5f, -0.2f}},
        {{0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        r.look->setPointer(c.value);
        EXPECT_FLOAT_EQ(r.look->UIVector.x, c.expected.x);
        EXPECT_FLOAT_EQ(r.look->UIVector.y, c.expected.y);
    }
    EXPECT_TRUE(logged("setPointer"));
}

TEST_F(LookTest, SetSensSetsTheSensitivityAndItsWorkingCopyEvenWhileZoomed) {
    Rig r = rig();
    r.input->Zoom_UI(true);
    frame();
    EXPECT_FLOAT_EQ(r.look->working_sensitivity(), 3 * r.look->zoom_factor);
    r.look->setSens(5.24f);
    EXPECT_FLOAT_EQ(r.look->sensitivity(), 5.24f);
    // The new value replaces the zoomed copy outright: 5.24 is expected here, not 5.24 times
    // zoom_factor, although the zoom button is still held.
    EXPECT_FLOAT_EQ(r.look->working_sensitivity(), 5.24f);
    r.look->setSens(std::nanf(""));
    EXPECT_FLOAT_EQ(r.look->sensitivity(), 5.24f);
}

TEST_F(LookTest, AimingTurnsTheBodyAndTheCameraOnlyWhileAllowed) {
    Rig r = rig();
    r.look->setSens(2);
    r.look->setPointer({10, 5});  // one degree per unit of sensitivity: 2° right, 1° up per frame
    frames(10);
    EXPECT_NEAR(yaw_of(*r.player), 0, 1e-3f) << "aiming not allowed";
    r.look->allowAiming(true);
    frames(10);
    EXPECT_NEAR(yaw_of(*r.player), 20, 1e-2f);
    // Looking up is negative pitch, so ten frames of 1° up end at -10.
    EXPECT_NEAR(r.look->pitch(), -10, 1e-3f);
    EXPECT_GT(r.look->object().forward().y, 0) << "a drag upwards looks up";
    EXPECT_NEAR(yaw_of(r.look->object()), 20, 1e-2f);
    r.look->setPointer({0, 100});
    // The pointer is now {0, 10}, which at sensitivity 2 is 20° a frame; ten frames would go far
    // past straight up without the limit.
    frames(10);
    EXPECT_FLOAT_EQ(r.look->pitch(), r.look->min_pitch) << "the view stops short of straight up";
}

TEST_F(LookTest, TheCameraFollowsWhereTheLevelPutsThePlayer) {
    Rig r = rig();
    r.player->set_position({10, 1, 5});
    r.player->set_rotation(eng::Quat::angle_axis(90, Vec3::up()));  // a level's start pose
    frame();
    const Vec3 stands = r.player->position();  // on the ground, its capsule's skin above it
    EXPECT_NEAR(eng::distance(stands, Vec3{10, 1, 5}), 0, 0.03f);
    // Measured from where the body came to rest, so the capsule's small lift does not count
    // against the camera.
    EXPECT_NEAR(eng::distance(r.look->object().position(), stands + Vec3{0, r.look->eye_height, 0}), 0, 1e-3f);
    EXPECT_NEAR(yaw_of(r.look->object()), 90, 1e-2f);
}

}  // namespace
