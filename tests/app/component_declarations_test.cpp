// Every registered component kind accounts for each of its members, as a field (set by scene files and
// copied with the object) or as state (run-time only), and every field's default survives the trip
// through plain data. A member left out of the declaration would silently keep its default in every
// scene and every copy; this walk finds it by the bytes it occupies.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/content.h"
#include "platform/engine/all.h"

namespace {

using eng::ComponentType;

// Problems in how the declared fields and state cover the class's own bytes.
std::vector<std::string> coverage_problems(const ComponentType& t) {
    struct Span {
        std::string name;
        eng::MemberLayout at;
    };
    std::vector<Span> spans;
    for (auto& f : t.fields) spans.push_back({f.name, f.layout});
    for (auto& s : t.state)
        if (!s.is_static) spans.push_back({s.name, s.layout});
    std::sort(spans.begin(), spans.end(), [](auto& a, auto& b) { return a.at.offset < b.at.offset; });

    std::vector<std::string> problems;
    std::size_t end = t.members_begin;
    std::string last = "the start of the class";
    for (auto& s : spans) {
        if (s.at.offset < end) {
            problems.push_back("\"" + s.name + "\" declares the same member as \"" + last + "\"");
            continue;
        }
        std::size_t aligned = (end + s.at.align - 1) / s.at.align * s.at.align;
        if (s.at.offset > aligned)
            problems.push_back(std::to_string(s.at.offset - end) + " bytes between " + last + " and \"" + s.name +
                               "\" belong to no declared member");
        end = s.at.offset + s.at.size;
        last = "\"" + s.name + "\"";
    }
    if (end < t.members_end)
        problems.push_back(std::to_string(t.members_end - end) + " bytes after " + last +
                           " belong to no declared member");
    return problems;
}

template <class T>
ComponentType declared() {
    ComponentType t;
    eng::TypeBuilder<T> b(t);
    T::describe(b);
    t.members_begin = eng::detail::data_end<eng::Component>();
    t.members_end = eng::detail::data_end<T>();
    return t;
}

struct Complete : eng::Component {
    float speed = 1;
    bool flag = false;
    std::string label;
    std::vector<int> cache;
    static void describe(eng::TypeBuilder<Complete>& t) {
        t.name("Complete")
            .field("speed", &Complete::speed)
            .field("flag", &Complete::flag)
            .field("label", &Complete::label);
        t.state("cache", &Complete::cache);
    }
};
struct ForgotTrailingFlag : eng::Component {
    double speed = 1;
    bool flag = false;  // not declared, and small enough to hide in what looks like padding
    static void describe(eng::TypeBuilder<ForgotTrailingFlag>& t) { t.field("speed", &ForgotTrailingFlag::speed); }
};
struct ForgotMiddleString : eng::Component {
    int count = 0;
    std::string label;  // not declared
    float speed = 1;
    static void describe(eng::TypeBuilder<ForgotMiddleString>& t) {
        t.field("count", &ForgotMiddleString::count).field("speed", &ForgotMiddleString::speed);
    }
};
struct TwoNamesOneMember : eng::Component {
    float health = 100;
    float maxHealth = 100;
    static void describe(eng::TypeBuilder<TwoNamesOneMember>& t) {
        t.field("health", &TwoNamesOneMember::health).field("maxHealth", &TwoNamesOneMember::health);
    }
};

TEST(ComponentDeclarations, TheCoverageCheckFindsForgottenAndDoubledMembers) {
    struct Case {
        const char* what;
        ComponentType type;
        std::size_t problems;
    };
    const Case cases[] = {
        {"every member declared", declared<Complete>(), 0},
        {"trailing bool forgotten", declared<ForgotTrailingFlag>(), 1},
        {"string between fields forgotten", declared<ForgotMiddleString>(), 1},
        {"two names for one member", declared<TwoNamesOneMember>(), 2},  // and maxHealth's bytes are unclaimed
    };
    for (const Case& c : cases) EXPECT_EQ(coverage_problems(c.type).size(), c.problems) << c.what;
}

TEST(ComponentDeclarations, EveryRegisteredKindDeclaresEachMember) {
    app::register_all_components();
    for (auto& t : eng::Registry::global().types())
        for (auto& p : coverage_problems(*t)) ADD_FAILURE() << t->name << ": " << p;
}

TEST(ComponentDeclarations, NamesAreUniqueAndDefaultsSurviveTheTripThroughPlainData) {
    app::register_all_components();
    // Defaults hold no references or assets, so nothing needs resolving.
    struct NoReferences : eng::FieldContext {
        eng::Object* resolve_object(const eng::Value&, std::string& e) override {
            return e = "reference in a default", nullptr;
        }
        std::shared_ptr<const void> resolve_asset(std::type_index, const eng::Value&, std::string& e) override {
            return e = "asset in a default", nullptr;
        }
    } ctx;
    std::set<std::string> kinds;
    for (auto& t : eng::Registry::global().types()) {
        EXPECT_FALSE(t->name.empty()) << t->cpp_type.name() << " has no scene-file name";
        EXPECT_TRUE(kinds.insert(t->name).second) << "two kinds are named " << t->name;
        std::set<std::string> names;
        for (auto& f : t->fields)
            EXPECT_TRUE(names.insert(f.name).second) << t->name << " declares " << f.name << " twice";
        std::set<std::string> ops;
        for (auto& o : t->operations)
            EXPECT_TRUE(ops.insert(o.name).second) << t->name << " declares " << o.name << "() twice";

        auto original = t->create();
        auto copy = t->create();
        for (auto& f : t->fields) {
            eng::Value written = f.write(*original, &ctx);
            std::string error;
            EXPECT_TRUE(f.read(*copy, written, ctx, error)) << t->name << "." << f.name << ": " << error;
            EXPECT_EQ(f.write(*copy, &ctx), written) << t->name << "." << f.name;
        }
    }
}

}  // namespace
