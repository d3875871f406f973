/*
 * Reads a font's big-endian fields straight from its bytes in seven stages, from the file header
 * to the characters to be drawn. Each stage leaves offsets and counts in the object that later
 * stages use without checking them again, so the order matters. The first stage that fails writes
 * its reason to problem_ and ends the run. Glyph outlines are walked recursively, with a state for
 * each glyph that catches loops and spares repeated work. stb_truetype is given the bytes only in
 * the last stage, once the others have passed.
 */
#include "front/font_check.h"

#include <stb/stb_truetype.h>

#include <cstdint>
#include <optional>

namespace front {

namespace {

// Glyph outlines are drawn in at most this many points, composite glyphs nest at most this deep, and a
// glyph is at most this many times as wide or tall as a line: enough for every real font, and a
// bound on what one glyph costs to draw.
constexpr std::uint64_t max_glyph_points = 1 << 18;
constexpr int max_composite_depth = 8;
constexpr int max_glyph_lines = 8;

// A table's place, counted from the start of the file even when the face sits inside a collection.
struct Table {
    std::uint32_t at = 0, size = 0;
    bool found = false;
};

// Good for one run: start_ and the found flags are not reset. It holds only a view, so the bytes
// must outlive it.
class FontCheck {
public:
    explicit FontCheck(std::string_view bytes) : b_(bytes) {}

    // The && chain is what makes the unchecked reads valid. For example, metrics() may read two
    // bytes at head_.at + 50 because tables() has required 54 bytes there.
    std::string run(const CodePointRanges& drawn) {
        if (header() && tables() && metrics() && glyph_locations() && glyphs() && character_map() && characters(drawn))
            return {};
        return problem_;
    }

private:
    // Compares by subtraction, so at + n is never formed and cannot overflow; the first test keeps
    // the subtraction from wrapping. With 12 bytes, at 10 and n 4 fail, as only 2 are left.
    bool has(std::uint64_t at, std::uint64_t n) const { return at <= b_.size() && n <= b_.size() - at; }
    // Big-endian, and without a bounds check: the caller must have shown that both bytes exist.
    // The casts stop bytes from 0x80 up being sign-extended. Bytes 01 02 give 258.
    std::uint16_t u16(std::uint64_t at) const {
        return static_cast<std::uint16_t>(static_cast<unsigned char>(b_[at]) << 8 | static_cast<unsigned char>(b_[at + 1]));
    }
    std::int16_t s16(std::uint64_t at) const { return static_cast<std::int16_t>(u16(at)); }
    std::uint32_t u32(std::uint64_t at) const { return std::uint32_t{u16(at)} << 16 | u16(at + 2); }
    // Returns false so that a check can end with "return fail(...)". Callers up the chain pass the
    // false on without calling it again, so the innermost reason is the one reported.
    bool fail(std::string why) {
        problem_ = std::move(why);
        return false;
    }

    bool header() {
        if (!has(0, 12)) return fail("the file is too short for a font");
        const std::uint32_t tag = u32(0);
        if (tag == 0x74746366) {  // "ttcf": a collection, of which the first face is used
            // The signed cast also refuses face counts from 0x80000000 up. Sixteen bytes are
            // needed because the first face's offset is read at 12.
            if (!has(0, 16) || (u32(4) != 0x00010000 && u32(4) != 0x00020000) || static_cast<std::int32_t>(u32(8)) <= 0)
                return fail("the font collection's header is damaged");
            start_ = u32(12);
        }
        // A collection can give any 32-bit start, so the face's own 12 bytes are checked afresh;
        // for a single font start_ is still 0.
        if (!has(start_, 12)) return fail("the font's header lies outside the file");
        const std::uint32_t kind = u32(start_);
        if (kind == 0x4f54544f) return fail("its outlines are CFF (an OpenType font), which is not read");
        if (kind != 0x00010000 && kind != 0x74727565) return fail("it is not a TrueType font");
        return true;
    }

    bool tables() {
        // Widened to 64 bits so that adding 12 to a large start_ cannot wrap.
        const std::uint64_t count = u16(start_ + 4), directory = std::uint64_t{start_} + 12;
        if (!has(directory, 16 * count)) return fail("its table directory lies outside the file");
        // The least sizes cover the fields read at fixed places, such as the 16-bit count at 34 in
        // hhea. Tables with 0 here depend on the glyph count, so later stages measure them.
        const struct {
            const char* tag;
            Table* table;
            std::uint32_t least;
        } wanted[] = {{"cmap", &cmap_, 4}, {"head", &head_, 54}, {"hhea", &hhea_, 36}, {"hmtx", &hmtx_, 0},
                      {"loca", &loca_, 0}, {"glyf", &glyf_, 0}, {"maxp", &maxp_, 6}};
        // As the reader does: the first record of each tag is the table.
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t record = directory + 16 * i;
            for (const auto& w : wanted) {
                if (w.table->found || b_.substr(record, 4) != w.tag) continue;
                w.table->at = u32(record + 8);
                w.table->size = u32(record + 12);
                w.table->found = true;
                if (!has(w.table->at, w.table->size))
                    return fail(std::string("the table \"") + w.tag + "\" lies outside the file");
            }
        }
        for (const auto& w : wanted) {
            if (!w.table->found) return fail(std::string("it has no \"") + w.tag + "\" table");
            if (w.table->size < w.least) return fail(std::string("its \"") + w.tag + "\" table is too short");
        }
        return true;
    }

    bool metrics() {
        long_locations_ = u16(head_.at + 50);
        if (long_locations_ > 1) return fail("its glyph location format is unknown");
        const std::uint16_t units = u16(head_.at + 18);
        if (units < 16 || units > 16384) return fail("its units per em are out of range");
        glyph_count_ = u16(maxp_.at + 4);
        if (glyph_count_ == 0) return fail("it has no glyphs");
        // Ascent minus descent, and descent is usually negative: 1900 and -500 give a line of 2400
        // units. Glyph boxes are measured against it.
        line_ = s16(hhea_.at + 4) - s16(hhea_.at + 6);
        if (line_ < 1) return fail("its line height is not positive");
        const std::uint64_t metrics = u16(hhea_.at + 34);
        if (metrics == 0) return fail("it has no horizontal metrics");
        // The first glyphs have 4-byte entries and the rest only 2 bytes: 100 glyphs with 60 full
        // entries need 240 + 80 = 320 bytes. The minimum keeps glyph_count_ - full from going
        // below zero.
        const std::uint64_t full = std::min<std::uint64_t>(metrics, glyph_count_);
        if (4 * full + 2 * (glyph_count_ - full) > hmtx_.size) return fail("its horizontal metrics are cut short");
        return true;
    }

    bool glyph_locations() {
        const std::uint64_t entry = long_locations_ ? 4 : 2;
        // There is one entry more than there are glyphs, because a glyph ends where the next one
        // starts.
        if ((std::uint64_t{glyph_count_} + 1) * entry > loca_.size) return fail("its glyph locations are cut short");
        std::uint64_t previous = 0;
        for (std::uint64_t i = 0; i <= glyph_count_; ++i) {
            const std::uint64_t at = loca_.at + i * entry;
            // Short entries hold half the offset: a stored 50 means byte 100.
            const std::uint64_t offset = long_locations_ ? u32(at) : std::uint64_t{u16(at)} * 2;
            // Offsets that never fall and stay within glyf_ let glyph() subtract neighbours and
            // read the slice between them. Entry i is also the end of glyph i - 1, which is the
            // one named.
            if (offset < previous || offset > glyf_.size)
                return fail("its glyph locations run backwards or past their table, at glyph " + std::to_string(i ? i - 1 : 0));
            previous = offset;
        }
        return true;
    }

    // Takes glyph_count_ itself too, for the end of the last glyph.
    std::uint64_t location(std::uint64_t glyph) const {
        const std::uint64_t at = loca_.at + glyph * (long_locations_ ? 4 : 2);
        return long_locations_ ? u32(at) : std::uint64_t{u16(at)} * 2;
    }

    bool glyphs() {
        points_.assign(glyph_count_, 0);
        state_.assign(glyph_count_, 0);
        for (std::uint64_t g = 0; g < glyph_count_; ++g)
            if (!glyph(g, 0)) return false;
        return true;
    }

    // Checks glyph (and the glyphs it is made of) and counts its points; false says why it is damaged.
    bool glyph(std::uint64_t g, int depth) {
        // A part shared by many composites is walked once; its count is then taken from points_.
        if (state_[g] == 2) return true;
        // Meeting a glyph still in state 1 means a loop: if 5 uses 7 and 7 uses 5, the second
        // visit to 5 stops here. The depth limit bounds the recursion.
        if (state_[g] == 1 || depth > max_composite_depth) return fail("glyph " + std::to_string(g) + " is made of itself, or nests too deep");
        state_[g] = 1;
        const std::uint64_t from = location(g), to = location(g + 1);
        const std::string name = "glyph " + std::to_string(g);
        std::uint64_t points = 0;
        // Equal offsets mean a glyph without an outline, such as a space; it passes with 0 points.
        if (to > from) {
            const std::uint64_t at = glyf_.at + from, size = to - from;
            if (size < 10) return fail(name + " is cut short");
            const std::int32_t width = s16(at + 6) - s16(at + 2), height = s16(at + 8) - s16(at + 4);
            if (width < 0 || height < 0 || width > max_glyph_lines * line_ || height > max_glyph_lines * line_)
                return fail(name + " has a box out of proportion to the font's lines");
            // Positive is a simple outline, negative a composite, and zero has nothing more to
            // check.
            const int contours = s16(at);
            if (contours > 0 && !outline(at, size, contours, name, points)) return false;
            if (contours < 0 && !components(at, size, depth, name, points)) return false;
        }
        points_[g] = points;
        state_[g] = 2;
        return true;
    }

    // Walks a simple glyph: contour ends, instruction length, instructions, flags, then x and y
    // coordinates. Offsets here count from the glyph's start, so they are compared with size.
    bool outline(std::uint64_t at, std::uint64_t size, int contours, const std::string& name, std::uint64_t& points) {
        const std::uint64_t ends = 10, instructions = ends + 2 * std::uint64_t(contours);
        if (instructions + 2 > size) return fail(name + " is cut short");
        // Contours end at increasing points; one of a single off-curve point cannot be drawn.
        std::int64_t last = -1;
        std::vector<std::uint16_t> end(contours);
        for (int c = 0; c < contours; ++c) {
            end[c] = u16(at + ends + 2 * c);
            if (end[c] <= last) return fail(name + " has contours out of order");
            last = end[c];
        }
        const std::uint64_t count = static_cast<std::uint64_t>(last) + 1;
        // The instruction length may carry p past the glyph; the test before each flag byte
        // catches that.
        std::uint64_t p = instructions + 2 + u16(at + instructions);
        std::vector<unsigned char> flags;
        flags.reserve(count);
        unsigned char flag = 0, repeat = 0;
        for (std::uint64_t i = 0; i < count; ++i) {
            if (repeat == 0) {
                if (p >= size) return fail(name + " is cut short");
                flag = static_cast<unsigned char>(b_[at + p++]);
                // Bit 8 says that the next byte counts further points with the same flag: a repeat
                // of 3 covers 4 points in 2 bytes.
                if (flag & 8) {
                    if (p >= size) return fail(name + " is cut short");
                    repeat = static_cast<unsigned char>(b_[at + p++]);
                }
            } else {
                --repeat;
            }
            flags.push_back(flag);
        }
        // Adds up the bytes of the x coordinates without reading them: one for a short value, none
        // for an unchanged one, otherwise two. The next line does the same for y with its own
        // bits.
        for (unsigned char f : flags) p += (f & 2) ? 1 : (f & 16) ? 0 : 2;
        for (unsigned char f : flags) p += (f & 4) ? 1 : (f & 32) ? 0 : 2;
        if (p > size) return fail(name + " is cut short");
        std::uint64_t first = 0;
        for (int c = 0; c < contours; ++c) {
            // A contour whose end equals its first point has one point: with ends 3 and 4, the
            // second holds only point 4.
            if (end[c] == first && !(flags[first] & 1)) return fail(name + " has a contour of one off-curve point");
            first = end[c] + 1u;
        }
        // Each contour counts as two extra points, so 20 points in 2 contours give 24. With 16-bit
        // ends and counts this stays below max_glyph_points, so only components() tests that
        // limit.
        points = count + 2 * std::uint64_t(contours);
        return true;
    }

    bool components(std::uint64_t at, std::uint64_t size, int depth, const std::string& name, std::uint64_t& points) {
        std::uint64_t p = 10;
        for (bool more = true; more;) {
            if (p + 4 > size) return fail(name + " is cut short");
            const std::uint16_t flags = u16(at + p), part = u16(at + p + 2);
            p += 4;
            if (!(flags & 2)) return fail(name + " places a part by matching points, which is not read");
            p += (flags & 1) ? 4 : 2;
            // The optional transform is one scale, two scales or a 2 by 2 matrix, at 2 bytes a
            // number.
            p += (flags & 8) ? 2 : (flags & 64) ? 4 : (flags & 128) ? 8 : 0;
            if (p > size) return fail(name + " is cut short");
            // Set before the continue below, which goes straight to the loop's condition.
            more = flags & 32;
            if (part >= glyph_count_) continue;  // the reader draws nothing for it
            if (!glyph(part, depth + 1)) return false;
            points += points_[part];
            // Tested after each part, since composites that repeat composites multiply their
            // points at every level.
            if (points > max_glyph_points) return fail(name + " has too many points");
        }
        return true;
    }

    bool character_map() {
        const std::uint64_t count = u16(cmap_.at + 2);
        if (4 + 8 * count > cmap_.size) return fail("its character map is cut short");
        // As the reader chooses: the last Unicode encoding (Windows Unicode, or any of the Unicode platform).
        std::optional<std::uint64_t> chosen;
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t record = cmap_.at + 4 + 8 * i;
            const std::uint16_t platform = u16(record), encoding = u16(record + 2);
            if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) chosen = u32(record + 4);
        }
        if (!chosen) return fail("it has no Unicode character map");
        // The offset counts from the start of cmap, and two bytes must follow it for the format
        // number.
        if (*chosen == 0 || *chosen + 2 > cmap_.size) return fail("its Unicode character map lies outside its table");
        const std::uint64_t at = cmap_.at + *chosen, size = cmap_.size - *chosen;
        switch (u16(at)) {
            case 0:
                if (size < 6 || u16(at + 2) < 6 || u16(at + 2) > size) return fail("its character map is cut short");
                return true;
            case 6:
                if (size < 10 || 10 + 2 * std::uint64_t{u16(at + 8)} > size) return fail("its character map is cut short");
                return true;
            case 4: return segments(at, size);
            case 12:
            case 13:
                // 64-bit arithmetic keeps a huge 32-bit group count from wrapping; 3 groups need
                // 16 + 36 = 52 bytes.
                if (size < 16 || 16 + 12 * std::uint64_t{u32(at + 12)} > size) return fail("its character map is cut short");
                return true;
            default: return fail("its character map is of format " + std::to_string(u16(at)) + ", which is not read");
        }
    }

    // A segment map: the reader's binary search follows the header's search values, and a segment with
    // a range offset reads its glyphs from the table that follows.
    bool segments(std::uint64_t at, std::uint64_t size) {
        if (size < 14) return fail("its character map is cut short");
        // The header stores twice the segment count, which is also the byte length of each of the
        // four arrays.
        const std::uint64_t twice = u16(at + 6), count = twice / 2;
        if (count == 0 || twice % 2 || 16 + 8 * count > size) return fail("its character map is cut short");
        std::uint64_t range = 2;
        int selector = 0;
        while (range * 2 <= twice) range *= 2, ++selector;
        // The range is the largest power of two not above twice: 39 segments give 78, so range 64,
        // selector 5 and remainder 14.
        if (u16(at + 8) != range || u16(at + 10) != selector || u16(at + 12) != twice - range)
            return fail("its character map's search values are wrong");
        for (std::uint64_t item = 0; item < count; ++item) {
            const std::uint16_t last = u16(at + 14 + 2 * item), first = u16(at + 16 + twice + 2 * item);
            const std::uint64_t offset_at = 16 + 3 * twice + 2 * item, offset = u16(at + offset_at);
            // Without a range offset the glyph comes from the segment's delta alone, so no table
            // is read.
            if (offset == 0 || first > last) continue;
            // The offset counts from its own entry: an entry at 28 with offset 4, for characters
            // 65 to 90, reads up to 28 + 4 + 50 + 2 = 84.
            if (offset_at + offset + 2 * std::uint64_t(last - first) + 2 > size)
                return fail("its character map points outside its table");
        }
        return true;
    }

    // The glyphs of the characters drawn exist: the reader's metrics do not check the glyph number.
    bool characters(const CodePointRanges& drawn) {
        stbtt_fontinfo info;
        std::string copy(b_);  // the reader takes a mutable pointer
        // info keeps pointing into copy, so copy must live through the lookups below. start_ fits
        // an int because font_problem() limits the file's size and header() places the start
        // inside it.
        if (!stbtt_InitFont(&info, reinterpret_cast<unsigned char*>(copy.data()), static_cast<int>(start_)))
            return fail("it is not a usable TrueType font");
        // The cap at 0x10ffff also ends the loop when a range runs to the largest unsigned value,
        // where c would wrap to 0. An unmapped character gives glyph 0, which passes.
        for (const auto& [from, to] : drawn)
            for (unsigned c = from; c <= to && c <= 0x10ffff; ++c) {
                const int g = stbtt_FindGlyphIndex(&info, static_cast<int>(c));
                if (g < 0 || g >= glyph_count_)
                    return fail("the character U+" + std::to_string(c) + " maps to glyph " + std::to_string(g) + " of " +
                                std::to_string(glyph_count_));
            }
        return true;
    }

    std::string_view b_;
    std::string problem_;
    std::uint32_t start_ = 0;
    Table cmap_, head_, hhea_, hmtx_, loca_, glyf_, maxp_;
    unsigned long_locations_ = 0;
    std::uint16_t glyph_count_ = 0;
    std::int32_t line_ = 0;
    // Indexed by glyph, and final only once the glyph's state is 2.
    std::vector<std::uint64_t> points_;
    std::vector<unsigned char> state_;  // 0 unchecked, 1 being checked, 2 checked
};

}  // namespace

std::string font_problem(std::string_view bytes, const CodePointRanges& drawn) {
    // Offsets are handed to stb_truetype as int, so larger files are refused before anything is
    // read.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return "the file is too large for a font";
    return FontCheck(bytes).run(drawn);
}

}  // namespace front
