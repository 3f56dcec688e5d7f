# The library stack on Android: the same deps:: targets as cmake/dependencies.cmake,
# made from the libraries android/app/jni/CMakeLists.txt built from their Debian
# source packages. Header-only libraries come from the same source trees.
set(tp ${SHOOTER_THIRD_PARTY})
find_package(Threads REQUIRED)

add_library(deps_sqlite INTERFACE)
target_link_libraries(deps_sqlite INTERFACE sqlite3)
add_library(deps::sqlite ALIAS deps_sqlite)

add_library(deps_json INTERFACE)
target_include_directories(deps_json SYSTEM INTERFACE ${tp}/nlohmann-json3/single_include)
add_library(deps::json ALIAS deps_json)

add_library(deps_glm INTERFACE)
target_include_directories(deps_glm SYSTEM INTERFACE ${tp}/glm)
target_compile_definitions(deps_glm INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)
add_library(deps::glm ALIAS deps_glm)

add_library(deps_sdl2 INTERFACE)
target_link_libraries(deps_sdl2 INTERFACE SDL2::SDL2)
add_library(deps::sdl2 ALIAS deps_sdl2)

add_library(deps_bullet INTERFACE)
target_include_directories(deps_bullet SYSTEM INTERFACE ${tp}/bullet/src)
target_link_libraries(deps_bullet INTERFACE BulletDynamics BulletCollision LinearMath)
add_library(deps::bullet ALIAS deps_bullet)

add_library(deps_recast INTERFACE)
target_include_directories(deps_recast SYSTEM INTERFACE ${tp}/recastnavigation/Recast/Include
                                                        ${tp}/recastnavigation/Detour/Include
                                                        ${tp}/recastnavigation/DetourCrowd/Include)
target_link_libraries(deps_recast INTERFACE Recast Detour DetourCrowd)
add_library(deps::recast ALIAS deps_recast)

add_library(deps_openal INTERFACE)
target_include_directories(deps_openal SYSTEM INTERFACE ${tp}/openal-soft/include ${tp}/openal-soft/include/AL)
target_link_libraries(deps_openal INTERFACE OpenAL OpenSLES)
add_library(deps::openal ALIAS deps_openal)

add_library(deps_gles INTERFACE)
target_link_libraries(deps_gles INTERFACE GLESv3 EGL)
add_library(deps::gles ALIAS deps_gles)

add_library(deps_stb INTERFACE)
target_link_libraries(deps_stb INTERFACE stb)
add_library(deps::stb ALIAS deps_stb)

add_library(deps_cli11 INTERFACE)
target_include_directories(deps_cli11 SYSTEM INTERFACE ${tp}/cli11/include)
add_library(deps::cli11 ALIAS deps_cli11)
