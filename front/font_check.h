#pragma once
// Checks a TrueType font file before stb_truetype (in Dear ImGui too) reads it. That reader follows the
// file's offsets and counts without checking them, so a damaged or hostile font could make it read far
// outside the file: every table it reads is checked to lie inside the file, and what it reads inside
// them (the character map, the glyph locations and metrics, every glyph's outline, the glyphs of the
// characters drawn) to lie inside their tables, with counts that keep the drawing of a glyph small.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace front {

// The characters drawn, as inclusive ranges of code points.
using CodePointRanges = std::vector<std::pair<unsigned, unsigned>>;

// "" when bytes are a font whose first face stb_truetype can read and draw the ranges with; otherwise
// what is wrong, for the log ("the table \"cmap\" lies outside the file").
std::string font_problem(std::string_view bytes, const CodePointRanges& drawn);

}  // namespace front
