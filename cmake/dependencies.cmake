# Debian 12 packages; tools/deps.sh installs them. The browser build has its own (tools/web).
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/web_dependencies.cmake)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(CLI11 CONFIG REQUIRED)  # the command line
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)

# Recast/Detour ships no CMake or pkg-config files.
find_path(RECAST_INCLUDE_DIR recastnavigation/Recast.h REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
add_library(shooter_recast INTERFACE)
target_include_directories(shooter_recast INTERFACE ${RECAST_INCLUDE_DIR}/recastnavigation)
target_link_libraries(shooter_recast INTERFACE ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})

# Models: tinygltf's header, its implementation compiled in engine/model/gltf_reader.cpp with file
# access and picture decoding left out (it parses with nlohmann_json).
find_path(TINYGLTF_INCLUDE_DIR tiny_gltf.h REQUIRED)

add_library(shooter_deps_engine INTERFACE)
target_include_directories(shooter_deps_engine SYSTEM INTERFACE ${TINYGLTF_INCLUDE_DIR})
target_link_libraries(shooter_deps_engine INTERFACE
  PkgConfig::BULLET shooter_recast SQLite::SQLite3 nlohmann_json::nlohmann_json Threads::Threads)
add_library(shooter::deps_engine ALIAS shooter_deps_engine)

# Pictures: stb (its headers, and Debian's library for the parts the front end links).
find_path(STB_INCLUDE_DIR stb/stb_image.h REQUIRED)
find_library(STB_LIB stb REQUIRED)
add_library(shooter_stb INTERFACE)
target_include_directories(shooter_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})

# The desktop front end: window, OpenGL loader, interface drawing and speech.
find_package(SDL2 REQUIRED)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(ESPEAK_NG REQUIRED IMPORTED_TARGET espeak-ng)
# Fewer triangles far away: the front end simplifies each model mesh into coarser levels of detail.
find_package(meshoptimizer REQUIRED)
add_library(shooter_deps_front INTERFACE)
target_include_directories(shooter_deps_front INTERFACE ${IMGUI_INCLUDE_DIRS})
target_link_libraries(shooter_deps_front INTERFACE
  shooter_stb meshoptimizer::meshoptimizer PkgConfig::IMGUI SDL2::SDL2 PkgConfig::EPOXY PkgConfig::ESPEAK_NG ${STB_LIB} Threads::Threads ${CMAKE_DL_LIBS})
add_library(shooter::deps_front ALIAS shooter_deps_front)

# Web access: libcurl for the client; cpp-httplib serves the tests' loopback web servers.
find_package(CURL REQUIRED)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
