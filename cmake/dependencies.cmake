# The library stack, all from Debian packages. Each is an imported target named
# after what it is, so modules link `deps::sqlite` rather than raw flags.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(glm REQUIRED)
find_package(SDL2 REQUIRED)
find_package(CLI11 QUIET)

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
