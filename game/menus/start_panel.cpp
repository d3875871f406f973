/*
 * Moves the player through a chain of menu panels by switching scene objects on and off. Each
 * button method plays the select sound, shows the panels of the next step and hides those it
 * leaves; no current step is stored, so the active panels are themselves the state. The main path
 * runs from start to character, guns and level selection, while weaponOrArmour branches to guns or
 * armour, and both of those lead on to level selection.
 */
#include "game/menus/start_panel.h"

#include <initializer_list>
#include <string>

#include "game/shared/saved_keys.h"
#include "platform/engine/engine.h"

namespace game {

namespace {
// Takes pointers to the Ref members so that one call can switch several panels. A panel not set in
// the scene is skipped and the others still switch.
void set(std::initializer_list<const eng::Ref<eng::Object>*> objects, bool active) {
    for (auto* o : objects)
        if (*o) (*o)->set_active(active);
}
}  // namespace

void StartPanel::describe(eng::TypeBuilder<StartPanel>& t) {
    t.name("StartPanel");
    t.field("Palyers", &StartPanel::Palyers);
    t.field("selectSound", &StartPanel::selectSound);
    t.runtime("audi", &StartPanel::audi);
    t.field("displayMoney", &StartPanel::displayMoney);
    t.field("armour", &StartPanel::armour);
    t.field("armourSelection", &StartPanel::armourSelection);
    t.field("weaponOrArmour", &StartPanel::weaponOrArmour);
    t.field("levelSelection", &StartPanel::levelSelection);
    t.field("gunsPanel", &StartPanel::gunsPanel);
    t.field("WeaponSelection", &StartPanel::WeaponSelection);
    t.field("startPanel", &StartPanel::startPanel);
    t.field("CharacterSelection", &StartPanel::CharacterSelection);
    t.runtime("first", &StartPanel::first);
    t.op("StartButton", &StartPanel::StartButton);
    t.op("CharacterNext", &StartPanel::CharacterNext);
    t.op("NextOfWeaponSelection", &StartPanel::NextOfWeaponSelection);
    t.op("BackofWeaponSelection", &StartPanel::BackofWeaponSelection);
    t.op("BackofLevelSelection", &StartPanel::BackofLevelSelection);
    t.op("WeaponORArmourBtn", &StartPanel::WeaponORArmourBtn);
    t.op("BackofArmourSelection", &StartPanel::BackofArmourSelection);
    t.op("BackOfweaponOrArmour", &StartPanel::BackOfweaponOrArmour);
    t.op("NextofArmourSelection", &StartPanel::NextofArmourSelection);
    t.op("NextOfWeaponOrArmour", &StartPanel::NextOfWeaponOrArmour);
}

void StartPanel::on_first_active() {
    engine().prefs().set_int(keys::highScoreCoin, 5000);
    audi = object().get_component<eng::AudioSource>();
    // The flag is static, so it outlives a scene reload: once cleared, the next panel created
    // opens level selection at once. Only levelSelection is touched here; the other panels stay as
    // the scene set them.
    if (!first && levelSelection) levelSelection->set_active(true);
}

// Reads the saved balance each frame, so coins changed by another screen show up without a call to
// this panel.
void StartPanel::on_frame() {
    if (displayMoney) displayMoney->text = std::to_string(engine().prefs().get_int(keys::highScoreCoin));
}

// Without an AudioSource on this object the click is silent, and the panel change that follows
// still happens.
void StartPanel::click() {
    if (audi) audi->play_one_shot(selectSound, 1.0f);
}

void StartPanel::StartButton() {
    click();
    set({&Palyers, &CharacterSelection}, true);
    set({&startPanel}, false);
}

void StartPanel::CharacterNext() {
    click();
    set({&gunsPanel, &WeaponSelection}, true);
    set({&CharacterSelection, &Palyers}, false);
}

void StartPanel::NextOfWeaponSelection() {
    click();
    set({&levelSelection}, true);
    set({&gunsPanel, &WeaponSelection}, false);
}

void StartPanel::BackofWeaponSelection() {
    click();
    set({&CharacterSelection, &Palyers}, true);
    set({&WeaponSelection, &gunsPanel}, false);
}

void StartPanel::BackofLevelSelection() {
    click();
    set({&WeaponSelection, &gunsPanel}, true);
    set({&levelSelection}, false);
}

// The button passes its choice as a number: 1 opens the guns, 2 the armour. Another value only
// plays the click and leaves weaponOrArmour showing.
void StartPanel::WeaponORArmourBtn(int any) {
    click();
    if (any == 1) {
        set({&WeaponSelection, &gunsPanel}, true);
        set({&weaponOrArmour}, false);
    } else if (any == 2) {
        set({&armour, &armourSelection}, true);
        set({&weaponOrArmour}, false);
    }
}

void StartPanel::BackofArmourSelection() {
    click();
    set({&weaponOrArmour}, true);
    set({&armour, &armourSelection}, false);
}

void StartPanel::BackOfweaponOrArmour() {
    click();
    set({&startPanel}, true);
    set({&weaponOrArmour}, false);
}

void StartPanel::NextofArmourSelection() {
    click();
    set({&levelSelection}, true);
    set({&armour, &armourSelection}, false);
}

// Goes straight to level selection, passing over both the guns and the armour.
void StartPanel::NextOfWeaponOrArmour() {
    click();
    set({&levelSelection}, true);
    set({&weaponOrArmour}, false);
}

}  // namespace game
