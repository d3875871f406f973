#include "front/pictures.h"

#include <epoxy/gl.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <filesystem>

namespace front {

namespace {
// Rows bottom first, as OpenGL and the pictures from files have them.
unsigned upload(const unsigned char* pixels, int w, int h) {
    unsigned texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}
}  // namespace

Pictures::~Pictures() {
    for (auto& [name, p] : cache_)
        if (p.texture) glDeleteTextures(1, &p.texture);
    for (auto& [key, m] : made_)
        if (m.picture.texture) glDeleteTextures(1, &m.picture.texture);
}

const Picture& Pictures::get(const eng::Sprite& sprite) {
    if (!sprite.pixels) return get(sprite.name);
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
    const int w = static_cast<int>(sprite.width), h = static_cast<int>(sprite.height);
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    if (w <= 0 || h <= 0 || sprite.pixels->size() != row * static_cast<std::size_t>(h)) return m.picture;
    Pixels flipped(sprite.pixels->size());
    for (int y = 0; y < h; ++y)
        std::copy_n(sprite.pixels->data() + static_cast<std::size_t>(h - 1 - y) * row, row, flipped.data() + y * row);
    m.picture = {upload(flipped.data(), w, h), w, h};
    return m.picture;
}

const Picture& Pictures::get(const std::string& name) {
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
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
    int w = 0, h = 0, channels = 0;
    stbi_set_flip_vertically_on_load(1);  // OpenGL's rows run bottom up
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        warn_("front: picture " + path + " cannot be decoded (" + stbi_failure_reason() + "); drawn without a picture");
        return p;
    }
    p.texture = upload(pixels, w, h);
    stbi_image_free(pixels);
    p.width = w;
    p.height = h;
    return p;
}

}  // namespace front
