#pragma once
// The package's own non-player character body: takes the package's hits, and when its hit points run
// out dies: its rigid bodies go limp, and it drops its gun into the level, where a gun that carries a
// dropped-weapon hook removes itself after the gun stay time.
#include <memory>

#include "fps/hits.h"
#include "platform/engine/audio.h"
#include "platform/engine/component_type.h"

namespace fps {

class NpcBody : public ShotTarget {
public:
    float hit_points = 100;
    eng::Ref<eng::Object> gun;  // held under the character until it dies
    float gun_stay_time = 30;   // seconds a dropped gun stays; 0 or less: it stays
    std::shared_ptr<const eng::AudioClip> death_sound;

    bool dead() const { return dead_; }

    void take_hit(const Hit& hit) override;
    static void describe(eng::TypeBuilder<NpcBody>& t);

private:
    void die();
    void drop_gun();

    bool dead_ = false;
};

}  // namespace fps
