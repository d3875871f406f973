/*
 * Keeps which weapon is in hand and moves between weapons, and also throws grenades and times the
 * hit marker. Selection is a routine: it waits out the switch time, then make_current() activates
 * the chosen object and deactivates the others. Ownership and ammunition live in the weapons' own
 * values, which are copied, changed and written back through set_values(). The carried count is a
 * cached total, so whoever changes ownership must call recount_weapons() afterwards.
 */
#include "fps/weapon_inventory.h"

#include "fps/player_input.h"
#include "fps/player_look.h"
#include "fps/weapon.h"
#include "platform/engine/physics.h"

namespace fps {

void WeaponInventory::describe(eng::TypeBuilder<WeaponInventory>& t) {
    t.name("FpsWeaponInventory");
    t.field("weapons", &WeaponInventory::weapons);
    t.field("grenade", &WeaponInventory::grenade);
    t.field("grenade_template", &WeaponInventory::grenade_template);
    t.field("throw_sound", &WeaponInventory::throw_sound);
    t.field("throw_speed", &WeaponInventory::throw_speed);
    t.field("start_index", &WeaponInventory::start_index);
    t.field("carry_limit", &WeaponInventory::carry_limit_value);
    t.field("switch_time", &WeaponInventory::switch_time);
    t.field("drop_distance", &WeaponInventory::drop_distance);
    t.field("hit_marker", &WeaponInventory::hit_marker);
    t.field("hit_marker_seconds", &WeaponInventory::hit_marker_seconds);
    t.field("input", &WeaponInventory::input);
    t.field("look", &WeaponInventory::look);
    t.field("body", &WeaponInventory::body);
    t.state("current", &WeaponInventory::current_);
    t.state("carried", &WeaponInventory::carried_);
    t.state("selection", &WeaponInventory::selection_);
    t.state("switch_ends", &WeaponInventory::switch_ends_);
    t.state("grenade_held", &WeaponInventory::grenade_held_);
    t.state("hit_marker_until", &WeaponInventory::hit_marker_until_);
}

// Null for an index out of range, an empty slot or an object without a Weapon, so scans over the
// list can pass such entries without logging.
Weapon* WeaponInventory::weapon_at(int index) const {
    if (index < 0 || index >= weapon_count() || !weapons[static_cast<std::size_t>(index)]) return nullptr;
    return weapons[static_cast<std::size_t>(index)]->get_component<Weapon>();
}

WeaponSlot* WeaponInventory::weapon(int index) const {
    Weapon* w = weapon_at(index);
    if (!w)
        engine().log().warn("FpsWeaponInventory", "", std::string("no weapon at index ") + std::to_string(index) + " of " +
                               std::to_string(weapon_count()));
    return w;
}

// When two slots share a number the lower index wins; -1 means none has it.
int WeaponInventory::find_weapon(int weapon_number) const {
    for (int i = 0; i < weapon_count(); ++i)
        if (Weapon* w = weapon_at(i); w && w->values().weapon_number == weapon_number) return i;
    return -1;
}

WeaponSlot* WeaponInventory::grenade_weapon() const { return grenade ? grenade->get_component<Weapon>() : nullptr; }

WeaponSlot* WeaponInventory::current_weapon() const { return weapon_at(current_); }

bool WeaponInventory::switching() const { return engine().time() < switch_ends_; }

void WeaponInventory::show_hit_marker() {
    if (!hit_marker) return;
    hit_marker->set_active(true);
    // A further hit while the marker is up moves its end later.
    hit_marker_until_ = engine().real_time() + hit_marker_seconds;
}

void WeaponInventory::on_created() {
    if (!input) input = engine().find_component<PlayerInput>();
    if (!look) look = engine().find_component<PlayerLook>();
    if (!body) body = engine().find_component<PlayerDamage>();
    if (hit_marker) hit_marker->set_active(false);
    // The configured start weapon counts only if owned; otherwise the first owned one in list
    // order is taken, or none.
    int first = -1;
    if (Weapon* w = weapon_at(start_index); w && w->values().owned) first = start_index;
    else first = next_owned_after(-1);
    make_current(first);
    recount_weapons();
}

void WeaponInventory::make_current(int index) {
    // An index with no weapon becomes -1, which matches no slot, so the loop then deactivates them
    // all.
    current_ = weapon_at(index) ? index : -1;
    for (int i = 0; i < weapon_count(); ++i)
        if (auto& o = weapons[static_cast<std::size_t>(i)]) o->set_active(i == current_);
}

// Looks through the list once, wrapping round. With three weapons and index 2 it tries 0, 1, then
// 2 itself, so a sole owned weapon is its own successor. Index -1 starts the search at 0, and an
// empty list gives -1.
int WeaponInventory::next_owned_after(int index) const {
    const int n = weapon_count();
    for (int step = 1; step <= n; ++step) {
        const int i = ((index + step) % n + n) % n;
        if (Weapon* w = weapon_at(i); w && w->values().owned) return i;
    }
    return -1;
}

eng::Routine WeaponInventory::select_weapon(int index) {
    WeaponSlot* w = weapon(index);
    if (!w) co_return;
    if (!w->values().owned) {
        engine().log().warn("FpsWeaponInventory", "", std::string("weapon ") + std::to_string(index) + " is not owned; not selected");
        co_return;
    }
    // The routine runs on the caller's component: this inventory may be gone when it resumes.
    eng::Ref<WeaponInventory> self(this);
    // Each selection takes a new number, and a waiting one that wakes to find a later number gives
    // up. If selection 5 waits and 6 begins, 5 leaves without touching the weapons. Selecting the
    // weapon already in hand skips the wait, and so calls off a switch under way.
    const unsigned serial = ++selection_;
    if (index != current_) {
        switch_ends_ = engine().time() + switch_time;
        co_await eng::wait_seconds(switch_time);
        if (!self || serial != selection_) co_return;
    }
    // Cleared so that switching() turns false together with the change of weapon.
    switch_ends_ = 0;
    make_current(index);
}

void WeaponInventory::drop_weapon(int index) {
    Weapon* w = static_cast<Weapon*>(weapon(index));
    if (!w) return;
    WeaponValues v = w->values();
    if (!v.droppable || !v.owned) {
        engine().log().warn("FpsWeaponInventory", "", std::string("weapon ") + std::to_string(index) +
                               (v.owned ? " is not droppable" : " is not owned") + "; not dropped");
        return;
    }
    // Ownership goes first, because next_owned_after() comes round to this index last and would
    // otherwise return the dropped weapon.
    v.owned = false;
    w->set_values(v);
    if (w->pickup_template && look) {
        const eng::Object& eye = look->object();
        // Only the camera's yaw is used, so looking up or down does not tilt the pickup.
        eng::instantiate(engine(), w->pickup_template, eye.position() + eye.forward() * drop_distance,
                         eng::Quat::angle_axis(eye.euler_angles().y, eng::Vec3::up()));
    }
    if (index == current_) {
        const int next = next_owned_after(index);
        // With nothing else owned the hand is empty at once; otherwise the dropped weapon's object
        // stays active until the switch ends.
        if (next < 0) make_current(-1);
        else start_routine(select_weapon(next));
    }
    recount_weapons();
}

// Counts afresh instead of adjusting the old total, so calling it twice does no harm. The grenade
// weapon counts only if it is also in the list.
void WeaponInventory::recount_weapons() {
    int n = 0;
    for (int i = 0; i < weapon_count(); ++i)
        if (Weapon* w = weapon_at(i); w && w->values().owned && w->values().counts_towards_limit) ++n;
    carried_ = n;
}

void WeaponInventory::throw_grenade() {
    auto* g = static_cast<Weapon*>(grenade_weapon());
    if (!g || !look) return;
    WeaponValues v = g->values();
    if (!v.owned || v.reserve <= 0 || !grenade_template) return;
    const eng::Object& eye = look->object();
    eng::Object* thrown = eng::instantiate(engine(), grenade_template, eye.position() + eye.forward() * 0.6f,
                                           eye.rotation());
    // Checked before the reserve is reduced, so a throw that creates no object costs no grenade.
    if (!thrown) return;
    --v.reserve;
    g->set_values(v);
    if (throw_sound) eng::play_clip_at_point(engine(), throw_sound, eye.position());
    if (auto* rb = thrown->get_component<eng::RigidBody>()) rb->velocity = eye.forward() * throw_speed;
}

void WeaponInventory::on_frame() {
    // Comes before the check for a dead player, so a marker still showing at death is hidden on
    // time.
    if (hit_marker && hit_marker_until_ > 0 && engine().real_time() >= hit_marker_until_) {
        hit_marker_until_ = 0;
        hit_marker->set_active(false);
    }
    if (!input || (body && body->dead())) return;
    if (input->next_weapon_press()) {
        input->consume_next_weapon_press();
        const int next = next_owned_after(current_);
        // With a single owned weapon the search returns the current one, and no switch starts.
        if (next >= 0 && next != current_) start_routine(select_weapon(next));
    }
    const bool held = input->grenade_hold();
    // Only the change from not held to held throws, so holding the button gives one grenade.
    if (held && !grenade_held_) throw_grenade();
    grenade_held_ = held;
}

}  // namespace fps
