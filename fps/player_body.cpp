/*
 * Keeps the player's health and runs the use prompt. apply_damage places the hit mark, lowers the
 * points, reports them to the status listener and, below 1 point, calls die. Each frame on_frame
 * ages the mark, then, while the player lives, casts the use ray, updates the prompt and acts on a
 * press read from PlayerInput. The two paths meet in dead_, which ends the use handling for good.
 */
#include "fps/player_body.h"

#include <cmath>

#include "fps/bullet_time.h"
#include "fps/player_input.h"
#include "fps/player_look.h"
#include "platform/engine/physics.h"
#include "platform/engine/ui.h"

namespace fps {

void PlayerBody::describe(eng::TypeBuilder<PlayerBody>& t) {
    t.name("FpsPlayerBody");
    t.field("hit_points", &PlayerBody::hit_points_value);
    t.field("invulnerable", &PlayerBody::invulnerable);
    t.field("pickUpBtnState", &PlayerBody::pickUpBtnState);
    t.field("itemInfo", &PlayerBody::itemInfo);
    t.field("use_distance", &PlayerBody::use_distance);
    t.field("aim_reticle", &PlayerBody::aim_reticle);
    t.field("pickup_reticle", &PlayerBody::pickup_reticle);
    t.field("hit_direction", &PlayerBody::hit_direction);
    t.field("hit_direction_radius", &PlayerBody::hit_direction_radius);
    t.field("hit_direction_seconds", &PlayerBody::hit_direction_seconds);
    t.field("voice", &PlayerBody::voice);
    t.field("pain_sound", &PlayerBody::pain_sound);
    t.field("die_sound", &PlayerBody::die_sound);
    t.field("input", &PlayerBody::input);
    t.field("look", &PlayerBody::look);
    t.field("bullet_time", &PlayerBody::bullet_time);
    t.state("dead", &PlayerBody::dead_);
    t.state("damage_taken", &PlayerBody::damage_taken_);
    t.state("pickup_shown", &PlayerBody::pickup_shown_);
    t.state("shown_info", &PlayerBody::shown_info_);
    t.state("shown_reticle", &PlayerBody::shown_reticle_);
    t.state("item", &PlayerBody::item_);
    t.state("attacker_position", &PlayerBody::attacker_position_);
    t.state("hit_direction_until", &PlayerBody::hit_direction_until_);
    t.state("status_listener", &PlayerBody::status_listener_);
}

void PlayerBody::on_created() {
    if (!input) input = engine().find_component<PlayerInput>();
    if (!look) look = engine().find_component<PlayerLook>();
    if (!bullet_time) bullet_time = engine().find_component<BulletTime>();
    if (aim_reticle) aim_reticle->set_active(true);
    if (pickup_reticle) pickup_reticle->set_active(false);
    if (hit_direction) hit_direction->object().set_active(false);
}

// With 10 points left, a hit of 50 leaves -40, adds 50 to damage_taken_ and reports -40 before die
// runs. An invulnerable player loses nothing but still gets the mark, the pain sound and the
// report.
void PlayerBody::apply_damage(float damage, eng::Object* attacker, bool) {
    if (!std::isfinite(damage) || damage < 0) {
        engine().log().warn("FpsPlayerBody", "", "damage that is negative or not finite ignored");
        return;
    }
    // Below 1 counts as dead, so 0.5 points left is death; later hits change nothing and are not
    // reported.
    if (hit_points_value < 1) return;
    if (attacker && hit_direction) {
        // The position is copied, so the mark keeps pointing at where the attacker stood at the
        // hit, even if it moves or is removed.
        attacker_position_ = attacker->position();
        hit_direction_until_ = engine().real_time() + hit_direction_seconds;
        hit_direction->object().set_active(true);
        place_hit_direction();
    }
    if (!invulnerable) {
        hit_points_value -= damage;
        damage_taken_ += damage;
    }
    if (voice && pain_sound && hit_points_value >= 1) voice->play_one_shot(pain_sound);
    if (!status_listener_) status_listener_ = engine().find_component<PlayerStatusListener>();
    if (PlayerStatusListener* listener = status_listener_.get()) listener->setPlayerHealth(hit_points_value);
    if (hit_points_value < 1) die();
}

void PlayerBody::die() {
    if (dead_) return;
    dead_ = true;
    if (voice && die_sound) voice->play_one_shot(die_sound);
    if (bullet_time) bullet_time->set_requested(false);
    // on_frame stops before the use handling once dead_ is set, so the prompt has to be taken down
    // here.
    show_pickup(false);
    item_ = nullptr;
}

UsableItem* PlayerBody::find_usable() const {
    if (!look) return nullptr;
    const eng::Object& eye = look->object();
    auto hit = eng::physics(engine()).ray_cast(eye.position(), eye.forward(), use_distance, eng::all_layers,
                                               eng::Triggers::Hit);
    // The one hit the ray returns decides, triggers included: if that object lacks the tag, there
    // is no item.
    if (!hit || !hit->object->compare_tag("Usable")) return nullptr;
    return hit->object->get_component<UsableItem>();
}

void PlayerBody::show_pickup(bool show) {
    // The reticle switch is what tells the input component; a new item under a shown reticle too.
    const UsableItem* item = show ? item_.get() : nullptr;
    std::shared_ptr<const eng::Sprite> picture = item ? item->reticle() : nullptr;
    // Two items with the same name and picture count as unchanged, and a prompt that is already
    // hidden ignores both.
    if (show == pickup_shown_ && (!show || (shown_info_ == itemInfo && shown_reticle_ == picture))) return;
    pickup_shown_ = show;
    shown_info_ = itemInfo;
    shown_reticle_ = picture;
    if (aim_reticle) aim_reticle->set_active(!show);
    if (pickup_reticle) {
        pickup_reticle->set_active(show);
        if (auto* image = pickup_reticle->get_component<eng::Image>()) image->override_sprite = picture;
    }
    if (input) input->ShowPickUpControls(show, itemInfo);
}

// Flattens the offset so height does not matter, then takes the attacker's bearing minus the
// view's. Facing +z with the attacker toward +x gives atan2(1, 0) - atan2(0, 1), a quarter turn:
// sine 1, cosine 0, so the mark's centre lies hit_direction_radius along x from the screen's
// centre.
void PlayerBody::place_hit_direction() {
    eng::Vec3 to = attacker_position_ - object().position();
    to.y = 0;
    const eng::Vec3 facing = look ? look->object().forward() : object().forward();
    // Degrees clockwise from straight ahead, as seen from above.
    const float angle = std::atan2(to.x, to.z) - std::atan2(facing.x, facing.z);
    eng::ScreenRect& r = hit_direction->rect;
    const eng::Vec2 screen = engine().input().screen_size();
    r.x = screen.x * 0.5f + std::sin(angle) * hit_direction_radius - r.width * 0.5f;
    r.y = screen.y * 0.5f + std::cos(angle) * hit_direction_radius - r.height * 0.5f;
}

void PlayerBody::on_frame() {
    // Runs before the dead_ check so the mark of the fatal hit still moves and expires; 0 means no
    // mark is timed.
    if (hit_direction && hit_direction_until_ > 0) {
        if (engine().real_time() >= hit_direction_until_) {
            hit_direction_until_ = 0;
            hit_direction->object().set_active(false);
        } else {
            place_hit_direction();
        }
    }
    if (dead_) return;
    UsableItem* item = find_usable();
    // item_ and itemInfo are set before show_pickup because it reads both.
    item_ = item;
    if (item) itemInfo = item->getNameOfItem();
    show_pickup(item != nullptr);
    pickUpBtnState = input && input->use_press();
    if (pickUpBtnState) {
        // Consumed even with no item in view, so a press into empty space cannot pick up something
        // seen later.
        input->consume_use_press();
        if (item) item->object().send("PickUpItem");
    }
}

}  // namespace fps
