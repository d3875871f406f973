// The platform services game code leaves the game through: outside addresses and the log's warnings.
#include <gtest/gtest.h>

#include "platform/engine/all.h"

namespace {

// Checks the ways text leaves the game: addresses handed to the device, percent encoding for
// building them, and warnings written to the log. The address tests call open_url and then read
// both the list of opened addresses and the log, since a refusal must leave a warning and open
// nothing. The warn_once tests count log lines to show that repeats are dropped per component and
// per reason.
TEST(OpenUrl, OnlyWebAddressesWithAHostAreOpened) {
    const struct {
        const char* url;
        bool opened;
    } cases[] = {
        {"https://play.google.com/store/apps/details?id=com.studio.game", true},
        {"http://promo.example.com:8080/", true},
        {"HTTPS://Example.com", true},
        {"", false},
        {"https://", false},
        {"https:///path", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"market://details?id=x", false},
        {"https://example.com/a b", false},
        {"https://example.com/\nSet-Cookie", false},
        {" https://example.com", false},
        {"httpx://example.com", false},
    };
    // Each case gets a new engine, so the count of opened addresses and the last log line can only
    // come from this address.
    for (const auto& c : cases) {
        eng::Engine engine;
        EXPECT_EQ(engine.device().open_url(c.url), c.opened) << c.url;
        EXPECT_EQ(engine.device().opened_urls().size(), c.opened ? 1u : 0u) << c.url;
        // The log is tested for emptiness first because back() on an empty container is undefined.
        const bool warned = !engine.log().lines().empty() && engine.log().lines().back().level == eng::LogLevel::Warning;
        EXPECT_EQ(warned, !c.opened) << c.url;
    }
}

TEST(OpenUrl, ARefusalLineShowsNoControlCharactersAndStaysShort) {
    eng::Engine engine;
    // The scheme alone gets this refused; the newline, the escape sequence and the 5000 letters
    // are there to see what the log line makes of them.
    std::string hostile = "file://\n\x1b[2J" + std::string(5000, 'x');
    EXPECT_FALSE(engine.device().open_url(hostile));
    const std::string& line = engine.log().lines().back().text;
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find('\x1b'), std::string::npos);
    // The address is over 5000 characters long, so a line below 400 shows that it was cut.
    EXPECT_LT(line.size(), 400u);
}

TEST(PercentEncode, KeepsUnreservedBytesAndEncodesTheRest) {
    EXPECT_EQ(eng::percent_encode("com.studio.game_2-x~"), "com.studio.game_2-x~");
    EXPECT_EQ(eng::percent_encode("Studio Games&id=1"), "Studio%20Games%26id%3D1");
    // The plus sign and the percent sign are encoded too; left alone, a decoder could read them as
    // a space or as the start of an escape.
    EXPECT_EQ(eng::percent_encode("a/b?c#d+%"), "a%2Fb%3Fc%23d%2B%25");
    // Encoding goes byte by byte, so one two-byte UTF-8 character gives two escapes, with
    // upper-case hex digits.
    EXPECT_EQ(eng::percent_encode("\xc3\xa9"), "%C3%A9");
    // The explicit length is needed: built from the literal alone, the string would end at the
    // zero byte and be empty.
    EXPECT_EQ(eng::percent_encode(std::string("\0", 1)), "%00");
    EXPECT_EQ(eng::percent_encode(""), "");
}

// Not registered as a type, which is what gives its warnings the general "Component" prefix tested
// below.
class Speaker : public eng::Component {};

TEST(WarnOnce, EachReasonOncePerComponentWithTheKindPrefix) {
    eng::Engine engine;
    auto* a = engine.create_object("A")->add_component<Speaker>();
    auto* b = engine.create_object("B")->add_component<Speaker>();
    // Adds 1 for each line at warning level, so it gives the total for the engine's whole log, not
    // for one component.
    auto warnings = [&] {
        int n = 0;
        for (auto& l : engine.log().lines()) n += l.level == eng::LogLevel::Warning;
        return n;
    };
    EXPECT_TRUE(a->warn_once("no agent"));
    EXPECT_FALSE(a->warn_once("no agent"));
    EXPECT_TRUE(a->warn_once("no target"));
    EXPECT_TRUE(b->warn_once("no agent")) << "another component says it too";
    // Four calls but three lines: the second "no agent" from A returned false and logged nothing.
    EXPECT_EQ(warnings(), 3);
    // Unregistered helpers speak as "Component"; registered kinds use their name.
    EXPECT_TRUE(engine.log().contains("Component on \"A\": no agent"));
    // With an empty second argument the line has no "on ..." part, only the kind and the text.
    engine.log().warn("Navigation", "", "no mesh");
    EXPECT_TRUE(engine.log().contains("Navigation: no mesh"));
}

TEST(WarnOnce, AComponentMadeAfterAnotherIsGoneSpeaksAfresh) {
    eng::Engine engine;
    // Many short-lived speakers: each new one must be heard, whatever address it reuses.
    for (int i = 0; i < 300; ++i) {
        // Creating and destroying in turn makes it likely that memory is reused. If the record of
        // what was said were kept by address alone, a later speaker would be silenced by an
        // earlier one.
        eng::Object* o = engine.create_object("Part");
        auto* c = o->add_component<Speaker>();
        ASSERT_TRUE(c->warn_once("no owner")) << "speaker " << i;
        engine.destroy(o);
        engine.advance(0);
    }
}

}  // namespace
