/*
 * Chooses a clip with a random index into DeadSounds and plays it through the AudioSource on the
 * same object; the object's removal is scheduled even when there is no source, no clip or an empty
 * entry.
 */
#include "game/combat/terrorist_dead.h"

#include "game/combat/combat_random.h"

namespace game {

void TerroristDead::describe(eng::TypeBuilder<TerroristDead>& t) {
    t.name("TerroristDead");
    t.field("deadTime", &TerroristDead::deadTime);
    t.field("DeadSounds", &TerroristDead::DeadSounds);
    t.runtime("Audios", &TerroristDead::Audios);
}

void TerroristDead::on_first_active() {
    Audios = object().get_component<eng::AudioSource>();
    if (Audios && !DeadSounds.empty()) {
        const auto& sound = DeadSounds[static_cast<std::size_t>(combat_random::index(static_cast<int>(DeadSounds.size())))];
        if (sound) Audios->play_one_shot(sound);
    }
    engine().destroy(&object(), deadTime);
}

}  // namespace game
