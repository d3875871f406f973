#pragma once
// The OpenGL the front end draws with: 3.3 core on the desktop (through libepoxy), OpenGL ES 3.0 in the
// browser (WebGL 2). Shader sources start without a #version line; compile them after glsl_prelude(),
// which names the shading language of the current context (GLSL 3.30 core, or GLSL ES 3.00 with its
// precision lines), so one source serves both.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace front {

// True when the current context is OpenGL ES (the browser's WebGL 2); needs a current context.
bool gl_is_es();
// "#version 330 core\n" or "#version 300 es\n" with default precisions, for the current context.
const char* glsl_prelude();

}  // namespace front
