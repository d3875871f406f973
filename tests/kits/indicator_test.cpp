// The recording off-screen indicator: the targets the front end will draw arrows to.
#include <gtest/gtest.h>

#include "kits/indicator/recording_indicator.h"
#include "platform/engine/all.h"

namespace {

// The gun is added twice, first with kind 0 and then 1: it stays one target with kind 1, yet both
// additions are recorded, which with the enemy's makes three events. An unregistered object has
// kind -1.
TEST(RecordingIndicator, KeepsEachLiveTargetOnceWithItsLatestKind) {
    eng::Engine engine;
    kits::RecordingIndicator indicator;
    eng::Object* enemy = engine.create_object("Enemy");
    eng::Object* gun = engine.create_object("Gun");
    eng::Object* crate = engine.create_object("Crate");

    indicator.add_target(*enemy, 0);
    indicator.add_target(*gun, 0);
    indicator.add_target(*gun, 1);
    indicator.remove_target(*crate);  // never registered
    ASSERT_EQ(indicator.targets().size(), 2u);
    EXPECT_EQ(indicator.kind_of(*gun), 1);
    EXPECT_EQ(indicator.kind_of(*crate), -1);
    EXPECT_EQ(indicator.events().size(), 3u) << "removing an unknown target records nothing";

    engine.destroy(enemy);
    // A frame has to pass for the destroy to be carried out before the targets are counted.
    engine.advance(0);
    ASSERT_EQ(indicator.targets().size(), 1u) << "a destroyed target drops out by itself";
    EXPECT_EQ(indicator.targets()[0].object.get(), gun);

    indicator.remove_target(*gun);
    EXPECT_TRUE(indicator.targets().empty());
    // The removal event carries the kind the target had last.
    EXPECT_FALSE(indicator.events().back().added);
    EXPECT_EQ(indicator.events().back().kind, 1);
}

}  // namespace
