/*
 * Browses characters 0 to 3 and sells the last three for cash. PlayerSelection dispatches the
 * button choices; next() and previous() move selectedPlayer and swap the matching entries of three
 * parallel lists, then PurchaseUpdate hides the purchase button of an owned character. Ownership
 * and the balance live in the saved preferences, and totalCash is a copy of that balance.
 */
#include "game/menus/player_selection_controller.h"

#include <string>

#include "game/shared/scene_table.h"
#include "game/shared/saturate.h"
#include "game/shared/saved_keys.h"
#include "platform/engine/engine.h"

namespace game {

namespace {
// Highest character index. It must stay equal to the number of for_sale entries, because character
// 0 is not sold and PurchaseUpdate indexes the table with the character number minus one.
constexpr int last_character = 3;
}

const PlayerSelectionController::Character PlayerSelectionController::for_sale[3] = {
    {keys::Player1, 1000}, {keys::Player2, 1500}, {keys::Player3, 2500}};

void PlayerSelectionController::describe(eng::TypeBuilder<PlayerSelectionController>& t) {
    t.name("PlayerSelectionController");
    t.field("PurchasePanel", &PlayerSelectionController::PurchasePanel);
    t.field("NotEnoughCashPanel", &PlayerSelectionController::NotEnoughCashPanel);
    t.field("playerModels", &PlayerSelectionController::playerModels);
    t.field("PlayersList", &PlayerSelectionController::PlayersList);
    t.field("Stats", &PlayerSelectionController::Stats);
    t.field("purchaseButtons", &PlayerSelectionController::purchaseButtons);
    t.field("nextButton", &PlayerSelectionController::nextButton);
    t.field("preButton", &PlayerSelectionController::preButton);
    t.field("selectedPlayer", &PlayerSelectionController::selectedPlayer);
    t.field("totalCash", &PlayerSelectionController::totalCash);
    t.op("PlayerSelection", &PlayerSelectionController::PlayerSelection);
    t.op("purchaseController", &PlayerSelectionController::purchaseController);
    t.op("PurchaseUpdate", &PlayerSelectionController::PurchaseUpdate);
}

void PlayerSelectionController::on_first_active() { totalCash = engine().prefs().get_int(keys::TotalCash); }

// Choices 4 and 5 close a panel and bring the models back; purchaseController hides them when it
// opens the not-enough-cash panel.
void PlayerSelectionController::PlayerSelection(int choice) {
    switch (choice) {
        case 0: scene_table::load(engine(), scene_table::level_loading); break;
        case 1: scene_table::load(engine(), scene_table::main_menu); break;
        case 2: next(); break;
        case 3: previous(); break;
        case 4:
            if (playerModels) playerModels->set_active(true);
            if (PurchasePanel) PurchasePanel->set_active(false);
            break;
        case 5:
            if (playerModels) playerModels->set_active(true);
            if (NotEnoughCashPanel) NotEnoughCashPanel->set_active(false);
            break;
        default: warn("no choice " + std::to_string(choice)); break;
    }
}

// Browsing stays within the four characters and the authored lists: the buttons' interactable flags
// stop a finger at the ends, not a binding or a script.
bool PlayerSelectionController::browsable(int index) const {
    // All three lists must reach the index, so a move never changes one list and runs off another.
    // Entries may still be empty, which set() skips.
    auto within = [index](const std::vector<eng::Ref<eng::Object>>& l) { return index < static_cast<int>(l.size()); };
    return index >= 0 && index <= last_character && within(PlayersList) && within(Stats) && within(purchaseButtons);
}

void PlayerSelectionController::set(const std::vector<eng::Ref<eng::Object>>& list, int index, bool active) const {
    if (index >= 0 && index < static_cast<int>(list.size()) && list[static_cast<std::size_t>(index)])
        list[static_cast<std::size_t>(index)]->set_active(active);
}

void PlayerSelectionController::next() {
    // Both the current and the target index are checked before anything changes, so a refused move
    // leaves the lists and buttons as they were.
    if (!browsable(selectedPlayer) || !browsable(selectedPlayer + 1)) {
        warn("no character after " + std::to_string(selectedPlayer) + "; selection unchanged");
        return;
    }
    selectedPlayer += 1;
    // Moving from 2 to 3 reaches the end and disables the next button; the previous button is
    // enabled below, since a move forward always leaves a character behind it.
    if (selectedPlayer >= last_character && nextButton) nextButton->interactable = false;
    for (auto* l : {&PlayersList, &Stats, &purchaseButtons}) set(*l, selectedPlayer - 1, false);
    for (auto* l : {&PlayersList, &Stats, &purchaseButtons}) set(*l, selectedPlayer, true);
    if (preButton) preButton->interactable = true;
    // Must come after the lists are switched: the loop above shows the purchase button whether or
    // not the character is owned, and this call hides it again if so.
    PurchaseUpdate(selectedPlayer);
}

void PlayerSelectionController::previous() {
    if (!browsable(selectedPlayer) || !browsable(selectedPlayer - 1)) {
        warn("no character before " + std::to_string(selectedPlayer) + "; selection unchanged");
        return;
    }
    set(PlayersList, selectedPlayer, false);
    // The index changes between the hides, so the remaining ones use selectedPlayer + 1 for the
    // old character. Going from 2 to 1, they hide entry 2.
    selectedPlayer -= 1;
    set(Stats, selectedPlayer + 1, false);
    set(purchaseButtons, selectedPlayer + 1, false);
    if (selectedPlayer <= 0 && preButton) preButton->interactable = false;
    for (auto* l : {&PlayersList, &Stats, &purchaseButtons}) set(*l, selectedPlayer, true);
    if (nextButton) nextButton->interactable = true;
    PurchaseUpdate(selectedPlayer);
}

// This can hide a purchase button but never shows one; next() and previous() do the showing.
void PlayerSelectionController::PurchaseUpdate(int purchaseBtn) {
    if (purchaseBtn < 0 || purchaseBtn > last_character) {
        warn("no character " + std::to_string(purchaseBtn));
        return;
    }
    if (purchaseBtn >= static_cast<int>(purchaseButtons.size())) {
        warn("purchaseButtons has no entry " + std::to_string(purchaseBtn) + "; nothing hidden");
        return;
    }
    // Character 0 counts as owned without a lookup, and testing it first keeps the table index
    // from becoming -1. Character 3 reads entry 2.
    const bool owned = purchaseBtn == 0 || engine().prefs().get_int(for_sale[purchaseBtn - 1].key) == 1;
    if (owned) set(purchaseButtons, purchaseBtn, false);
}

void PlayerSelectionController::purchaseController(int Pur_Choice) {
    if (Pur_Choice < 0 || Pur_Choice > 2) {
        warn("no purchase choice " + std::to_string(Pur_Choice));
        return;
    }
    const Character& c = for_sale[Pur_Choice];
    eng::Prefs& prefs = engine().prefs();
    // The balance is read afresh, as the store may have changed since the screen was activated.
    totalCash = prefs.get_int(keys::TotalCash);
    // A balance equal to the price is enough: 1000 buys the first character and leaves 0.
    if (totalCash < c.price) {
        if (NotEnoughCashPanel) NotEnoughCashPanel->set_active(true);
        if (playerModels) playerModels->set_active(false);
        return;
    }
    totalCash = saturate(static_cast<long long>(totalCash) - c.price);
    // The ownership mark and the reduced balance belong together; storing one without the other
    // would give a free character or lose the cash.
    prefs.write_together([&] {
        prefs.set_int(c.key, 1);
        prefs.set_int(keys::TotalCash, totalCash);
    });
    set(purchaseButtons, Pur_Choice + 1, false);
}

}  // namespace game
