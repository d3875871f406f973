#include "kits/web/picture_decoder.h"

#include <climits>
#include <cstdint>
#include <vector>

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
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, size, &width, &height, &channels)) {
        error = "not a PNG or JPEG picture";
        return nullptr;
    }
    if (width <= 0 || height <= 0 || width > max_side || height > max_side) {
        error = "the picture is " + std::to_string(width) + " x " + std::to_string(height) + " pixels; at most " +
                std::to_string(max_side) + " x " + std::to_string(max_side) + " is shown";
        return nullptr;
    }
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
