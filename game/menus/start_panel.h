#pragma once
// The older start panel: a chain of panels (start, character, weapon or armour, level selection) with
// the older coin balance on show.
#include <memory>

#include "platform/engine/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/component_type.h"
#include "platform/engine/ui.h"

namespace game {

class StartPanel : public eng::Component {
public:
    eng::Ref<eng::Object> Palyers;
    std::shared_ptr<const eng::AudioClip> selectSound;
    eng::Ref<eng::AudioSource> audi;
    // Cleared by the older level selection's play button, so the next start opens on level selection.
    static inline bool first = true;
    eng::Ref<eng::Text> displayMoney;
    eng::Ref<eng::Object> armour;
    eng::Ref<eng::Object> armourSelection;
    eng::Ref<eng::Object> weaponOrArmour;
    eng::Ref<eng::Object> levelSelection;
    eng::Ref<eng::Object> gunsPanel;
    eng::Ref<eng::Object> WeaponSelection;
    eng::Ref<eng::Object> startPanel;
    eng::Ref<eng::Object> CharacterSelection;

    void StartButton();
    void CharacterNext();
    void NextOfWeaponSelection();
    void BackofWeaponSelection();
    void BackofLevelSelection();
    void WeaponORArmourBtn(int any);
    void BackofArmourSelection();
    void BackOfweaponOrArmour();
    void NextofArmourSelection();
    void NextOfWeaponOrArmour();

    void on_first_active() override;
    void on_frame() override;
    static void describe(eng::TypeBuilder<StartPanel>& t);

private:
    void click();
};

}  // namespace game
