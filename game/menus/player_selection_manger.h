#pragma once
// The older player shop: shows one of the characters and sells two of them for the older coin balance.
#include <memory>
#include <vector>

#include "platform/engine/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/component_type.h"
#include "platform/engine/ui.h"

namespace game {

class PlayerSelectionManger : public eng::Component {
public:
    std::shared_ptr<const eng::AudioClip> selectPlayer;
    eng::Ref<eng::AudioSource> audi;
    eng::Ref<eng::Text> displayScore;
    std::vector<eng::Ref<eng::Object>> buyButtons;
    std::vector<eng::Ref<eng::Object>> playerInfo;
    std::vector<eng::Ref<eng::Object>> players;

    void PlayerSelection(int any);
    void BuyButtonP1();
    void BuyButtonP2();
    void UnlockPlayers();

    void on_first_active() override;
    static void describe(eng::TypeBuilder<PlayerSelectionManger>& t);

private:
    void click();
    void buy(int threshold, int price, int unlocked, std::size_t button);
    void hide(const std::vector<eng::Ref<eng::Object>>& list, std::size_t index);
};

}  // namespace game
