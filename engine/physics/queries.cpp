// Ray casts, sphere overlaps, and the capsule sweeps that character bodies move by.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/ray_shapes.h"
#include "platform/engine/engine.h"

namespace eng {

namespace {

// Rays of unlimited length stop here: float precision along a longer ray would spoil hit distances.
constexpr float longest_ray = 10000;

// Which records a query may report.
struct QueryFilter {
    std::uint32_t mask = all_layers;
    Triggers triggers = Triggers::Ignore;

    bool accepts(const ColliderRecord& r) const {
        if (r.trigger() && triggers == Triggers::Ignore) return false;
        // The layer is read from the object at query time, so a change of layer needs no rebuild.
        // A layer outside the range has no bit and matches no mask.
        return (layer_bit(r.collider->object().layer()) & mask) != 0;
    }
    // Bodies are sorted out child by child once hit.
    bool accepts(const btBroadphaseProxy* proxy) const {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == EntryBody) return true;
        if (o->getUserIndex() != EntryCollider) return false;
        return accepts(*static_cast<const ColliderRecord*>(o->getUserPointer()));
    }
};

// Visits the broadphase's candidates along a ray and tests each collider's shape exactly.
class RayCollector : public btBroadphaseRayCallback {
public:
    RayCollector(QueryFilter f, const btVector3& from, const btVector3& dir, float length, bool keep_all)
        : filter_(f), from_(from), dir_(dir), length_(length), keep_all_(keep_all) {
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = length;
        window_end_ = length;
    }

    // Only the stretch of the ray from start to end, measured from its origin, is searched.
    void set_window(float start, float end) {
        window_start_ = start;
        window_end_ = end;
        m_lambda_max = end - start;
    }

    struct Hit {
        ColliderRecord* record;
        float distance;
        Vec3 normal;
    };
    std::vector<Hit> hits;

    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == EntryCollider) {
            test(*static_cast<ColliderRecord*>(o->getUserPointer()), o->getWorldTransform());
        } else if (o->getUserIndex() == EntryBody) {
            auto* b = static_cast<const BodyRecord*>(o->getUserPointer());
            // The body is one Bullet object, but each child is a collider to report, so each is
            // tested at the body's pose moved by its offset, as build_body() placed it.
            for (ColliderRecord* child : b->children)
                test(*child, o->getWorldTransform() * btTransform(btQuaternion::getIdentity(), to_bt(child->offset)));
        }
        return true;
    }

private:
    void test(ColliderRecord& r, const btTransform& pose) {
        if (!filter_.accepts(r)) return;
        const float reach = std::min(keep_all_ || hits.empty() ? length_ : hits.front().distance, window_end_);
        if (reach < window_start_) return;
        auto hit = ray_vs_shape(*r.shape, pose, from_ + dir_ * window_start_, dir_, reach - window_start_);
        if (!hit) return;
        Hit h{&r, window_start_ + hit->distance, from_bt(hit->normal)};
        if (keep_all_) hits.push_back(h);
        else if (hits.empty() || h.distance < hits.front().distance ||
                 (h.distance == hits.front().distance && r.serial < hits.front().record->serial))
            hits.assign(1, h);
    }

    QueryFilter filter_;
    btVector3 from_, dir_;
    float length_;
    bool keep_all_;
    float window_start_ = 0, window_end_ = 0;
};

// Gathers the records that touch a probe. Filtering happens twice: needsCollision() lets whole
// bodies through by their proxy, and addSingleResult() then judges the child that was hit.
class OverlapCollector : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCollector(const Physics::World& w, QueryFilter f, const btCollisionObject* probe)
        : world_(w), filter_(f), probe_(probe) {}
    std::vector<ColliderRecord*> found;

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter_.accepts(proxy); }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet also reports points that are near but apart. A distance of exactly 0 still counts
        // as overlap here, unlike in PenetrationCollector.
        if (cp.getDistance() > 0) return 0;
        bool probe_first = w0->getCollisionObject() == probe_;
        ColliderRecord* rec = probe_first ? world_.resolve(w1->getCollisionObject(), index1)
                                          : world_.resolve(w0->getCollisionObject(), index0);
        if (rec && filter_.accepts(*rec) && std::find(found.begin(), found.end(), rec) == found.end())
            found.push_back(rec);
        return 0;
    }

private:
    const Physics::World& world_;
    QueryFilter filter_;
    const btCollisionObject* probe_;
};

// What a character's capsule bumps into: solid colliders of other objects that it does not ignore.
bool blocks(const Physics::World& w, const ColliderRecord& self, const ColliderRecord& other) {
    return !other.trigger() && &other.collider->object() != &self.collider->object() &&
           !w.ignored.contains(self.collider, other.collider);
}

bool blocks(const Physics::World& w, const ColliderRecord& self, const btBroadphaseProxy* proxy) {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // Ignored pairs are per collider, so a body can only be ruled out as a whole when it sits on
    // the character's own object.
    if (o->getUserIndex() == EntryBody)
        return &static_cast<const BodyRecord*>(o->getUserPointer())->rigid->object() != &self.collider->object();
    if (o->getUserIndex() != EntryCollider) return false;
    return blocks(w, self, *static_cast<const ColliderRecord*>(o->getUserPointer()));
}

// A sweep meeting a surface at a smaller share of its direction than this only grazes it (about 0.06°).
constexpr float grazing_hit = 1e-3f;

class SweepCollector : public btCollisionWorld::ConvexResultCallback {
public:
    SweepCollector(const Physics::World& w, const ColliderRecord& self, Vec3 direction)
        : world_(w), self_(self), direction_(direction) {}
    std::optional<SweepHit> hit;

    bool needsCollision(btBroadphaseProxy* proxy) const override { return blocks(world_, self_, proxy); }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRecord* rec = world_.resolve(r.m_hitCollisionObject, child);
        if (!rec || !blocks(world_, self_, *rec)) return m_closestHitFraction;
        const btMatrix3x3& basis = r.m_hitCollisionObject->getWorldTransform().getBasis();
        btVector3 n = normal_in_world ? r.m_hitNormalLocal : basis * r.m_hitNormalLocal;
        // A capsule sliding over a height field catches on the edges between its triangles, which
        // would lift it or stop it on flat ground: a hit takes the normal of the triangle's face.
        if (rec->kind == ShapeKind::Terrain && r.m_localShapeInfo)
            n = basis * terrain_face_normal(*rec->shape, r.m_localShapeInfo->m_shapePart,
                                            r.m_localShapeInfo->m_triangleIndex, basis.transpose() * n.normalized());
        Vec3 normal = from_bt(n.normalized());
        // Surfaces the capsule is moving away from or along do not hold it back. Bullet reports a shape
        // within its contact distance (a millimetre) as touching at the sweep's start whatever the
        // direction, so a capsule sliding along the ground it stands on would otherwise never move.
        if (dot(normal, direction_) > -grazing_hit) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        hit = SweepHit{r.m_hitFraction, normal, rec};
        return m_closestHitFraction;
    }

private:
    const Physics::World& world_;
    const ColliderRecord& self_;
    Vec3 direction_;
};

// Gathers one entry per contact point, so a collider touched at several points appears several
// times.
class PenetrationCollector : public btCollisionWorld::ContactResultCallback {
public:
    PenetrationCollector(const Physics::World& w, const ColliderRecord& self) : world_(w), self_(self) {}
    std::vector<Penetration> found;

    bool needsCollision(btBroadphaseProxy* proxy) const override { return blocks(world_, self_, proxy); }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (cp.getDistance() >= 0) return 0;
        bool self_first = w0->getCollisionObject() == self_.object.get();
        ColliderRecord* other = self_first ? world_.resolve(w1->getCollisionObject(), index1)
                                           : world_.resolve(w0->getCollisionObject(), index0);
        if (!other || !blocks(world_, self_, *other)) return 0;
        // Bullet's normal points from the second object towards the first.
        Vec3 n = from_bt(cp.m_normalWorldOnB);
        // The normal is turned so that it points at the character on either side. Bullet gives
        // overlap as a negative distance, so -0.05 becomes a depth of 0.05.
        found.push_back({self_first ? n : -n, -cp.getDistance()});
        return 0;
    }

private:
    const Physics::World& world_;
    const ColliderRecord& self_;
};

}  // namespace

std::optional<RayHit> Physics::World::ray_cast(Vec3 origin, Vec3 direction, float max_distance, std::uint32_t mask,
                                               Triggers triggers, std::vector<RayHit>* all) {
    if (!finite(origin) || !finite(direction) || std::isnan(max_distance)) {
        engine.log().warn("physics", "", "ray cast with a position, direction or length that is not finite; no hit");
        return std::nullopt;
    }
    Vec3 dir = direction.normalized();
    if (dir.length_squared() == 0) {
        engine.log().warn("physics", "", "ray cast with a zero direction; no hit");
        return std::nullopt;
    }
    if (max_distance <= 0) return std::nullopt;
    float length = std::min(max_distance, longest_ray);
    sync_if_stale();

    btVector3 from = to_bt(origin);
    RayCollector cb({mask, triggers}, from, to_bt(dir), length, all != nullptr);
    if (all) {
        broadphase->rayTest(from, to_bt(origin + dir * length), cb);
    } else {
        // The nearest hit only: the ray is walked in stretches of doubling length, and the walk ends
        // with the first stretch that holds a hit, so a shot that meets its target a few units away
        // does not visit every collider along the rest of its length. A hit lies inside its collider's
        // bounds, which the stretch holding it visits (the stretches overlap a little, for rounding);
        // each collider a stretch visits is tested along that stretch only, so that a long one (the
        // ground) is not walked again from the ray's origin in every stretch.
        constexpr float first_stretch = 4, overlap = 0.01f;
        for (float start = 0, end = std::min(first_stretch, length);; start = end, end = std::min(end * 2, length)) {
            const float s = std::max(0.0f, start - overlap);
            cb.set_window(s, end);
            broadphase->rayTest(to_bt(origin + dir * s), to_bt(origin + dir * end), cb);
            if (end >= length || (!cb.hits.empty() && cb.hits.front().distance < end)) break;
        }
    }

    auto to_hit = [&](const RayCollector::Hit& h) {
        return RayHit{h.record->collider, &h.record->collider->object(), origin + dir * h.distance, h.normal,
                      h.distance};
    };
    if (all) {
        std::sort(cb.hits.begin(), cb.hits.end(), [](auto& a, auto& b) {
            return a.distance != b.distance ? a.distance < b.distance : a.record->serial < b.record->serial;
        });
        for (auto& h : cb.hits) all->push_back(to_hit(h));
        return all->empty() ? std::nullopt : std::optional<RayHit>(all->front());
    }
    if (cb.hits.empty()) return std::nullopt;
    return to_hit(cb.hits.front());
}

std::vector<Collider*> Physics::World::overlap_sphere(Vec3 center, float radius, std::uint32_t mask, Triggers triggers) {
    if (!finite(center) || std::isnan(radius) || radius < 0) {
        engine.log().warn("physics", "", "sphere overlap with a centre that is not finite or a radius below 0; "
                             "nothing found");
        return {};
    }
    if (radius == 0 || std::isinf(radius)) return {};
    sync_if_stale();

    btSphereShape sphere(radius);
    // The probe is only lent to contactTest() and never joins the world, so it and its shape can
    // live on the stack.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(center)));
    OverlapCollector cb(*this, {mask, triggers}, &probe);
    dynamics->contactTest(&probe, cb);
    std::sort(cb.found.begin(), cb.found.end(), [](auto* a, auto* b) { return a->serial < b->serial; });
    std::vector<Collider*> out;
    out.reserve(cb.found.size());
    for (auto* r : cb.found) out.push_back(r->collider);
    return out;
}

std::optional<SweepHit> Physics::World::sweep(const ColliderRecord& self, Vec3 from, Vec3 to) {
    Vec3 d = to - from;
    // Below a millionth of a unit there is no reliable direction to normalize, and the move counts
    // as unhindered.
    if (d.length_squared() < 1e-12f) return std::nullopt;
    auto* shape = static_cast<const btConvexShape*>(self.shape.get());
    SweepCollector cb(*this, self, d.normalized());
    btTransform a(btQuaternion::getIdentity(), to_bt(from));
    btTransform b(btQuaternion::getIdentity(), to_bt(to));
    dynamics->convexSweepTest(shape, a, b, cb);
    // The fraction is a share of the way: 0.25 on a move of 2 units means contact after 0.5.
    return cb.hit;
}

std::vector<Penetration> Physics::World::penetrations(ColliderRecord& self, Vec3 center) {
    // This moves the character's real Bullet object and leaves it at center. Its broadphase box is
    // updated to match, or later queries would look for it at the old place. Unlike in the ray and
    // sphere queries, nothing is synced first.
    self.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(center)));
    dynamics->updateSingleAabb(self.object.get());
    PenetrationCollector cb(*this, self);
    dynamics->contactTest(self.object.get(), cb);
    return cb.found;
}

}  // namespace eng
