#pragma once
// The persistent sound controller's operations that other screens call: implemented by the menus'
// SoundController, found with engine.find_component<SoundControls>(). Each is gated by the sound or music
// switch inside the controller; a scene without a controller skips every sound step.
namespace game {

class SoundControls {
public:
    virtual ~SoundControls() = default;
    virtual void MenuMusicPlay() = 0;        // menu music on the loop source (music)
    virtual void InGamePlay() = 0;           // stops the loop, then starts the in-game music (music)
    virtual void StopMusicPlay() = 0;        // stops the loop source
    virtual void ButtonClickPlay() = 0;      // one shot (sound)
    virtual void PlayButtonClickPlay() = 0;  // one shot (sound)
    virtual void RewardSoundPlay() = 0;      // one shot (sound)
    virtual void GameOverSound() = 0;        // one shot (music)
    virtual void GameComplete() = 0;         // one shot (music)
};

}  // namespace game
