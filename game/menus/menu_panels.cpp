/*
 * Switches panels in two stages: show_only hides the others and leaves the chosen panel's alpha
 * alone, then repeated fade_in calls raise it.
 */
#include "game/menus/menu_panels.h"

#include <algorithm>

#include "platform/engine/object.h"

namespace game::menus {

eng::CanvasGroup* show_only(const std::vector<eng::Ref<eng::CanvasGroup>>& panels, const std::string& name) {
    eng::CanvasGroup* shown = nullptr;
    for (const eng::Ref<eng::CanvasGroup>& ref : panels) {
        eng::CanvasGroup* cg = ref.get();
        if (!cg) continue;
        if (cg->object().name() == name) {
            shown = cg;
        } else {
            cg->set_alpha(0);
            cg->interactable = false;
            cg->blocks_raycasts = false;
        }
    }
    return shown;
}

bool fade_in(eng::CanvasGroup& panel, float step) {
    // The clamp makes the exact comparison with 1 work. Input is enabled on the call after alpha
    // reaches 1.
    if (panel.alpha() != 1.0f) {
        panel.set_alpha(std::min(1.0f, panel.alpha() + step));
        return false;
    }
    panel.interactable = true;
    panel.blocks_raycasts = true;
    return true;
}

}  // namespace game::menus
