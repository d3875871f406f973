// Scene objects: hierarchy, transforms, look-ups, copies and bad input.
#include <gtest/gtest.h>

#include "platform/engine/all.h"

namespace {

using eng::Engine;
using eng::Object;
using eng::Quat;
using eng::Vec3;

// Builds small hierarchies in a real engine and checks what its public calls answer, from rotation
// maths up to copying and scene loads. The Objects fixture gives each test an engine of its own,
// so names, tags and components do not carry over. Destruction and scene loads finish at the end
// of a frame, which is why the tests call advance(0) before expecting targets to be gone.
// Positions and directions are compared within this tolerance, since rotations bring rounding.
constexpr float kEps = 1e-4f;

void expect_near(Vec3 a, Vec3 b) { EXPECT_TRUE(eng::approx_equal(a, b, kEps)) << a.x << "," << a.y << "," << a.z; }

TEST(Math, RotationsAgreeWithEachOther) {
    Quat yaw90 = Quat::from_euler({0, 90, 0});
    expect_near(yaw90 * Vec3::forward(), Vec3::right());
    expect_near(Quat::look_rotation({1, 0, 0}) * Vec3::forward(), Vec3::right());
    // Straight up leaves the roll open, so only the resulting forward direction is checked.
    expect_near(Quat::look_rotation({0, 1, 0}) * Vec3::forward(), Vec3::up()) ;
    // A zero direction has nowhere to point; the rotation must leave forward as it was rather than
    // fill with NaN.
    expect_near(Quat::look_rotation({0, 0, 0}) * Vec3::forward(), Vec3::forward());
    const Vec3 angles[] = {{10, 20, 30}, {0, 270, 0}, {350, 5, 0}, {45, 180, 90}};
    for (Vec3 e : angles) {
        Quat q = Quat::from_euler(e);
        // Different angle triples can describe one rotation, so the round trip compares the
        // rotations and not the angles.
        Quat back = Quat::from_euler(q.euler());
        EXPECT_LT(eng::angle_between(q, back), 0.01f) << e.x << "," << e.y << "," << e.z;
    }
    Quat half = eng::slerp(Quat::identity(), yaw90, 0.5f);
    EXPECT_NEAR(eng::angle_between(Quat::identity(), half), 45, 0.01);
    EXPECT_NEAR(eng::angle_between(Vec3::forward(), Vec3::right()), 90, 1e-3);
    // Dividing by a zero length would give NaN; the zero vector has to come back unchanged.
    EXPECT_EQ(Vec3::zero().normalized(), Vec3::zero());
}

class Objects : public ::testing::Test {
protected:
    Engine engine;
};

TEST_F(Objects, WorldPoseFollowsTheHierarchy) {
    Object* parent = engine.create_object("parent");
    Object* child = engine.create_object("child", parent);
    parent->set_position({10, 0, 0});
    parent->set_rotation(Quat::from_euler({0, 90, 0}));
    // The parent's quarter turn carries local +z onto world +x, so the child's 2 units are added
    // to the parent's 10 and it stands at x = 12.
    child->set_local_position({0, 0, 2});
    expect_near(child->position(), {12, 0, 0});
    expect_near(child->forward(), Vec3::right());
    expect_near(parent->inverse_transform_point(child->position()), {0, 0, 2});

    // With true the world pose is kept while the parent changes. Without a parent, local and world
    // position are then the same {12, 0, 0}.
    child->set_parent(nullptr, true);
    expect_near(child->position(), {12, 0, 0});
    Object* other = engine.create_object("other");
    other->set_position({0, 5, 0});
    // With false the local numbers are kept instead, so the child jumps: local {12, 0, 0} under a
    // parent at {0, 5, 0} lands at {12, 5, 0}.
    child->set_parent(other, false);
    expect_near(child->local_position(), {12, 0, 0});
    expect_near(child->position(), {12, 5, 0});
}

TEST_F(Objects, LookUpsSeeActiveObjectsInLoadOrder) {
    Object* a = engine.create_object("dup");
    // Two roots share a name on purpose: the one created first must win until it is switched off.
    Object* b = engine.create_object("dup");
    a->set_tag("enemy_soldier");
    b->set_tag("enemy_soldier");
    Object* panel = engine.create_object("Panel", a);
    engine.create_object("Home", panel);
    EXPECT_EQ(engine.find("dup"), a);
    EXPECT_EQ(engine.find("dup/Panel/Home"), panel->child(0));
    EXPECT_EQ(engine.find_all_with_tag("enemy_soldier").size(), 2u);
    // Switching off the root hides its whole subtree. The path then fails although the second
    // "dup" is still active, because that one has no Panel.
    a->set_active(false);
    EXPECT_EQ(engine.find("dup"), b);
    EXPECT_EQ(engine.find("dup/Panel/Home"), nullptr);
    EXPECT_EQ(engine.find_including_inactive("dup/Panel/Home"), panel->child(0));
    EXPECT_EQ(engine.find_with_tag("enemy_soldier"), b);
    EXPECT_EQ(&panel->child(0)->root(), a);
    EXPECT_EQ(panel->child(0)->path(), "dup/Panel/Home");
}

// Tags set out of creation order, changed, or on objects destroyed: the look-ups still answer in
// creation order and only with live objects that carry the tag now.
TEST_F(Objects, TagLookUpsFollowRetaggingAndDestruction) {
    Object* a = engine.create_object("a");
    Object* b = engine.create_object("b");
    Object* c = engine.create_object("c");
    // The later object is tagged first, so an answer in tagging order would give c, a and fail.
    c->set_tag("enemy_soldier");
    a->set_tag("enemy_soldier");
    EXPECT_EQ(engine.find_all_with_tag("enemy_soldier"), (std::vector<Object*>{a, c}));
    EXPECT_EQ(engine.find_with_tag("enemy_soldier"), a);
    a->set_tag("civilian");
    EXPECT_EQ(engine.find_all_with_tag("enemy_soldier"), std::vector<Object*>{c});
    EXPECT_EQ(engine.find_with_tag("civilian"), a);
    engine.destroy(c);
    // Ends the frame without passing game time, which completes the destruction.
    engine.advance(0);
    EXPECT_TRUE(engine.find_all_with_tag("enemy_soldier").empty());
    b->set_tag("enemy_soldier");
    EXPECT_EQ(engine.find_with_tag("enemy_soldier"), b);
}

struct Health : eng::Component {
    int hp = 100;
};
// Adds nothing but its type: a look-up for Health must also find an Armour.
struct Armour : Health {};

TEST_F(Objects, ComponentLookUps) {
    Object* root = engine.create_object("root");
    Object* mid = engine.create_object("mid", root);
    Object* leaf = engine.create_object("leaf", mid);
    auto* h = leaf->add_component<Armour>();
    auto* top = root->add_component<Health>();
    EXPECT_EQ(root->get_component_in_children<Armour>(), h);
    // The search upwards starts at the object itself and accepts derived kinds, so the leaf's own
    // Armour comes before the root's Health.
    EXPECT_EQ(leaf->get_component_in_parent<Health>(), h) << "itself first";
    EXPECT_EQ(mid->get_component_in_parent<Health>(), top);
    EXPECT_EQ(root->get_components_in_children<Health>().size(), 2u);
    EXPECT_EQ(engine.find_component<Armour>(), h);
    // The leaf itself stays switched on; an inactive ancestor is enough to hide its components
    // from look-ups that do not ask for inactive ones.
    mid->set_active(false);
    EXPECT_EQ(root->get_component_in_children<Armour>(), nullptr);
    EXPECT_EQ(root->get_component_in_children<Armour>(true), h);
    EXPECT_EQ(engine.find_component<Armour>(), nullptr) << "active objects only";
}

// Not a component itself, so a look-up for it has to work from the component's actual type and
// cannot rely on a base shared with eng::Component.
struct Talks {
    virtual ~Talks() = default;
};
struct Parrot : eng::Component, Talks {};

// What the engine's look-ups by kind must answer: a walk over every active object in load order.
template <class T>
std::vector<T*> walk(const Engine& engine) {
    std::vector<T*> out;
    // Slow but simple: it keeps no index that could go stale, which makes it a fair reference for
    // the engine's look-ups. Objects under an inactive ancestor or already being destroyed are
    // left out.
    for (Object* o : engine.objects())
        if (o->active_in_hierarchy() && !o->destroying())
            for (T* t : o->get_components<T>()) out.push_back(t);
    return out;
}

// Components of kinds that derive from the one asked for (or implement it), added out of object order,
// on objects switched off and on, destroyed, and of a kind that first appears after it was asked for.
TEST_F(Objects, LookUpsByKindAnswerAsAWalkOverEveryObject) {
    Object* a = engine.create_object("a");
    Object* b = engine.create_object("b");
    Object* c = engine.create_object("c");
    // Compares whole lists, order included, and expects the single look-up to give the first entry
    // or null. It runs after each change, so an answer remembered from an earlier step and not
    // updated is caught at that step.
    auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(engine.find_components<Health>(), walk<Health>(engine));
        EXPECT_EQ(engine.find_components<Armour>(), walk<Armour>(engine));
        EXPECT_EQ(engine.find_components<Talks>(), walk<Talks>(engine));
        const auto all = walk<Health>(engine);
        EXPECT_EQ(engine.find_component<Health>(), all.empty() ? nullptr : all.front());
        const auto talkers = walk<Talks>(engine);
        EXPECT_EQ(engine.find_component<Talks>(), talkers.empty() ? nullptr : talkers.front());
    };
    // Asking for Talks before a Parrot exists matters: the engine must not settle on "none" for a
    // kind that turns up later.
    check("nothing yet");
    c->add_component<Health>();
    a->add_component<Armour>();
    b->add_component<Health>();
    check("added out of order");
    Parrot* first = b->add_component<Parrot>();
    a->add_component<Health>();  // after its Armour, but before every component of b and c
    check("a new kind, and a component of an older object");
    // Only the component is destroyed here; b and its Health stay, so the two kinds must be told
    // apart.
    engine.destroy(first);
    check("destroyed, until the frame ends");
    engine.advance(0);
    check("destroyed");
    c->add_component<Parrot>();
    b->set_active(false);
    check("a kind seen again, an object switched off");
    b->set_active(true);
    engine.destroy(a);
    check("switched on, an object destroyed");
    engine.advance(0);
    engine.create_object("d", c)->add_component<Armour>();
    check("a child's");
    // Guards against both sides being wrong alike: a took its Armour and Health with it, which
    // leaves the Health of b, the Health of c and the Armour of d.
    EXPECT_EQ(engine.find_components<Health>().size(), 3u);
}

TEST_F(Objects, BadInputIsLoggedAndDoesNothing) {
    Object* a = engine.create_object("a");
    Object* b = engine.create_object("b", a);
    std::size_t lines = engine.log().lines().size();
    EXPECT_EQ(a->child(5), nullptr);
    // Accepting this would close a loop in the hierarchy, and walks towards the root would not
    // end.
    a->set_parent(b);  // into its own child
    EXPECT_EQ(a->parent(), nullptr);
    a->set_layer(32);
    EXPECT_EQ(a->layer(), 0);
    EXPECT_EQ(engine.instantiate(nullptr, {}, {}), nullptr);
    // The casts choose between the overloads for objects and components; a bare nullptr would fit
    // both.
    engine.destroy(static_cast<Object*>(nullptr));
    engine.destroy(static_cast<eng::Component*>(nullptr));
    EXPECT_FALSE(engine.load_scene("NoSuchScene"));
    EXPECT_FALSE(engine.load_scene(7));
    EXPECT_FALSE(engine.load_scene(-1));
    EXPECT_EQ(engine.load_scene_async("NoSuchScene"), nullptr);
    // A lower bound: the ten bad calls above must add seven lines or more, without fixing which of
    // them log.
    EXPECT_GE(engine.log().lines().size(), lines + 7);
}

TEST_F(Objects, WeakReferencesEmptyOnDestruction) {
    Object* o = engine.create_object("o");
    auto* h = o->add_component<Health>();
    eng::Ref<Object> ro(o);
    eng::Ref<Health> rh(h);
    // Converting to a reference to the base must keep the link to the same target, so this one
    // empties too.
    eng::Ref<eng::Component> rc = rh;
    engine.destroy(o);
    engine.advance(0);
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rh);
    EXPECT_FALSE(rc);
    EXPECT_EQ(rh.get(), nullptr);
}

#ifdef SHOOTER_CHECK_REFS
// Built only with the reference checks on. EXPECT_DEATH runs each statement in a child process, so
// the abort does not end the test run. The second case is a reference that never had a target.
TEST_F(Objects, ADeadReferenceDereferencedStopsTheSanitizerBuild) {
    Object* o = engine.create_object("o");
    eng::Ref<Health> rh(o->add_component<Health>());
    engine.destroy(o);
    engine.advance(0);
    EXPECT_DEATH((void)rh->object(), "dereferenced after its target was destroyed");
    EXPECT_DEATH((void)*eng::Ref<Object>(), "dereferenced");
}
#endif

// A copyable component: its declared fields are copied, references inside the copy are re-pointed.
struct Linker : eng::Component {
    int number = 1;
    eng::Ref<Object> target;
    eng::Ref<Health> health;
    std::vector<eng::Vec3> points;
    // Lists the fields a copy takes over. created_with is left out, so its value in a copy can
    // only come from on_created.
    static void describe(eng::TypeBuilder<Linker>& t) {
        t.name("Linker");
        t.field("number", &Linker::number);
        t.field("target", &Linker::target);
        t.field("health", &Linker::health);
        t.field("points", &Linker::points);
    }
    // Records what number held when on_created ran: still the default 1 would mean that the copy's
    // fields were filled in too late.
    int created_with = -1;
    void on_created() override { created_with = number; }
};

TEST_F(Objects, CopiesKeepFieldsAndRepointInternalReferences) {
    eng::register_type<Linker>();
    Object* outside = engine.create_object("outside");
    Object* tmpl = engine.create_object("enemy");
    Object* muzzle = engine.create_object("muzzle", tmpl);
    auto* l = tmpl->add_component<Linker>();
    l->number = 7;
    // The target is a child of the template and so lies inside what gets copied; the copy must
    // point at its own muzzle, not at this one.
    l->target = muzzle;
    l->points = {{1, 2, 3}};
    auto* outside_linker = outside->add_component<Linker>();
    outside_linker->target = tmpl;

    Object* copy = engine.instantiate(tmpl, {5, 0, 0}, Quat::from_euler({0, 90, 0}));
    ASSERT_NE(copy, nullptr);
    auto* cl = copy->get_component<Linker>();
    ASSERT_NE(cl, nullptr);
    EXPECT_EQ(cl->number, 7);
    EXPECT_EQ(cl->created_with, 7) << "fields are set before the copy is created";
    EXPECT_EQ(cl->target.get(), copy->child(0)) << "internal reference points into the copy";
    EXPECT_EQ(cl->points, l->points);
    expect_near(copy->position(), {5, 0, 0});
    // The muzzle sits at its parent's origin, so the quarter turn does not move it.
    expect_near(copy->child(0)->position(), {5, 0, 0});

    Linker* outer = engine.create_object("holder")->add_component<Linker>();
    // This target lies outside the copied object, so there is no counterpart to point to and the
    // reference has to stay as it is.
    outer->target = outside;
    Object* copy2 = engine.instantiate(&outer->object(), {}, {});
    EXPECT_EQ(copy2->get_component<Linker>()->target.get(), outside) << "outside references stay";
}

TEST_F(Objects, PersistentObjectsSurviveSceneLoads) {
    engine.set_build_list({"A", "B"});
    Object* keep = engine.create_object("keep");
    Object* child = engine.create_object("kept child", keep);
    Object* gone = engine.create_object("gone");
    // Weak references, because a raw pointer to an object removed by the load could not be tested
    // afterwards.
    eng::Ref<Object> rk(keep), rc(child), rg(gone);
    // Keeping only the child would tear it from its parent, so the request covers the whole tree
    // and both objects survive.
    engine.keep_across_loads(child);  // applies to its root
    ASSERT_TRUE(engine.load_scene("B"));
    EXPECT_TRUE(rg) << "the load takes effect at the end of the frame";
    engine.advance(0);
    EXPECT_TRUE(rk);
    EXPECT_TRUE(rc);
    EXPECT_FALSE(rg);
    EXPECT_EQ(engine.scene_name(), "B");
    // The index counts from 0 in the build list, so "B" is 1.
    EXPECT_EQ(engine.scene_index(), 1);
}

}  // namespace
