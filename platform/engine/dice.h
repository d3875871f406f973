#pragma once
// Random numbers that a seed fixes on every build and platform: mt19937's sequence, which the standard
// fixes exactly, turned into numbers by distributions of our own (libc++ and libstdc++ draw theirs
// differently). One Dice belongs to one user on the main thread.
#include <cstdint>
#include <random>

#include "platform/engine/math.h"

namespace eng {

class Dice {
public:
    explicit Dice(std::uint32_t seed = std::mt19937::default_seed) : generator_(seed) {}
    void seed(std::uint32_t seed) { generator_.seed(seed); }

    // Uniform in [lo, hi], both ends included; lo when hi is not above it.
    int between(int lo, int hi);
    // Uniform in [0, count); 0 when count is not positive.
    int index(int count) { return count > 0 ? between(0, count - 1) : 0; }
    // Uniform in [lo, hi); lo when hi is not above it.
    float range(float lo, float hi);
    // Uniform inside the unit sphere.
    Vec3 inside_unit_sphere();

private:
    std::mt19937 generator_;
};

}  // namespace eng
