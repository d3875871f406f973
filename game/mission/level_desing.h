#pragma once
// One level's part of the level scene: where the player starts and the root of the level's objects.
#include "platform/engine/field_codec.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"

namespace game {

struct LevelDesing {
    eng::Ref<eng::Object> PlayerStartPose;
    eng::Ref<eng::Object> LevelObj;
    int SniperBullets = 5;

    static void describe(eng::RecordBuilder<LevelDesing>& r) {
        r.name("LevelDesing");
        r.field("PlayerStartPose", &LevelDesing::PlayerStartPose);
        r.field("LevelObj", &LevelDesing::LevelObj);
        r.field("SniperBullets", &LevelDesing::SniperBullets);
    }
};

}  // namespace game
