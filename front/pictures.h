#pragma once
// Pictures as OpenGL textures, decoded from assets/pictures/<name>.png on first use and kept. A missing
// or undecodable picture is reported once through the log and then drawn as its tint alone (texture 0).
// A sprite made while the game runs (a download) carries its own pixels: uploaded once and let go
// when the sprite is gone.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/ui.h"

namespace front {

constexpr int max_picture_side = 4096;
constexpr std::uintmax_t max_picture_bytes = 8u << 20;

// Reads a picture file (PNG, at most max_picture_bytes, sides at most max_picture_side) into its
// pixels; on a refusal returns nullptr with error saying why.
std::shared_ptr<const eng::Sprite> read_picture_file(const std::string& path, const std::string& name, std::string& error);

struct Picture {
    unsigned texture = 0;
    int width = 0, height = 0;
};

// The sprite's pixels as a texture of their own (repeating; mipmapped unless nearest); an empty picture
// when the sprite holds no pixels of its size.
Picture upload_sprite(const eng::Sprite& sprite, bool nearest = false);

class Pictures {
public:
    Pictures(std::string folder, std::function<void(const std::string&)> warn)
        : folder_(std::move(folder)), warn_(std::move(warn)) {}
    ~Pictures();
    Pictures(const Pictures&) = delete;
    Pictures& operator=(const Pictures&) = delete;

    // The picture of that name; texture 0 when it cannot be had.
    const Picture& get(const std::string& name);
    // The sprite's own pixels when it has them, else the picture of its name.
    const Picture& get(const eng::Sprite& sprite);

private:
    using Pixels = std::vector<std::uint8_t>;
    struct Made {
        std::weak_ptr<const Pixels> pixels;  // expired: the sprite is gone and the texture with it
        Picture picture;
    };
    std::string folder_;
    std::function<void(const std::string&)> warn_;
    std::map<std::string, Picture> cache_;
    std::map<const Pixels*, Made> made_;
};

}  // namespace front
