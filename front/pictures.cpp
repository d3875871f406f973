/*
 * Turns PNG files and in-memory sprite pixels into OpenGL textures and keeps each for reuse. Named
 * pictures go from file through the decoder and a row flip to the GPU, and stay until the cache is
 * destroyed. Sprites with their own pixels skip the file and are keyed by pixel buffer, their
 * textures deleted once that buffer is gone. Uploads and deletions, the destructor's included,
 * need the OpenGL context current.
 */
#include "front/pictures.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "front/gl.h"
#include "platform/picture_decoder.h"

namespace front {

std::shared_ptr<const eng::Sprite> read_picture_file(const std::string& path, const std::string& name, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "no such file";
        return nullptr;
    }
    // If the size cannot be read, file_size returns the largest uintmax_t, so the file is refused
    // here too.
    if (std::filesystem::file_size(path, ec) > max_picture_bytes) {
        error = "larger than 8 MiB";
        return nullptr;
    }
    // The same hardened decoder as downloaded pictures: PNG only, sizes checked before decoding.
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return kits::decode_picture(bytes, max_picture_side, name, error);
}

namespace {

// Rows bottom first, as OpenGL and the pictures from files have them.
unsigned upload(const unsigned char* pixels, int w, int h, bool nearest) {
    unsigned texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // The default minifying filter reads mipmaps, so without any the texture would be incomplete;
    // this branch must set a filter that needs none.
    if (nearest) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    } else {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}
}  // namespace

// A decoded sprite's pixels run top row first; OpenGL's rows run bottom up.
Picture upload_sprite(const eng::Sprite& sprite, bool nearest) {
    const int w = static_cast<int>(sprite.width), h = static_cast<int>(sprite.height);
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    // Guards the copy below against reading past the buffer: a 2 by 3 sprite must hold exactly 8 *
    // 3 = 24 bytes.
    if (!sprite.pixels || w <= 0 || h <= 0 || sprite.pixels->size() != row * static_cast<std::size_t>(h)) return {};
    std::vector<std::uint8_t> flipped(sprite.pixels->size());
    // With h = 3, output row 0 takes source row 2, row 1 stays and row 2 takes source row 0.
    for (int y = 0; y < h; ++y)
        std::copy_n(sprite.pixels->data() + static_cast<std::size_t>(h - 1 - y) * row, row, flipped.data() + y * row);
    return {upload(flipped.data(), w, h, nearest), w, h};
}

Pictures::~Pictures() {
    for (auto& [name, p] : cache_)
        if (p.texture) glDeleteTextures(1, &p.texture);
    for (auto& [key, m] : made_)
        if (m.picture.texture) glDeleteTextures(1, &m.picture.texture);
}

const Picture& Pictures::get(const eng::Sprite& sprite) {
    if (!sprite.pixels) return get(sprite.name);
    // Sweeping before the lookup matters: a new buffer may get a freed one's address and would
    // otherwise find the old texture. A returned reference therefore lasts only until a sweep
    // after its pixels expire.
    for (auto it = made_.begin(); it != made_.end();) {
        if (!it->second.pixels.expired()) {
            ++it;
            continue;
        }
        if (it->second.picture.texture) glDeleteTextures(1, &it->second.picture.texture);
        it = made_.erase(it);
    }
    const Pixels* key = sprite.pixels.get();
    if (auto it = made_.find(key); it != made_.end()) return it->second.picture;
    Made& m = made_[key];
    m.pixels = sprite.pixels;
    m.picture = upload_sprite(sprite);
    return m.picture;
}

const Picture& Pictures::get(const std::string& name) {
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    // The entry is made before any check, so a failed name stays cached with texture 0 and is
    // neither retried nor warned about again. Map references survive later insertions.
    Picture& p = cache_[name];
    // Asset names never reach outside the pictures folder.
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name == "..") {
        warn_("front: picture name \"" + name + "\" is not a plain file name; drawn without a picture");
        return p;
    }
    const std::string path = folder_ + "/" + name + ".png";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        warn_("front: picture \"" + name + "\" has no file " + path + "; drawn without a picture");
        return p;
    }
    std::string error;
    auto sprite = read_picture_file(path, name, error);
    if (!sprite) {
        warn_("front: picture " + path + " cannot be decoded (" + error + "); drawn without a picture");
        return p;
    }
    p = upload_sprite(*sprite);
    return p;
}

}  // namespace front
