#pragma once
// The sound of an enemy's death: plays one of its death sounds at random when it first becomes active
// and removes its own object deadTime seconds later.
#include <memory>
#include <vector>

#include "platform/engine/all.h"
#include "platform/engine/audio.h"

namespace game {

class TerroristDead : public eng::Component {
public:
    float deadTime = 3;
    std::vector<std::shared_ptr<const eng::AudioClip>> DeadSounds;
    eng::Ref<eng::AudioSource> Audios;

    void on_first_active() override;
    static void describe(eng::TypeBuilder<TerroristDead>& t);
};

}  // namespace game
