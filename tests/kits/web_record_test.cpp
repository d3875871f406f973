// The web's record reader: declared fields are filled from a JSON object by name; other keys, keys of
// the wrong kind and anything that is not one JSON object leave the record as it started.
#include <gtest/gtest.h>

#include "platform/web.h"
#include "tests/kits/promo_record.h"

namespace {

using web_test::Promo;

// A field and the whole text fail separately: {"bit": 1.5} still counts as read and leaves bit at
// 0 with no rounding, and 1e20 is skipped as out of range, while a repeated key refuses the entire
// object instead of letting either value win.
TEST(WebRecord, DeclaredFieldsAreFilledByNameAndEverythingElseLeavesTheStartValue) {
    const struct {
        const char* body;
        // True when the body is one complete JSON object, even if no field was filled, as with {}.
        bool read;
        Promo expected;
    } cases[] = {
        {R"({"pakagenname": "com.maker.game", "url": "http://x/p.png", "bit": 3})", true, {"com.maker.game", "http://x/p.png", 3}},
        {R"({"pakagenname": "com.maker.game"})", true, {"com.maker.game", "", 0}},
        {R"({"other": [1, {"deep": true}], "bit": 2, "pakagenname": "a"})", true, {"a", "", 2}},
        {R"({"pakagenname": 5, "url": null, "bit": "3"})", true, {"", "", 0}},
        {R"({"bit": 1.5, "url": ["a"]})", true, {"", "", 0}},
        {R"({"bit": 1e20, "pakagenname": {"x": 1}})", true, {"", "", 0}},
        {R"({"bit": -7})", true, {"", "", -7}},
        {R"({})", true, {}},
        {R"([{"pakagenname": "a"}])", false, {}},
        {R"("pakagenname")", false, {}},
        {"null", false, {}},
        {"", false, {}},
        {"<html>busy</html>", false, {}},
        {R"({"pakagenname": "a")", false, {}},
        {R"({"pakagenname": "a"} trailing)", false, {}},
        {R"({"pakagenname": "a", "pakagenname": "b"})", false, {}},
    };
    for (auto& c : cases) {
        // A fresh record for each row, so a value left by an earlier body cannot pass for a filled
        // field.
        Promo p;
        EXPECT_EQ(kits::read_record(c.body, p), c.read) << c.body;
        EXPECT_EQ(p.pakagenname, c.expected.pakagenname) << c.body;
        EXPECT_EQ(p.url, c.expected.url) << c.body;
        EXPECT_EQ(p.bit, c.expected.bit) << c.body;
    }
}

TEST(WebRecord, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    const std::size_t depth = 100000;
    for (const auto& [open, close] : {std::pair{"[", "]"}, std::pair{"{\"a\":", "}"}}) {
        // The valid key stands before the deep one, so a reader that filled fields while still
        // parsing would leave "a" behind and fail the emptiness check below.
        std::string body = R"({"pakagenname": "a", "x": )";
        for (std::size_t i = 0; i < depth; ++i) body += open;
        for (std::size_t i = 0; i < depth; ++i) body += close;
        body += "}";
        Promo p;
        EXPECT_FALSE(kits::read_record(body, p));
        EXPECT_TRUE(p.pakagenname.empty());
        std::string error;
        // read_record gives only a bool, so the parser is called directly to learn the reason.
        EXPECT_FALSE(kits::parse_json_object(body, error));
        // The innermost {"a":} lacks a value and would be refused anyway; only the message shows
        // that the depth limit stopped it first.
        EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;
    }
}

}  // namespace
