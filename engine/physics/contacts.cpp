// Which pairs Bullet tests, which of them touch after a step, and the trigger and collision calls that
// follow from the changes.
#include "engine/physics/bullet_math.h"
#include "engine/access.h"
#include "engine/physics/physics_world.h"
#include "platform/engine/engine.h"

namespace eng {

namespace {

// One side of a candidate pair, as the broadphase sees it.
struct Side {
    const Object* object = nullptr;
    const ColliderRecord* single = nullptr;  // the collider, unless the side is a body's compound
    bool dynamic = false;
    bool moving = false;
    bool trigger = false;
};

bool side_of(const btBroadphaseProxy* proxy, Side& s) {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    switch (o->getUserIndex()) {
        case EntryCollider: {
            auto* r = static_cast<const ColliderRecord*>(o->getUserPointer());
            s = {&r->collider->object(), r, false, r->moving(), r->trigger()};
            return true;
        }
        case EntryBody: {
            auto* b = static_cast<const BodyRecord*>(o->getUserPointer());
            s = {&b->rigid->object(), nullptr, b->dynamic(), true, false};
            return true;
        }
        default: return false;
    }
}

// Calls a hook on the enabled components of the collider's object that override it.
template <class Call>
void notify(Collider& self, std::uint32_t hook, Call&& call) {
    Object& o = self.object();
    auto can_hear = [&o](const Component& c) {
        return c.enabled() && !EngineAccess::state(c).destroy_pending && o.active_in_hierarchy() && !o.destroying();
    };
    if (!o.active_in_hierarchy() || o.destroying()) return;
    std::vector<Ref<Component>> targets;
    for (auto& c : o.components())
        if (EngineAccess::state(*c).hooks & hook) targets.emplace_back(c.get());
    for (auto& ref : targets)
        if (Component* c = ref.get(); c && can_hear(*c)) call(*c);
}

}  // namespace

bool PairingBroadphase::pairs_with_plain(int group) {
    return !(group & pair_group::ours) || (group & pair_group::dynamic) ||
           ((group & pair_group::trigger) && (group & pair_group::moving));
}

btBroadphaseProxy* PairingBroadphase::createProxy(const btVector3& aabb_min, const btVector3& aabb_max, int shape_type,
                                                  void* user, int group, int mask, btDispatcher* dispatcher) {
    if (pairs_with_plain(group)) ++pairing_proxies_;
    return btDbvtBroadphase::createProxy(aabb_min, aabb_max, shape_type, user, group, mask, dispatcher);
}

void PairingBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    if (pairs_with_plain(proxy->m_collisionFilterGroup)) --pairing_proxies_;
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void PairingBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabb_min, const btVector3& aabb_max,
                                btDispatcher* dispatcher) {
    const int g = proxy->m_collisionFilterGroup;
    const bool plain = (g & pair_group::ours) && !(g & (pair_group::dynamic | pair_group::trigger | pair_group::moving));
    // Bullet's deferred search, off outside this call: the tree is updated, and the step's own pass
    // (which searches only while deferring is on) stays off too.
    m_deferedcollide = plain && pairing_proxies_ == 0;
    btDbvtBroadphase::setAabb(proxy, aabb_min, aabb_max, dispatcher);
    m_deferedcollide = false;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    // The rule below, on the groups alone: most pairs are two solid colliders that nothing pushes.
    const int g0 = p0->m_collisionFilterGroup, g1 = p1->m_collisionFilterGroup, either = g0 | g1;
    if ((g0 & g1 & pair_group::ours) && !(either & pair_group::dynamic) &&
        !((either & pair_group::trigger) && (either & pair_group::moving)))
        return false;
    Side a, b;
    if (!side_of(p0, a) || !side_of(p1, b)) return true;  // a query's probe
    if (a.object == b.object) return false;
    // Something has to be pushed, or a trigger has to notice something that moves.
    bool wanted = a.dynamic || b.dynamic || ((a.trigger || b.trigger) && (a.moving || b.moving));
    if (!wanted) return false;
    return !(a.single && b.single && world_.ignored.contains(a.single->collider, b.single->collider));
}

void Contacts::forget(std::uint64_t serial) {
    for (auto it = touching_.begin(); it != touching_.end();)
        it = (it->first.first == serial || it->first.second == serial) ? touching_.erase(it) : std::next(it);
}

void Contacts::scan(Physics::World& w) {
    struct Candidate {
        ColliderRecord* a = nullptr;  // the lower serial
        ColliderRecord* b = nullptr;
        float distance = 0;
        Vec3 point;
        Vec3 normal;  // from b towards a
    };
    std::map<PairKey, Candidate> now;
    int manifolds = w.dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = w.dispatcher->getManifoldByIndexInternal(i);
        for (int j = 0, n = m->getNumContacts(); j < n; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            ColliderRecord* r0 = w.resolve(m->getBody0(), pt.m_index0);
            ColliderRecord* r1 = w.resolve(m->getBody1(), pt.m_index1);
            if (!r0 || !r1 || r0 == r1) continue;
            bool swapped = r0->serial > r1->serial;
            PairKey key = swapped ? PairKey{r1->serial, r0->serial} : PairKey{r0->serial, r1->serial};
            // A pair starts touching at contact and stays so while Bullet keeps its contact points:
            // resting bodies jitter around zero distance and must not enter again and again.
            float limit = touching_.count(key) ? m->getContactBreakingThreshold() : 0.0f;
            float d = pt.getDistance();
            if (d > limit) continue;
            auto it = now.find(key);
            if (it != now.end() && it->second.distance <= d) continue;
            // Bullet's normal points from body 1 towards body 0.
            Vec3 normal = from_bt(pt.m_normalWorldOnB);
            Candidate c{swapped ? r1 : r0, swapped ? r0 : r1, d,
                        (from_bt(pt.getPositionWorldOnA()) + from_bt(pt.getPositionWorldOnB())) * 0.5f,
                        swapped ? -normal : normal};
            now[key] = c;
        }
    }

    std::map<PairKey, Touch> next;
    for (auto& [key, c] : now) next[key] = {c.a->trigger() || c.b->trigger(), Ref<Collider>(c.a->collider),
                                            Ref<Collider>(c.b->collider)};
    for (auto& [key, t] : touching_) {
        auto it = next.find(key);
        if (t.trigger && (it == next.end() || !it->second.trigger))
            pending_.push_back({ContactEvent::Kind::TriggerExit, t.a, t.b, {}, {}, {}, {}});
    }
    for (auto& [key, c] : now) {
        auto old = touching_.find(key);
        bool trigger = next[key].trigger;
        if (old != touching_.end() && old->second.trigger == trigger) continue;
        pending_.push_back({trigger ? ContactEvent::Kind::TriggerEnter : ContactEvent::Kind::CollisionEnter,
                            Ref<Collider>(c.a->collider), Ref<Collider>(c.b->collider), c.point, c.normal,
                            w.velocity_of(*c.a), w.velocity_of(*c.b)});
    }
    touching_ = std::move(next);
}

void Contacts::deliver(Physics::World& w) {
    auto events = std::move(pending_);
    pending_.clear();
    for (auto& e : events) {
        // Calls made for earlier events may have taken either collider out of the world; once an event
        // has started, both sides hear of it.
        if (!e.a || !e.b || !w.find(*e.a) || !w.find(*e.b)) continue;
        Collider& a = *e.a;
        Collider& b = *e.b;
        switch (e.kind) {
            case ContactEvent::Kind::TriggerEnter:
                notify(a, HookTrigger, [&](Component& c) { c.on_trigger_enter(b); });
                notify(b, HookTrigger, [&](Component& c) { c.on_trigger_enter(a); });
                break;
            case ContactEvent::Kind::TriggerExit:
                notify(a, HookTrigger, [&](Component& c) { c.on_trigger_exit(b); });
                notify(b, HookTrigger, [&](Component& c) { c.on_trigger_exit(a); });
                break;
            case ContactEvent::Kind::CollisionEnter: {
                Collision seen_by_a{&b, &b.object(), e.point, e.normal, e.velocity_b - e.velocity_a};
                Collision seen_by_b{&a, &a.object(), e.point, -e.normal, e.velocity_a - e.velocity_b};
                notify(a, HookCollision, [&](Component& c) { c.on_collision_enter(seen_by_a); });
                notify(b, HookCollision, [&](Component& c) { c.on_collision_enter(seen_by_b); });
                break;
            }
        }
    }
}

}  // namespace eng
