// The interface font's check and what follows it: a font the check accepts is drawn as the window
// draws it (stb_truetype packing the characters of ImGui's default ranges at the game's size), and
// that must stay inside the file and inside reason, whatever the file holds.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "front/font_check.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string problem = front::font_problem(bytes, {{0x20, 0xff}});
    if (!problem.empty()) return 0;
    std::vector<unsigned char> font(data, data + size);
    std::vector<unsigned char> atlas(512 * 512);
    std::vector<stbtt_packedchar> chars(0x100 - 0x20);
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, atlas.data(), 512, 512, 0, 1, nullptr)) return 0;
    stbtt_PackFontRange(&pack, font.data(), 0, 48, 0x20, static_cast<int>(chars.size()), chars.data());
    stbtt_PackEnd(&pack);
    return 0;
}
