#pragma once
// The smallest TrueType font the interface can draw with: two glyphs (an empty one and a triangle for
// 'A'), a segment character map, short glyph locations. where() gives the offsets of its parts, so a
// test can damage one field at a time.
#include <cstdint>
#include <string>

namespace font_test {

struct TinyFont {
    std::string bytes;
    std::size_t table_records = 12;  // the directory's records, 16 bytes each, in tag order
    std::size_t cmap = 0, glyf = 0, head = 0, hhea = 0, hmtx = 0, loca = 0, maxp = 0;
    std::size_t cmap_subtable() const { return cmap + 12; }
    std::size_t glyph_a() const { return glyf; }  // glyph 0 is empty: glyph 1 starts the table

    void put16(std::size_t at, std::uint16_t v) {
        bytes[at] = static_cast<char>(v >> 8);
        bytes[at + 1] = static_cast<char>(v);
    }
    void put32(std::size_t at, std::uint32_t v) {
        put16(at, static_cast<std::uint16_t>(v >> 16));
        put16(at + 2, static_cast<std::uint16_t>(v));
    }
    // The record of the table with this tag.
    std::size_t record(const char* tag) const {
        for (std::size_t at = table_records;; at += 16)
            if (bytes.compare(at, 4, tag) == 0) return at;
    }
};

inline TinyFont tiny_font() {
    auto be = [](std::string& s, std::uint32_t v, int size) {
        for (int i = size - 1; i >= 0; --i) s += static_cast<char>(v >> (8 * i));
    };
    std::string head, hhea, maxp, hmtx, glyf, loca, cmap;
    be(head, 0x00010000, 4), be(head, 0x00010000, 4), be(head, 0, 4), be(head, 0x5F0F3CF5, 4), be(head, 0, 2);
    be(head, 1000, 2);  // units per em
    head += std::string(16, '\0');
    be(head, 0, 2), be(head, 0, 2), be(head, 500, 2), be(head, 700, 2);  // the box of every glyph
    be(head, 0, 2), be(head, 8, 2), be(head, 2, 2), be(head, 0, 2), be(head, 0, 2);  // ..., short locations
    be(hhea, 0x00010000, 4), be(hhea, 800, 2), be(hhea, 0xFFFF & -200, 2);  // ascent, descent
    hhea += std::string(24, '\0');
    be(hhea, 0, 2), be(hhea, 2, 2);  // metric format, two metrics
    be(maxp, 0x00005000, 4), be(maxp, 2, 2);  // two glyphs
    be(hmtx, 500, 2), be(hmtx, 0, 2), be(hmtx, 550, 2), be(hmtx, 0, 2);
    // Glyph 1: one contour of three on-curve points, (0, 0) (250, 700) (500, 0).
    be(glyf, 1, 2), be(glyf, 0, 2), be(glyf, 0, 2), be(glyf, 500, 2), be(glyf, 700, 2);
    be(glyf, 2, 2), be(glyf, 0, 2);  // last point 2, no instructions
    glyf += std::string(3, '\x01');
    be(glyf, 0, 2), be(glyf, 250, 2), be(glyf, 250, 2);
    be(glyf, 0, 2), be(glyf, 700, 2), be(glyf, 0xFFFF & -700, 2);
    glyf += '\0';  // to an even length
    be(loca, 0, 2), be(loca, 0, 2), be(loca, static_cast<std::uint32_t>(glyf.size() / 2), 2);
    be(cmap, 0, 2), be(cmap, 1, 2), be(cmap, 3, 2), be(cmap, 1, 2), be(cmap, 12, 4);  // Windows Unicode
    be(cmap, 4, 2), be(cmap, 32, 2), be(cmap, 0, 2), be(cmap, 4, 2), be(cmap, 4, 2), be(cmap, 1, 2), be(cmap, 0, 2);
    be(cmap, 'A', 2), be(cmap, 0xFFFF, 2), be(cmap, 0, 2), be(cmap, 'A', 2), be(cmap, 0xFFFF, 2);
    be(cmap, 0xFFFF & (1 - 'A'), 2), be(cmap, 1, 2), be(cmap, 0, 2), be(cmap, 0, 2);  // 'A' is glyph 1

    TinyFont f;
    const std::pair<const char*, std::string*> tables[] = {{"cmap", &cmap}, {"glyf", &glyf}, {"head", &head},
                                                           {"hhea", &hhea}, {"hmtx", &hmtx}, {"loca", &loca},
                                                           {"maxp", &maxp}};
    be(f.bytes, 0x00010000, 4), be(f.bytes, 7, 2), be(f.bytes, 64, 2), be(f.bytes, 2, 2), be(f.bytes, 48, 2);
    std::size_t at = 12 + 16 * std::size(tables);
    std::size_t* offsets[] = {&f.cmap, &f.glyf, &f.head, &f.hhea, &f.hmtx, &f.loca, &f.maxp};
    for (std::size_t i = 0; i < std::size(tables); ++i) {
        f.bytes += tables[i].first;
        be(f.bytes, 0, 4), be(f.bytes, static_cast<std::uint32_t>(at), 4);
        be(f.bytes, static_cast<std::uint32_t>(tables[i].second->size()), 4);
        *offsets[i] = at;
        at += (tables[i].second->size() + 3) / 4 * 4;
    }
    for (auto& [tag, table] : tables) f.bytes += *table + std::string((4 - table->size() % 4) % 4, '\0');
    return f;
}

}  // namespace font_test
