# The browser build's libraries: Debian's sources of the desktop build's versions, compiled by tools/web
# with emscripten into SHOOTER_WEB_DEPS (include/ and lib/), under the same target names as the desktop's.
set(SHOOTER_WEB_DEPS "$ENV{SHOOTER_WEB_DEPS}" CACHE PATH "The libraries tools/web compiled for the browser")
if(NOT EXISTS "${SHOOTER_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "the web build needs the libraries tools/web compiles (SHOOTER_WEB_DEPS=${SHOOTER_WEB_DEPS}); run tools/web")
endif()
set(web_inc ${SHOOTER_WEB_DEPS}/include)
set(web_lib ${SHOOTER_WEB_DEPS}/lib)

add_library(shooter_deps_engine INTERFACE)
target_include_directories(shooter_deps_engine SYSTEM INTERFACE ${web_inc} ${web_inc}/bullet ${web_inc}/recastnavigation)
target_link_libraries(shooter_deps_engine INTERFACE ${web_lib}/libbullet.a ${web_lib}/librecast.a ${web_lib}/libsqlite3.a)
add_library(shooter::deps_engine ALIAS shooter_deps_engine)

add_library(shooter_stb INTERFACE)
target_include_directories(shooter_stb SYSTEM INTERFACE ${web_inc})

add_library(shooter_deps_front INTERFACE)
target_include_directories(shooter_deps_front SYSTEM INTERFACE ${web_inc}/imgui ${web_inc}/SDL2)
target_link_libraries(shooter_deps_front INTERFACE shooter_stb ${web_lib}/libimgui.a ${web_lib}/libSDL2.a ${web_lib}/libstb.a
                      ${web_lib}/libmeshoptimizer.a)
add_library(shooter::deps_front ALIAS shooter_deps_front)

# Threads (background scene loads, the ad kits' worker) on shared memory, and C++ exceptions (the
# driver's errors, JSON), in every object.
add_compile_options(-pthread -fexceptions)
# clang 14 warns that <experimental/coroutine>, the one its libc++ has, will go (platform/engine/portable.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-pthread -fexceptions)

# CLI11 and tinygltf are headers only: Debian's copies, placed where the browser build looks (its
# compiler must not see the rest of /usr/include).
file(COPY /usr/include/CLI /usr/include/tiny_gltf.h DESTINATION ${CMAKE_BINARY_DIR}/header_only)
target_include_directories(shooter_deps_engine SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/header_only)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/header_only)
