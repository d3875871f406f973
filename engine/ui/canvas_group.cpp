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

float group_alpha(const Object& object) {
    float a = 1;
    for (const Object* o = &object; o; o = o->parent())
        for (auto* g : o->get_components<CanvasGroup>())
            if (g->enabled()) a *= g->alpha();
    return a;
}

}  // namespace eng
