# Each layer is one static library made of every .cpp under its folder, so adding a file needs no
# edit here. Headers live beside their sources; platform/ holds headers only.
# A browser/ folder holds the browser build's own implementation of a platform layer; the desktop
# implementations it replaces are listed below and left out of that build.
set(SHOOTER_DESKTOP_ONLY kits/web/curl_web_access.cpp front/speech.cpp)
function(shooter_library target folder)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  if(EMSCRIPTEN)
    foreach(desktop ${SHOOTER_DESKTOP_ONLY})
      list(REMOVE_ITEM srcs ${PROJECT_SOURCE_DIR}/${desktop})
    endforeach()
  else()
    list(FILTER srcs EXCLUDE REGEX "/browser/")
  endif()
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARGN})
endfunction()

# One test program per folder under tests/, its cases registered with CTest one by one.
function(shooter_tests name folder)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE SHOOTER_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 LABELS unit)
endfunction()
