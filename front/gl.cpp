#include "front/gl.h"

#include <cstring>

namespace front {

bool gl_is_es() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version && std::strncmp(version, "OpenGL ES", 9) == 0;
}

const char* glsl_prelude() {
    // highp in both stages: world positions and the fog's distances need it, and every WebGL 2 device has it.
    return gl_is_es() ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
                        "precision highp sampler2DShadow;\n"
                      : "#version 330 core\n";
}

}  // namespace front
