#pragma once
// The one sound controller of a run: menu and level music on a looping source, every interface sound
// and level jingle as a one-shot, each gated by the sound or the music switch. The first one created
// survives scene changes; copies brought in by later scenes remove themselves.
#include <memory>

#include "game/shared/sound_controls.h"
#include "platform/engine/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/component_type.h"
#include "platform/engine/ref.h"

namespace game {

class SoundController : public eng::Component, public SoundControls {
public:
    std::shared_ptr<const eng::AudioClip> menuMusic;
    std::shared_ptr<const eng::AudioClip> btnClickSound;
    std::shared_ptr<const eng::AudioClip> ingameMusic;
    std::shared_ptr<const eng::AudioClip> gameOverMusic;
    std::shared_ptr<const eng::AudioClip> gameComplete;
    std::shared_ptr<const eng::AudioClip> cashCountSound;
    std::shared_ptr<const eng::AudioClip> checkPointSound;
    std::shared_ptr<const eng::AudioClip> playButtonClick;
    std::shared_ptr<const eng::AudioClip> rewardSound;
    eng::Ref<eng::AudioSource> audioLoop;
    eng::Ref<eng::AudioSource> audioPlayOneShoot;

    // The live controller, or empty.
    static inline eng::Ref<SoundController> instance_;

    void MenuMusicPlay() override;
    void InGamePlay() override;
    void StopMusicPlay() override;
    void ButtonClickPlay() override;
    void PlayButtonClickPlay() override;
    void RewardSoundPlay() override;
    void GameOverSound() override;
    void GameComplete() override;
    void CashCountSound();
    void CheckPointSound();

    // Which switch silences an operation.
    enum class Gate { None, Sound, Music };
    struct OperationGate {
        const char* operation;
        Gate gate;
    };
    static const OperationGate gates[10];

    void on_created() override;
    static void describe(eng::TypeBuilder<SoundController>& t);

private:
    bool open(Gate gate) const;
    void one_shot(const std::shared_ptr<const eng::AudioClip>& clip, Gate gate, const char* what);
    void loop(const std::shared_ptr<const eng::AudioClip>& clip, const char* what);
};

}  // namespace game
