#include "kits/web/picture_decoder.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {
// stb_image sizes some buffers from what the file claims (a chunk's length, inflated data) before it
// has checked there is that much: every allocation of a decode is held to a budget derived from the
// largest picture shown, so a few hostile bytes cannot ask for gigabytes.
thread_local std::size_t allocation_cap = 0;
void* capped_malloc(std::size_t n) { return n <= allocation_cap ? std::malloc(n) : nullptr; }
void* capped_realloc(void* p, std::size_t n) { return n <= allocation_cap ? std::realloc(p, n) : nullptr; }

// This stb_image does not check that a JPEG Huffman table has at most 256 codes and writes past the
// table when it has more: every table is checked here before the decoder sees the file. Walks the
// markers, stepping over entropy-coded data, up to the end of the picture.
enum class Jpeg { Fits, NotJpeg, Broken };
Jpeg check_jpeg_tables(std::string_view b) {
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(b[i]); };
    // The start-of-image marker, after any fill bytes, as the decoder reads it.
    std::size_t pos = 0;
    while (pos < b.size() && at(pos) == 0xFF) ++pos;
    if (pos == 0 || pos >= b.size() || at(pos) != 0xD8) return Jpeg::NotJpeg;
    ++pos;
    bool in_scan = false;
    while (pos + 1 < b.size()) {
        if (at(pos) != 0xFF) {
            if (!in_scan) return Jpeg::Broken;
            ++pos;
            continue;
        }
        const unsigned char m = at(pos + 1);
        if (m == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        if (m == 0x00 || (m >= 0xD0 && m <= 0xD7) || m == 0x01) {  // stuffed byte, restart, TEM
            pos += 2;
            continue;
        }
        if (m == 0xD9) return Jpeg::Fits;  // end of image
        if (pos + 3 >= b.size()) return Jpeg::Broken;
        const std::size_t length = (static_cast<std::size_t>(at(pos + 2)) << 8) | at(pos + 3);
        if (length < 2 || pos + 2 + length > b.size()) return Jpeg::Broken;
        if (m == 0xC4) {
            std::size_t t = pos + 4;
            const std::size_t end = pos + 2 + length;
            while (t < end) {
                if (t + 17 > end) return Jpeg::Broken;
                std::size_t codes = 0;
                for (std::size_t i = 1; i <= 16; ++i) codes += at(t + i);
                if (codes > 256 || t + 17 + codes > end) return Jpeg::Broken;
                t += 17 + codes;
            }
        }
        in_scan = m == 0xDA;
        pos += 2 + length;
    }
    return Jpeg::Fits;  // cut short: the decoder reports that itself
}

bool is_png(std::string_view b) { return b.starts_with(std::string_view("\x89PNG\r\n\x1a\n", 8)); }
}  // namespace

// Only the two formats promotion pictures come in: less decoder for hostile bytes to reach. Static, so
// no other stb_image in the program can clash with ours.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 16384
#define STBI_MALLOC(n) capped_malloc(n)
#define STBI_REALLOC(p, n) capped_realloc(p, n)
#define STBI_FREE(p) std::free(p)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace kits {

std::shared_ptr<const eng::Sprite> decode_picture(std::string_view bytes, int max_side, std::string name,
                                                  std::string& error) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        error = bytes.empty() ? "the picture is empty" : "the picture is too large";
        return nullptr;
    }
    if (!is_png(bytes)) {
        // Everything else goes to the JPEG decoder, which must not see tables that overflow it.
        const Jpeg jpeg = check_jpeg_tables(bytes);
        if (jpeg != Jpeg::Fits) {
            error = jpeg == Jpeg::NotJpeg ? "not a PNG or JPEG picture" : "the picture cannot be decoded: broken JPEG tables";
            return nullptr;
        }
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    allocation_cap = 1024 * 1024;  // reading the header needs little
    if (!stbi_info_from_memory(data, size, &width, &height, &channels)) {
        error = "not a PNG or JPEG picture";
        return nullptr;
    }
    if (width <= 0 || height <= 0 || width > max_side || height > max_side) {
        error = "the picture is " + std::to_string(width) + " x " + std::to_string(height) + " pixels; at most " +
                std::to_string(max_side) + " x " + std::to_string(max_side) + " is shown";
        return nullptr;
    }
    // Room for the decoded picture and its filtered rows at up to 16 bits per channel.
    allocation_cap = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 8 + 1024 * 1024;
    int w = 0, h = 0;
    stbi_uc* rgba = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
    if (!rgba) {
        error = std::string("the picture cannot be decoded: ") + stbi_failure_reason();
        return nullptr;
    }
    // The header was checked above; the decoder reports the size again, and only that one is trusted.
    if (w != width || h != height) {
        stbi_image_free(rgba);
        error = "the picture's size changed while decoding";
        return nullptr;
    }
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    auto pixels = std::make_shared<std::vector<std::uint8_t>>(rgba, rgba + count);
    stbi_image_free(rgba);

    auto sprite = std::make_shared<eng::Sprite>();
    sprite->name = std::move(name);
    sprite->width = static_cast<float>(w);
    sprite->height = static_cast<float>(h);
    sprite->pixels = std::move(pixels);
    return sprite;
}

}  // namespace kits
