/*
 * Shows one character at a time and sells two more for coins. A single saved number,
 * unlockPlayerNum, records progress, and UnlockPlayers turns it into hidden buy buttons on
 * activation. Both buy operations go through buy(), which checks the balance, stores the result
 * and then updates the screen.
 */
#include "game/menus/player_selection_manger.h"

#include <string>

#include "game/shared/saturate.h"
#include "game/shared/saved_keys.h"
#include "platform/engine/engine.h"

namespace game {

void PlayerSelectionManger::describe(eng::TypeBuilder<PlayerSelectionManger>& t) {
    t.name("PlayerSelectionManger");
    t.field("selectPlayer", &PlayerSelectionManger::selectPlayer);
    t.runtime("audi", &PlayerSelectionManger::audi);
    t.field("displayScore", &PlayerSelectionManger::displayScore);
    t.field("buyButtons", &PlayerSelectionManger::buyButtons);
    t.field("playerInfo", &PlayerSelectionManger::playerInfo);
    t.field("players", &PlayerSelectionManger::players);
    t.op("PlayerSelection", &PlayerSelectionManger::PlayerSelection);
    t.op("BuyButtonP1", &PlayerSelectionManger::BuyButtonP1);
    t.op("BuyButtonP2", &PlayerSelectionManger::BuyButtonP2);
    t.op("UnlockPlayers", &PlayerSelectionManger::UnlockPlayers);
}

void PlayerSelectionManger::on_first_active() {
    // Fetched before PlayerSelection(0), which plays the selection sound through it.
    audi = object().get_component<eng::AudioSource>();
    PlayerSelection(0);
    UnlockPlayers();
}

void PlayerSelectionManger::click() {
    if (audi) audi->play_one_shot(selectPlayer, 1.0f);
}

void PlayerSelectionManger::hide(const std::vector<eng::Ref<eng::Object>>& list, std::size_t index) {
    if (index < list.size() && list[index]) list[index]->set_active(false);
    else warn("buyButtons has no entry " + std::to_string(index));
}

// The number is a level, not a character index: 1 hides the first buy button, 2 or more hides
// both.
void PlayerSelectionManger::UnlockPlayers() {
    const int unlocked = engine().prefs().get_int(keys::unlockPlayerNum);
    if (unlocked >= 1) hide(buyButtons, 0);
    if (unlocked > 1) hide(buyButtons, 1);
}

// The length of players sets the range, and playerInfo may be shorter. An index outside it hides
// every character.
void PlayerSelectionManger::PlayerSelection(int any) {
    click();
    for (std::size_t i = 0; i < players.size(); ++i) {
        const bool shown = static_cast<int>(i) == any;
        if (i < playerInfo.size() && playerInfo[i]) playerInfo[i]->set_active(shown);
        if (players[i]) players[i]->set_active(shown);
    }
}

// The click sounds even when the purchase is refused. With threshold 2001 and price 2000, 2000
// coins return here unchanged, while 2001 buy and leave 1.
void PlayerSelectionManger::buy(int threshold, int price, int unlocked, std::size_t button) {
    click();
    eng::Prefs& prefs = engine().prefs();
    const int coins = prefs.get_int(keys::highScoreCoin);
    if (coins < threshold) return;
    const int left = saturate(static_cast<long long>(coins) - price);
    // The unlock level and the remaining coins are written as a pair, before the button and score
    // change on screen.
    prefs.write_together([&] {
        prefs.set_int(keys::unlockPlayerNum, unlocked);
        prefs.set_int(keys::highScoreCoin, left);
    });
    hide(buyButtons, button);
    if (displayScore) displayScore->text = std::to_string(left);
}

// The thresholds are one above the prices: a balance equal to the price does not buy.
void PlayerSelectionManger::BuyButtonP1() { buy(2001, 2000, 1, 0); }
void PlayerSelectionManger::BuyButtonP2() { buy(5001, 5000, 2, 1); }

}  // namespace game
