/*
 * Walks the objects of an engine and collects one text line per wiring problem, reporting them
 * instead of stopping at the first. The entry point checks button bindings across the whole scene,
 * then looks on each object for the menu, store, player selection and settings components and runs
 * the checks for that kind. The checks share a Report, which puts the object's path in front of
 * each message and appends to the caller's vector. The required list lengths mirror what the
 * screens index, so a change in a screen's indexing has to be repeated here.
 */
#include "game/menus/menu_wiring.h"

#include <algorithm>

#include "game/menus/player_selection_controller.h"
#include "game/menus/settings_pop_up.h"
#include "game/menus/store_items.h"
#include "game/menus/store_ui_manager.h"
#include "game/menus/ui_manager.h"
#include "game/shared/mission_data.h"

namespace game::menus {

namespace {

// Holds a reference to the output vector, not a copy, so the vector must outlive it. The component
// overload adds the type name before the path; the object overload is for cases where the expected
// component itself is absent.
class Report {
public:
    explicit Report(std::vector<std::string>& out) : out_(out) {}
    void add(const eng::Component& c, const std::string& what) {
        out_.push_back(c.type()->name + " on \"" + c.object().path() + "\": " + what);
    }
    void add(const eng::Object& o, const std::string& what) { out_.push_back("\"" + o.path() + "\": " + what); }

private:
    std::vector<std::string>& out_;
};

// Reports a short list once and then each empty slot by index. With needed 4 and a list of 3 whose
// slot 1 is empty, it gives two lines: the length and "[1] is empty". Passing 0 turns the length
// test off and leaves the slot test.
template <class T>
void check_entries(Report& r, const eng::Component& c, const char* field, const std::vector<eng::Ref<T>>& list,
                   std::size_t needed) {
    if (list.size() < needed)
        r.add(c, std::string(field) + " has " + std::to_string(list.size()) + " entries; the code indexes " +
                     std::to_string(needed));
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!list[i]) r.add(c, std::string(field) + "[" + std::to_string(i) + "] is empty");
}

void check_buttons(Report& r, const eng::Engine& engine) {
    for (const eng::Object* o : engine.objects())
        for (const eng::Button* b : o->get_components<eng::Button>())
            for (const eng::Binding& binding : b->on_click)
                if (!binding.target)
                    r.add(*b, "a click bound to \"" + binding.operation + "\" has no target object");
}

void check_menu(Report& r, const UIManager& menu, const Mission* mission) {
    // Panels are matched by object name, so renaming one in the scene trips this. Empty references
    // are skipped here and reported by the slot check below.
    for (const char* name : {"MainMenu", "LevelSelection", "Settings", "ExitMenu", "Store"})
        if (std::none_of(menu.Menues.begin(), menu.Menues.end(),
                         [name](const eng::Ref<eng::CanvasGroup>& cg) { return cg && cg->object().name() == name; }))
            r.add(menu, std::string("Menues has no panel \"") + name + "\", which the menu opens by name");
    check_entries(r, menu, "Menues", menu.Menues, 0);
    check_entries(r, menu, "LevelsList", menu.LevelsList, UIManager::levels_list_entries);

    // The level buttons, as the start-up gathers them: every child of LevelParent but the last.
    const eng::Object* parent = menu.LevelParent.get();
    // The child count is unsigned, so it is tested for zero before 1 is subtracted; otherwise an
    // empty parent would wrap to a huge count.
    const std::size_t buttons = parent && parent->child_count() > 0 ? parent->child_count() - 1 : 0;
    for (std::size_t i = 0; i < buttons; ++i)
        if (!parent->children()[i]->get_component<eng::Button>())
            r.add(*parent->children()[i], "a level button without a Button");
    // One lock fewer than there are buttons: 11 children give 10 level buttons and 9 required
    // locks. With no buttons the subtraction is skipped, again to avoid wrapping.
    check_entries(r, menu, "lockButtons", menu.lockButtons, buttons > 0 ? buttons - 1 : 0);
    if (mission && buttons > mission->Levels.size())
        r.add(menu, std::to_string(buttons) + " level buttons, but the mission has " +
                        std::to_string(mission->Levels.size()) + " levels");
}

void check_store(Report& r, const eng::Engine& engine, const StoreUIManager& store) {
    if (std::none_of(store.Submenues.begin(), store.Submenues.end(),
                     [](const eng::Ref<eng::CanvasGroup>& cg) { return cg && cg->object().name() == "GunStore"; }))
        r.add(store, "Submenues has no \"GunStore\", which the store opens at start-up");
    check_entries(r, store, "Submenues", store.Submenues, 0);
    for (std::size_t i = 0; i < store.totalPurchaseables.size(); ++i) {
        const Purchaseables& p = store.totalPurchaseables[i];
        const std::string item = "totalPurchaseables[" + std::to_string(i) + "] ";
        const StoreItem* known = find_store_item(p.ProductID);
        if (!known) r.add(store, item + "has the item id \"" + p.ProductID + "\", which the store does not sell");
        if (p.LocalValue < 0) r.add(store, item + "has the negative price " + std::to_string(p.LocalValue));
        if (!p.buyLocalBtn) r.add(store, item + "has no buy button");
        // The tag comes from the store's table, so an unknown item id is reported above and has no
        // tag to look for.
        if (known) {
            const bool tagged = std::any_of(engine.objects().begin(), engine.objects().end(),
                                            [&](const eng::Object* o) { return o->tag() == known->tag; });
            if (!tagged)
                r.add(store, item + "(\"" + p.ProductID + "\"): no object is tagged \"" + known->tag +
                                 "\", so owning it hides no buy controls");
        }
    }
}

}  // namespace

std::vector<std::string> menu_wiring_problems(const eng::Engine& engine) {
    std::vector<std::string> out;
    Report r(out);
    check_buttons(r, engine);
    const MissionData* data = nullptr;
    // The first MissionData found wins; later ones are ignored. Without one, or if its mission 0
    // is null, the comparison of buttons with levels is skipped while the other menu checks still
    // run.
    for (const eng::Object* o : engine.objects())
        if (!data) data = o->get_component<MissionData>();
    const Mission* mission = data ? data->getSelectedMission(0) : nullptr;
    for (const eng::Object* o : engine.objects()) {
        for (const UIManager* m : o->get_components<UIManager>()) check_menu(r, *m, mission);
        for (const StoreUIManager* s : o->get_components<StoreUIManager>()) check_store(r, engine, *s);
        for (const PlayerSelectionController* p : o->get_components<PlayerSelectionController>()) {
            check_entries(r, *p, "PlayersList", p->PlayersList, 4);
            check_entries(r, *p, "Stats", p->Stats, 4);
            check_entries(r, *p, "purchaseButtons", p->purchaseButtons, 4);
        }
        for (const SettingsPopUp* s : o->get_components<SettingsPopUp>())
            if (s->btnImgList.size() < 4)
                r.add(*s, "btnImgList has " + std::to_string(s->btnImgList.size()) + " sprites; the icons need 4");
    }
    return out;
}

}  // namespace game::menus
