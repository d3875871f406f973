# Debian 12 packages; tools/deps.sh installs them.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)

# Recast/Detour ships no CMake or pkg-config files.
find_path(RECAST_INCLUDE_DIR recastnavigation/Recast.h REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
add_library(shooter_recast INTERFACE)
target_include_directories(shooter_recast INTERFACE ${RECAST_INCLUDE_DIR}/recastnavigation)
target_link_libraries(shooter_recast INTERFACE ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})

add_library(shooter_deps_engine INTERFACE)
target_link_libraries(shooter_deps_engine INTERFACE
  PkgConfig::BULLET shooter_recast SQLite::SQLite3 nlohmann_json::nlohmann_json Threads::Threads)
add_library(shooter::deps_engine ALIAS shooter_deps_engine)

# Web access: libcurl for the client; stb_image for decoding downloaded pictures (header only).
find_package(CURL REQUIRED)
find_path(STB_INCLUDE_DIR stb/stb_image.h REQUIRED)
add_library(shooter_stb INTERFACE)
target_include_directories(shooter_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})
# cpp-httplib serves the tests' loopback web servers.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
