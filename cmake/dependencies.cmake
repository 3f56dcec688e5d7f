# The library stack, all from Debian packages. Each is an imported target named
# after what it is, so modules link `deps::sqlite` rather than raw flags.
# On Android the same targets come from the libraries the NDK build made from
# their Debian source packages.
if(ANDROID)
  include(dependencies_android)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(glm REQUIRED)
find_package(SDL2 REQUIRED)

add_library(deps_sqlite INTERFACE)
target_link_libraries(deps_sqlite INTERFACE SQLite::SQLite3)
add_library(deps::sqlite ALIAS deps_sqlite)

add_library(deps_json INTERFACE)
target_link_libraries(deps_json INTERFACE nlohmann_json::nlohmann_json)
add_library(deps::json ALIAS deps_json)

add_library(deps_glm INTERFACE)
target_link_libraries(deps_glm INTERFACE glm::glm)
target_compile_definitions(deps_glm INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)
add_library(deps::glm ALIAS deps_glm)

add_library(deps_sdl2 INTERFACE)
target_link_libraries(deps_sdl2 INTERFACE SDL2::SDL2)
add_library(deps::sdl2 ALIAS deps_sdl2)

find_package(Bullet REQUIRED)
add_library(deps_bullet INTERFACE)
target_include_directories(deps_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(deps_bullet INTERFACE BulletDynamics BulletCollision LinearMath)
add_library(deps::bullet ALIAS deps_bullet)

# Recast/Detour ship no CMake or pkg-config files on Debian 12.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
add_library(deps_recast INTERFACE)
target_include_directories(deps_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(deps_recast INTERFACE ${RECAST_LIBRARY} ${DETOUR_LIBRARY})
add_library(deps::recast ALIAS deps_recast)

pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
add_library(deps_openal INTERFACE)
target_link_libraries(deps_openal INTERFACE PkgConfig::OPENAL)
add_library(deps::openal ALIAS deps_openal)

pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
add_library(deps_gles INTERFACE)
target_link_libraries(deps_gles INTERFACE PkgConfig::GLESV2)
add_library(deps::gles ALIAS deps_gles)

pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
add_library(deps_stb INTERFACE)
target_link_libraries(deps_stb INTERFACE PkgConfig::STB)
add_library(deps::stb ALIAS deps_stb)

find_package(CLI11 REQUIRED)
add_library(deps_cli11 INTERFACE)
target_link_libraries(deps_cli11 INTERFACE CLI11::CLI11)
add_library(deps::cli11 ALIAS deps_cli11)

# The UI font is copied from the system package at build time, never committed.
set(SHOOTER_FONT_SOURCE /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
if(NOT EXISTS ${SHOOTER_FONT_SOURCE})
  message(FATAL_ERROR "fonts-dejavu-core is missing: run tools/bootstrap")
endif()
