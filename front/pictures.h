#pragma once
// Pictures as OpenGL textures, decoded from assets/pictures/<name>.png on first use and kept. A missing
// or undecodable picture is reported once through the log and then drawn as its tint alone (texture 0).
#include <functional>
#include <map>
#include <string>

namespace front {

struct Picture {
    unsigned texture = 0;
    int width = 0, height = 0;
};

class Pictures {
public:
    Pictures(std::string folder, std::function<void(const std::string&)> warn)
        : folder_(std::move(folder)), warn_(std::move(warn)) {}
    ~Pictures();
    Pictures(const Pictures&) = delete;
    Pictures& operator=(const Pictures&) = delete;

    // The picture of that name; texture 0 when it cannot be had.
    const Picture& get(const std::string& name);

private:
    std::string folder_;
    std::function<void(const std::string&)> warn_;
    std::map<std::string, Picture> cache_;
};

}  // namespace front
