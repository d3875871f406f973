/*
 * Plays music and sounds through two audio sources, audioLoop for background music and
 * audioPlayOneShoot for the rest. The play methods are thin calls into loop or one_shot, which
 * first ask open whether the saved switch allows the clip and then warn if the source is not set.
 * The switch is read on each call, so a change takes effect with the next clip, but music already
 * running goes on until StopMusicPlay.
 */
#include "game/menus/sound_controller.h"

#include <string>

#include "game/menus/constant.h"
#include "platform/engine/engine.h"

namespace game {

// Lists the gate of each operation by name. The methods below pass their gates themselves, so a
// changed gate has to be changed in both places to keep this table true.
const SoundController::OperationGate SoundController::gates[10] = {
    {"MenuMusicPlay", Gate::Music},       {"InGamePlay", Gate::Music},    {"StopMusicPlay", Gate::None},
    {"ButtonClickPlay", Gate::Sound},     {"PlayButtonClickPlay", Gate::Sound}, {"RewardSoundPlay", Gate::Sound},
    {"GameOverSound", Gate::Music},       {"GameComplete", Gate::Music},  {"CashCountSound", Gate::Music},
    {"CheckPointSound", Gate::Music},
};

void SoundController::describe(eng::TypeBuilder<SoundController>& t) {
    t.name("SoundController");
    t.implements<SoundControls>("SoundControls");
    t.field("menuMusic", &SoundController::menuMusic);
    t.field("btnClickSound", &SoundController::btnClickSound);
    t.field("ingameMusic", &SoundController::ingameMusic);
    t.field("gameOverMusic", &SoundController::gameOverMusic);
    t.field("gameComplete", &SoundController::gameComplete);
    t.field("cashCountSound", &SoundController::cashCountSound);
    t.field("checkPointSound", &SoundController::checkPointSound);
    t.field("playButtonClick", &SoundController::playButtonClick);
    t.field("rewardSound", &SoundController::rewardSound);
    t.field("audioLoop", &SoundController::audioLoop);
    t.field("audioPlayOneShoot", &SoundController::audioPlayOneShoot);
    t.runtime("instance_", &SoundController::instance_);
    t.op("MenuMusicPlay", &SoundController::MenuMusicPlay);
    t.op("InGamePlay", &SoundController::InGamePlay);
    t.op("StopMusicPlay", &SoundController::StopMusicPlay);
    t.op("ButtonClickPlay", &SoundController::ButtonClickPlay);
    t.op("PlayButtonClickPlay", &SoundController::PlayButtonClickPlay);
    t.op("RewardSoundPlay", &SoundController::RewardSoundPlay);
    t.op("GameOverSound", &SoundController::GameOverSound);
    t.op("GameComplete", &SoundController::GameComplete);
    t.op("CashCountSound", &SoundController::CashCountSound);
    t.op("CheckPointSound", &SoundController::CheckPointSound);
}

// The first instance claims instance_ and is kept across scene loads; a later one finds the slot
// taken and destroys its whole object, not just the component. The comparison with this keeps the
// live controller from destroying itself if it comes through here again.
void SoundController::on_created() {
    if (!instance_) {
        engine().keep_across_loads(&object());
        instance_ = this;
    } else if (instance_.get() != this) {
        engine().destroy(&object());
    }
}

bool SoundController::open(Gate gate) const {
    const eng::Prefs& prefs = engine().prefs();
    switch (gate) {
        case Gate::Sound: return Constant::IsSoundOn(prefs);
        case Gate::Music: return Constant::IsMusicOn(prefs);
        case Gate::None: break;
    }
    return true;
}

// The gate is checked before the source, so a missing source is not reported while the switch
// mutes the clip anyway.
void SoundController::one_shot(const std::shared_ptr<const eng::AudioClip>& clip, Gate gate, const char* what) {
    if (!open(gate)) return;
    if (!audioPlayOneShoot) {
        warn_once(std::string("audioPlayOneShoot is not set; ") + what + " not played");
        return;
    }
    audioPlayOneShoot->play_one_shot(clip, 1.0f);
}

void SoundController::loop(const std::shared_ptr<const eng::AudioClip>& clip, const char* what) {
    if (!open(Gate::Music)) return;
    if (!audioLoop) {
        warn_once(std::string("audioLoop is not set; ") + what + " not played");
        return;
    }
    // The clip is set first because play takes no argument and starts what the source holds.
    audioLoop->clip = clip;
    audioLoop->play();
}

void SoundController::MenuMusicPlay() { loop(menuMusic, "menuMusic"); }

// Stops the running loop even when the music switch is off and loop then starts nothing, so menu
// music cannot carry on into the level.
void SoundController::InGamePlay() {
    StopMusicPlay();
    loop(ingameMusic, "ingameMusic");
}

// Has no gate because the settings pop-up saves the music switch as off before calling it; a check
// of that switch here would leave the loop running.
void SoundController::StopMusicPlay() {
    if (audioLoop) audioLoop->stop();
}

void SoundController::ButtonClickPlay() { one_shot(btnClickSound, Gate::Sound, "btnClickSound"); }
void SoundController::PlayButtonClickPlay() { one_shot(playButtonClick, Gate::Sound, "playButtonClick"); }
void SoundController::RewardSoundPlay() { one_shot(rewardSound, Gate::Sound, "rewardSound"); }
// This clip and the three below follow the music switch although they play as one-shots, so
// turning sound effects off does not mute them.
void SoundController::GameOverSound() { one_shot(gameOverMusic, Gate::Music, "gameOverMusic"); }
void SoundController::GameComplete() { one_shot(gameComplete, Gate::Music, "gameComplete"); }
void SoundController::CashCountSound() { one_shot(cashCountSound, Gate::Music, "cashCountSound"); }
void SoundController::CheckPointSound() { one_shot(checkPointSound, Gate::Music, "checkPointSound"); }

}  // namespace game
