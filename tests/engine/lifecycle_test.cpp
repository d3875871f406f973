// The order in which components hear about their lives: creation, activation, first activity, frames,
// deactivation and destruction.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/engine/all.h"

namespace {

using eng::Engine;
using eng::Object;

// Recorders are made by add_component without arguments, so they find their log through this
// global. Null means calls are dropped.
std::vector<std::string>* g_events = nullptr;

// Records every lifecycle call as "<label>.<call>".
class Recorder : public eng::Component {
public:
    // Stays "?" until a test sets it, so calls made before that show up as "?.created".
    std::string label = "?";
    static void describe(eng::TypeBuilder<Recorder>& t) {
        t.name("Recorder");
        t.field("label", &Recorder::label);
        t.op("Ping", &Recorder::Ping);
    }
    void Ping() { log("Ping"); }
    void on_created() override { log("created"); }
    void on_enabled() override { log("enabled"); }
    void on_first_active() override { log("first_active"); }
    void on_frame() override { log("frame"); }
    void on_physics_step() override { log("physics"); }
    void on_disabled() override { log("disabled"); }
    void on_destroyed() override { log("destroyed"); }
    void log(const std::string& what) {
        if (g_events) g_events->push_back(label + "." + what);
    }
};

// A component that reads another's field in its creation call: the field must already be set.
class Reader : public eng::Component {
public:
    eng::Ref<Recorder> other;
    std::string seen;
    // Copies the label at the moment of creation; reading it later would hide a field that was set
    // too late.
    void on_created() override { seen = other ? other->label : "none"; }
};

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        eng::register_type<Recorder>();
        g_events = &events;
    }
    // Runs before the fixture's members are destroyed, so calls made while the engine goes down
    // are not recorded.
    void TearDown() override { g_events = nullptr; }
    // Labels after adding. On an active object outside a build batch, created and enabled have
    // already run by then and are logged under "?"; in a batch or on an inactive object the label
    // is in place first.
    Recorder* add(Object* o, std::string label) {
        auto* r = o->add_component<Recorder>();
        r->label = std::move(label);
        return r;
    }
    std::vector<std::string> events;
    Engine engine;
};

TEST_F(Lifecycle, BuildBatchSetsAllFieldsBeforeAnyCreationCall) {
    // Between begin_build and end_build the creation calls are held back; end_build makes them.
    engine.begin_build();
    Object* a = engine.create_object("a");
    Object* b = engine.create_object("b");
    auto* reader = a->add_component<Reader>();
    auto* rb = b->add_component<Recorder>();
    reader->other = rb;
    rb->label = "b";  // set after the reader was added: still visible to its creation call
    engine.end_build();
    EXPECT_EQ(reader->seen, "b");
}

TEST_F(Lifecycle, OrderOfCallsOverAFrame) {
    engine.begin_build();
    Object* a = engine.create_object("a");
    Object* b = engine.create_object("b");
    add(a, "a1");
    add(a, "a2");
    add(b, "b1");
    engine.end_build();
    // Each component is created and enabled before the next one is created, in the order objects
    // and components were added.
    EXPECT_EQ(events, (std::vector<std::string>{"a1.created", "a1.enabled", "a2.created", "a2.enabled", "b1.created",
                                                "b1.enabled"}));
    events.clear();
    engine.advance(0.02f);
    // Within a frame it is the other way round: a phase runs over all components before the next
    // begins. The 0.02 s frame brings one physics step.
    EXPECT_EQ(events, (std::vector<std::string>{"a1.first_active", "a2.first_active", "b1.first_active", "a1.physics",
                                                "a2.physics", "b1.physics", "a1.frame", "a2.frame", "b1.frame"}));
}

TEST_F(Lifecycle, InactiveObjectsAreCreatedOnFirstActivation) {
    Object* o = engine.create_object("o");
    o->set_active(false);
    // Added under an inactive object, so creation waits and the label is already set when it
    // comes.
    add(o, "r");
    engine.advance(0.02f);
    EXPECT_TRUE(events.empty());
    o->set_active(true);
    EXPECT_EQ(events, (std::vector<std::string>{"r.created", "r.enabled"}));
    events.clear();
    o->set_active(false);
    o->set_active(true);
    EXPECT_EQ(events, (std::vector<std::string>{"r.disabled", "r.enabled"})) << "created only once";
}

TEST_F(Lifecycle, ParentDeactivationReachesChildrenAndReactivationRestoresThem) {
    Object* parent = engine.create_object("parent");
    Object* child = engine.create_object("child", parent);
    add(child, "c");
    engine.advance(0.02f);
    events.clear();
    parent->set_active(false);
    EXPECT_FALSE(child->active_in_hierarchy());
    // Only the parent's flag changed; the child's own stays true, which is what brings it back
    // with the parent.
    EXPECT_TRUE(child->active_self());
    engine.advance(0.02f);
    EXPECT_EQ(events, (std::vector<std::string>{"c.disabled"})) << "no frame calls while inactive";
    events.clear();
    parent->set_active(true);
    engine.advance(0.02f);
    EXPECT_EQ(events, (std::vector<std::string>{"c.enabled", "c.physics", "c.frame"})) << "first active only once";
}

TEST_F(Lifecycle, DisabledComponentGetsNoFrameOrPhysicsCalls) {
    Object* o = engine.create_object("o");
    Recorder* r = add(o, "r");
    engine.advance(0.02f);
    events.clear();
    r->set_enabled(false);
    engine.advance(0.02f);
    EXPECT_EQ(events, (std::vector<std::string>{"r.disabled"}));
}

TEST_F(Lifecycle, DestructionHappensAtTheEndOfTheFrameWithItsCalls) {
    Object* o = engine.create_object("o");
    Object* child = engine.create_object("child", o);
    add(o, "p");
    add(child, "c");
    // Refs turn empty when their target is destroyed; the raw pointers o and child must not be
    // used after the frame that follows destroy.
    eng::Ref<Object> ref(o), child_ref(child);
    engine.advance(0.02f);
    events.clear();
    engine.destroy(o);
    EXPECT_TRUE(ref) << "still there until the frame ends";
    EXPECT_EQ(engine.find("o"), nullptr) << "but no longer found";
    engine.advance(0.02f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(child_ref);
    // The whole subtree goes, parent first, each component disabled before it is destroyed.
    EXPECT_EQ(events, (std::vector<std::string>{"p.disabled", "p.destroyed", "c.disabled", "c.destroyed"}));
}

TEST_F(Lifecycle, DelayedDestructionRunsOnTheGameClock) {
    Object* o = engine.create_object("o");
    eng::Ref<Object> ref(o);
    engine.destroy(o, 1.0f);
    engine.set_time_scale(0);
    // 10 s of frames at scale 0 add nothing to the 1 s delay.
    engine.run_frames(100, 0.1f);
    EXPECT_TRUE(ref) << "paused game time does not count";
    engine.set_time_scale(1);
    // 0.9 s, then 1.1 s: neither check sits on 1.0, where rounding could tip it.
    engine.run_frames(9, 0.1f);
    EXPECT_TRUE(ref);
    engine.run_frames(2, 0.1f);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, ComponentDestroyedAloneLeavesItsObject) {
    Object* o = engine.create_object("o");
    Recorder* r = add(o, "r");
    eng::Ref<Recorder> ref(r);
    engine.advance(0.02f);
    events.clear();
    engine.destroy(r);
    engine.advance(0.02f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(o->get_component<Recorder>(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"r.disabled", "r.destroyed"}));
}

TEST_F(Lifecycle, ComponentAddedMidFrameStartsNextFrame) {
    struct Spawner : eng::Component {
        // Without this, a further Recorder would be added on each frame and the second list would
        // not match.
        bool done = false;
        void on_frame() override {
            if (done) return;
            done = true;
            auto* r = object().add_component<Recorder>();
            r->label = "late";
        }
    };
    Object* o = engine.create_object("o");
    o->add_component<Spawner>();
    engine.advance(0.02f);
    EXPECT_EQ(events, (std::vector<std::string>{"?.created", "?.enabled"})) << "label is set after creation here";
    events.clear();
    engine.advance(0.02f);
    // The physics and frame calls missed in the spawning frame are not made up later: each comes
    // once.
    EXPECT_EQ(events, (std::vector<std::string>{"late.first_active", "late.physics", "late.frame"}));
}

TEST_F(Lifecycle, SendByNameReachesEveryDeclaringComponentAndNoReceiverIsHarmless) {
    Object* o = engine.create_object("o");
    add(o, "x");
    add(o, "y");
    o->add_component<Reader>();
    engine.advance(0.02f);
    events.clear();
    // Counts receivers: Reader sits on the same object but declares no Ping.
    EXPECT_EQ(o->send("Ping"), 2);
    EXPECT_EQ(events, (std::vector<std::string>{"x.Ping", "y.Ping"}));
    EXPECT_EQ(o->send("NoSuchOperation"), 0);
}

}  // namespace

namespace {

// Changes the structure of what the engine is walking from inside the walk's own calls.
class Rewirer : public eng::Component {
public:
    // Set by the test after the component is added, so for on_enable to run the object must still
    // be inactive at that time.
    std::function<void(Rewirer&)> on_enable;
    std::function<void(Rewirer&)> on_ping;
    int pings = 0;
    static void describe(eng::TypeBuilder<Rewirer>& t) {
        t.name("LifecycleRewirer");
        t.op("Ping", &Rewirer::Ping);
    }
    void Ping() {
        ++pings;
        if (on_ping) on_ping(*this);
    }
    void on_enabled() override {
        if (on_enable) on_enable(*this);
    }
};

TEST_F(Lifecycle, StructuralChangesDuringTheEnginesWalksWaitOrAreSafe) {
    eng::register_type<Rewirer>();
    // Activation walk: the first child, on being enabled, moves its sibling away and adds a child and a
    // component. Every child of the walk is still reached once; the move lands when the walk ends.
    Object* root = engine.create_object("Root");
    Object* other = engine.create_object("Elsewhere");
    // Inactive while it is filled, so that the set_active below starts one activation walk over
    // both children.
    root->set_active(false);
    Object* first = engine.create_object("First", root);
    Object* second = engine.create_object("Second", root);
    add(second, "second");
    auto* rewirer = first->add_component<Rewirer>();
    rewirer->on_enable = [&](Rewirer& r) {
        // Taking a child out of the list being walked could skip or repeat a sibling, so the
        // change of parent is put off.
        second->set_parent(other);
        EXPECT_EQ(second->parent(), root) << "the walk of Root's children is still on";
        add(engine.create_object("Late", root), "late");
        add(&r.object(), "added");
        r.on_enable = nullptr;
    };
    root->set_active(true);
    EXPECT_EQ(second->parent(), other) << "moved once the walk was over";
    // 0 would mean Second was skipped, 2 that it was enabled again at its new parent.
    EXPECT_EQ(std::count(events.begin(), events.end(), "second.enabled"), 1);
    // The two added in the walk are enabled as they arrive (before their labels are set), once each.
    EXPECT_EQ(std::count(events.begin(), events.end(), "?.enabled"), 2);

    // Send: a receiver adds receivers to its own object; they are not called by this send.
    Object* o = engine.create_object("Sender");
    auto* adder = o->add_component<Rewirer>();
    adder->on_ping = [](Rewirer& r) {
        // Twenty additions would show in the count if the send walked the live list instead of the
        // receivers it began with.
        for (int i = 0; i < 20; ++i) r.object().add_component<Rewirer>();
    };
    EXPECT_EQ(o->send("Ping"), 1);
    adder->on_ping = nullptr;
    // The adder plus its 20; with the hook cleared first, this send adds no more.
    EXPECT_EQ(o->send("Ping"), 21) << "the next send reaches them all";
}

}  // namespace
