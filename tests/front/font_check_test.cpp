// Fonts are checked before stb_truetype reads them: a damaged or hostile file is refused with its
// reason, and the interface falls back to ImGui's own font instead of crashing at start.
#include "front/font_check.h"

#include <gmock/gmock.h>
#include <imgui.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "front/ui_view.h"
#include "tests/front/tiny_font.h"

namespace {

using font_test::TinyFont;
using ::testing::HasSubstr;

// Runs front::font_problem over sound and damaged fonts: an empty answer accepts the font, any
// other text is the reason for refusing it. The damaged ones are copies of one small valid font
// held in memory, each with a few bytes changed or cut off. The last test writes such a copy to
// disk and loads it through front::load_font, to show that the reason reaches the caller and that
// a font still comes back.
const front::CodePointRanges drawn = {{0x20, 0xff}};

// A file that cannot be opened gives an empty string, so the caller asserts on that first and a
// missing font is not mistaken for a failed check.
std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FontCheck, TheShippedFontAndTheSmallestOnePass) {
    EXPECT_EQ(front::font_problem(font_test::tiny_font().bytes, drawn), "");
    const std::string dejavu = read("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_FALSE(dejavu.empty());
    EXPECT_EQ(front::font_problem(dejavu, drawn), "");
}

TEST(FontCheck, EachDamageIsRefusedWithItsReason) {
    // The edits aim at single fields. In "glyph past the map" the stored delta is 40000 - 65 =
    // 39935, so 'A', code 65, maps to 65 + 39935 = 40000 in a font of 2 glyphs. Short glyph
    // locations are stored halved, so "locations backwards" starts glyph 1 at byte 28 and ends it
    // at byte 20.
    const struct {
        const char* name;
        std::function<void(TinyFont&)> damage;
        const char* reason;
    } cases[] = {
        // The crash this check is for: a 108-byte font whose character map record points 2 GB away.
        {"cmap 2 GB away",
         [](TinyFont& f) {
             f.put16(4, 1);  // one table record: the character map's
             // A table's offset stands 8 bytes into its record, after the tag and the checksum.
             f.put32(f.record("cmap") + 8, 0x7fffffff);
             f.bytes.resize(108);
         },
         "the table \"cmap\" lies outside the file"},
        {"cut short", [](TinyFont& f) { f.bytes.resize(f.bytes.size() - 40); }, "lies outside the file"},
        {"directory too long", [](TinyFont& f) { f.put16(4, 4000); }, "table directory lies outside the file"},
        {"no glyph table", [](TinyFont& f) { f.bytes.replace(f.record("glyf"), 4, "glyx"); }, "no \"glyf\" table"},
        {"subtable 2 GB away", [](TinyFont& f) { f.put32(f.cmap + 8, 0x7fffffff); }, "lies outside its table"},
        {"format 2 map", [](TinyFont& f) { f.put16(f.cmap_subtable(), 2); }, "format 2, which is not read"},
        {"search values", [](TinyFont& f) { f.put16(f.cmap_subtable() + 12, 40); }, "search values are wrong"},
        {"range offset far", [](TinyFont& f) { f.put16(f.cmap_subtable() + 28, 0x7ff0); }, "points outside its table"},
        {"glyph past the map", [](TinyFont& f) { f.put16(f.cmap_subtable() + 24, 40000 - 'A'); }, "maps to glyph 40000 of 2"},
        {"glyph past its table", [](TinyFont& f) { f.put16(f.loca + 4, 4000); }, "past their table, at glyph 1"},
        {"locations backwards", [](TinyFont& f) { f.put16(f.loca + 2, 14), f.put16(f.loca + 4, 10); },
         "run backwards or past their table, at glyph 1"},
        {"long locations short", [](TinyFont& f) { f.put16(f.head + 50, 1); }, "glyph locations are cut short"},
        {"no metrics", [](TinyFont& f) { f.put16(f.hhea + 34, 0); }, "no horizontal metrics"},
        {"metrics short", [](TinyFont& f) { f.put16(f.maxp + 4, 3), f.put16(f.hhea + 34, 3); }, "cut short"},
        {"flat line", [](TinyFont& f) { f.put16(f.hhea + 6, 800); }, "line height is not positive"},
        {"huge glyph", [](TinyFont& f) { f.put16(f.glyph_a() + 8, 30000); }, "out of proportion"},
        {"contours backwards", [](TinyFont& f) { f.put16(f.glyph_a(), 2), f.put16(f.glyph_a() + 12, 1); }, "out of order"},
        {"points past the glyph", [](TinyFont& f) { f.put16(f.glyph_a() + 10, 900); }, "glyph 1 is cut short"},
        {"lone off-curve point",
         [](TinyFont& f) {
             // The field holds the index of the contour's last point, so 0 means a single point.
             f.put16(f.glyph_a() + 10, 0);  // one point
             f.bytes[f.glyph_a() + 14] = '\0';  // off the curve
         },
         "one off-curve point"},
        {"made of itself",
         [](TinyFont& f) {
             // Read as a signed number this is -1; a negative contour count marks a composite
             // glyph.
             f.put16(f.glyph_a(), 0xFFFF);  // a composite of one part...
             // The flag 2 places the part by x and y offsets, so the case is not refused for
             // matching points instead. Following the parts without noticing the loop would never
             // end.
             f.put16(f.glyph_a() + 10, 2), f.put16(f.glyph_a() + 12, 1);  // ...which is glyph 1 itself
         },
         "made of itself"},
        {"placed by points", [](TinyFont& f) { f.put16(f.glyph_a(), 0xFFFF), f.put16(f.glyph_a() + 10, 0); }, "matching points"},
        {"outlines in CFF", [](TinyFont& f) { f.bytes.replace(0, 4, "OTTO"); }, "CFF"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that one damage cannot hide or cause the next one's
        // reason.
        TinyFont f = font_test::tiny_font();
        c.damage(f);
        EXPECT_THAT(front::font_problem(f.bytes, drawn), HasSubstr(c.reason)) << c.name;
    }
}

// The window's start: a damaged font file is refused and the built-in font draws; nothing reads it.
TEST(FontCheck, ADamagedFontFileFallsBackToTheBuiltInFont) {
    std::string path = ::testing::TempDir() + "font-XXXXXX";
    // mkstemp writes the real name over the X's in path's own buffer, so path names the created
    // file from here on.
    const int fd = mkstemp(path.data());
    ASSERT_GE(fd, 0);
    TinyFont f = font_test::tiny_font();
    f.put16(4, 1);
    f.put32(f.record("cmap") + 8, 0x7fffffff);
    f.bytes.resize(108);
    { std::ofstream(path, std::ios::binary) << f.bytes; }
    // The stream above lives for its one statement, so the file is flushed and closed before it is
    // loaded. The context must exist first, since the font atlas belongs to it.
    ImGui::CreateContext();
    std::string error;
    ImFont* font = front::load_font(path, 48, error);
    EXPECT_THAT(error, HasSubstr("is not a usable TrueType font (the table \"cmap\" lies outside the file)"));
    EXPECT_TRUE(font);
    // Building the atlas is when ImGui rasterises the fonts added to it, so success shows that the
    // fallback is usable.
    EXPECT_TRUE(ImGui::GetIO().Fonts->Build());
    ImGui::DestroyContext();
    std::filesystem::remove(path);
    ::close(fd);
}

}  // namespace
