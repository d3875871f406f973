/*
 * The show follows the load by a fixed delay, not by an answer from the bridge.
 */
#include "game/ads/crosspromostart.h"

namespace game {

void crosspromostart::on_first_active() {
    cross.LoadAdsInters();
    invoke("showAd", 3.0f);
}

void crosspromostart::showAd() { cross.DisplayAds(); }

}  // namespace game
