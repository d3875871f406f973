// The web's record reader: declared fields are filled from a JSON object by name; other keys, keys of
// the wrong kind and anything that is not one JSON object leave the record as it started, and the
// error says why.
#include <gtest/gtest.h>

#include "platform/web.h"
#include "tests/kits/promo_record.h"

namespace {

using web_test::Promo;

// Each row is read into a fresh Promo, then the return value, the error text and the three fields
// are checked. A wrong kind is no refusal: {"bit": 1.5} reads successfully and leaves bit at 0, as
// does 1e20, while 1e999 refuses the whole body.
TEST(WebRecord, DeclaredFieldsAreFilledByNameAndEverythingElseLeavesTheStartValue) {
    const struct {
        // A std::string rather than a C string, so that the row built with an explicit length can
        // carry a NUL inside its body.
        std::string body;
        const char* refused;  // nullptr: read; otherwise what the error says
        // In refused rows {} demands a Promo still at its start values, so the "a" ahead of a
        // missing brace or trailing text must not show up in the record.
        Promo expected;
    } cases[] = {
        {R"({"pakagenname": "com.maker.game", "url": "http://x/p.png", "bit": 3})", nullptr, {"com.maker.game", "http://x/p.png", 3}},
        {R"({"pakagenname": "com.maker.game"})", nullptr, {"com.maker.game", "", 0}},
        {R"({"other": [1, {"deep": true}], "bit": 2, "pakagenname": "a"})", nullptr, {"a", "", 2}},
        {R"({"pakagenname": 5, "url": null, "bit": "3"})", nullptr, {"", "", 0}},
        {R"({"bit": 1.5, "url": ["a"]})", nullptr, {"", "", 0}},
        {R"({"bit": 1e20, "pakagenname": {"x": 1}})", nullptr, {"", "", 0}},
        {R"({"bit": -7})", nullptr, {"", "", -7}},
        {R"({})", nullptr, {}},
        {R"([{"pakagenname": "a"}])", "expected a JSON object, got array", {}},
        {R"("pakagenname")", "expected a JSON object, got string", {}},
        {"null", "expected a JSON object, got null", {}},
        {"", "unexpected end of input", {}},
        {"<html>busy</html>", "invalid literal", {}},
        {R"({"pakagenname": "a")", "unexpected end of input", {}},
        {R"({"pakagenname": "a"} trailing)", "expected end of input", {}},
        {R"({"pakagenname": "a", "pakagenname": "b"})", "key \"pakagenname\" appears twice", {}},
        {"{\"pakagenname\": \"a\xff\"}", "ill-formed UTF-8", {}},
        {std::string("{\"pakagenname\": \"a\0\"}", 20), "control character", {}},
        {R"({"bit": 1e999})", "number overflow", {}},
    };
    for (auto& c : cases) {
        Promo p;
        std::string error;
        EXPECT_EQ(kits::read_record(c.body, p, error), c.refused == nullptr) << c.body;
        if (c.refused) {
            EXPECT_NE(error.find(c.refused), std::string::npos) << c.body << ": " << error;
        }
        // Checked for accepted rows too. The length 4 is needed because the set starts with NUL:
        // without it the set would be empty and the check would pass for any error.
        EXPECT_EQ(error.find_first_of(std::string("\0\n\r\x1b", 4)), std::string::npos) << error;
        EXPECT_EQ(p.pakagenname, c.expected.pakagenname) << c.body;
        EXPECT_EQ(p.url, c.expected.url) << c.body;
        EXPECT_EQ(p.bit, c.expected.bit) << c.body;
    }
}

TEST(WebRecord, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    const std::size_t depth = 100000;
    for (const auto& [open, close] : {std::pair{"[", "]"}, std::pair{"{\"a\":", "}"}}) {
        // The valid field comes before the nesting, so a reader that stored fields as it met them
        // would leave "a" in p.
        std::string body = R"({"pakagenname": "a", "x": )";
        for (std::size_t i = 0; i < depth; ++i) body += open;
        for (std::size_t i = 0; i < depth; ++i) body += close;
        body += "}";
        Promo p;
        std::string error;
        EXPECT_FALSE(kits::read_record(body, p, error));
        EXPECT_TRUE(p.pakagenname.empty());
        // The innermost {"a":} has no value, so a false return alone would not prove that depth
        // caused the refusal; the message does.
        EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;
    }
}

}  // namespace
