#include "front/pictures.h"

#include <epoxy/gl.h>
#include <stb/stb_image.h>

#include <filesystem>

namespace front {

Pictures::~Pictures() {
    for (auto& [name, p] : cache_)
        if (p.texture) glDeleteTextures(1, &p.texture);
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
    glGenTextures(1, &p.texture);
    glBindTexture(GL_TEXTURE_2D, p.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    stbi_image_free(pixels);
    p.width = w;
    p.height = h;
    return p;
}

}  // namespace front
