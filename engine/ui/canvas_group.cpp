/*
 * Lets canvas groups govern the widgets on their own object and below it. Input checks and opacity
 * both walk from an object up through its parents, and disabled groups are passed over.
 */
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/ui.h"

namespace eng {

void CanvasGroup::describe(TypeBuilder<CanvasGroup>& t) {
    t.name("CanvasGroup");
    t.field("alpha", &CanvasGroup::alpha_);
    t.field("interactable", &CanvasGroup::interactable);
    t.field("blocks_raycasts", &CanvasGroup::blocks_raycasts);
    t.op("set_alpha", &CanvasGroup::set_alpha);
}

void CanvasGroup::set_alpha(float a) {
    // A NaN stored here would spread through the product in group_alpha to everything below the
    // group.
    if (std::isnan(a)) {
        engine().log().warn("CanvasGroup", object().path(), "alpha NaN ignored");
        return;
    }
    alpha_ = clamp01(a);
}

bool groups_allow_input(const Object& object) {
    for (const Object* o = &object; o; o = o->parent())
        for (auto* g : o->get_components<CanvasGroup>())
            if (g->enabled() && (!g->interactable || !g->blocks_raycasts)) return false;
    return true;
}

// Gives the first reason that applies, or an empty string when input is accepted.
std::string input_refusal(const Component& widget, bool interactable) {
    if (!widget.object().active_in_hierarchy()) return "its object is not active";
    if (!widget.enabled()) return "it is disabled";
    if (!interactable) return "it is not interactable";
    if (!groups_allow_input(widget.object())) return "a canvas group above it does not let input through";
    return "";
}

// Alphas multiply along the way up: a group of 0.5 inside another of 0.5 gives 0.25, and no group
// at all gives 1.
float group_alpha(const Object& object) {
    float a = 1;
    for (const Object* o = &object; o; o = o->parent())
        for (auto* g : o->get_components<CanvasGroup>())
            if (g->enabled()) a *= g->alpha();
    return a;
}

}  // namespace eng
