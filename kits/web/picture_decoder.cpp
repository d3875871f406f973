#include "platform/picture_decoder.h"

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

bool is_png(std::string_view b) { return b.starts_with(std::string_view("\x89PNG\r\n\x1a\n", 8)); }

std::uint32_t big_endian(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
}
}  // namespace

// PNG only: fuzzing found this stb_image's JPEG decoder writing and reading out of bounds on hostile
// files, and pictures come from a server. Static, so no other stb_image in the program can clash.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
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
        error = "not a PNG picture";
        return nullptr;
    }
    // The size the header chunk declares comes first, so that a picture too large to show is refused
    // for its size (the decoder alone would only say it cannot read it).
    if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR") {
        error = "a PNG picture without its header chunk (IHDR) first";
        return nullptr;
    }
    const std::uint32_t declared_width = big_endian(bytes, 16), declared_height = big_endian(bytes, 20);
    if (declared_width == 0 || declared_height == 0 || declared_width > static_cast<std::uint32_t>(max_side) ||
        declared_height > static_cast<std::uint32_t>(max_side)) {
        error = "the picture is " + std::to_string(declared_width) + " x " + std::to_string(declared_height) +
                " pixels; at most " + std::to_string(max_side) + " x " + std::to_string(max_side) + " is shown";
        return nullptr;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    allocation_cap = 1024 * 1024;  // reading the header needs little
    if (!stbi_info_from_memory(data, size, &width, &height, &channels)) {
        error = std::string("the picture cannot be decoded: ") + stbi_failure_reason();
        return nullptr;
    }
    if (width != static_cast<int>(declared_width) || height != static_cast<int>(declared_height)) {
        error = "the picture's size changed while decoding";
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
