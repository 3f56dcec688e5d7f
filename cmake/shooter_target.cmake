# Warnings and sanitizers for the project's own targets only: library headers
# are included as system headers and never fail our build. Warnings are errors
# in the presets (and so in CI), where the compilers are known; a plain build of
# any type only shows them, since another compiler or -O3 (GCC 12's false
# -Wrestrict) may warn where ours do not.
option(SHOOTER_WERROR "Treat warnings as errors" OFF)
function(shooter_target target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(SHOOTER_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(SHOOTER_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/sanitizer_options.cpp)
    endif()
  endif()
endfunction()

# A GoogleTest executable registered with CTest test by test.
function(shooter_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  # The drivers and the navigation cache are set by the program itself (test_environment.cpp):
  # a list of variables handed through test discovery reaches the test as its first item only.
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/test_environment.cpp)
  shooter_target(${name})
  # Test files are compiled four to a unit: each repeats the same heavy headers (the test
  # framework, the engine's, JSON), so this halves their compile time, which is most of a CI
  # run on a small machine. Helpers in a file's anonymous namespace must have names of their own.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 4)
  target_compile_definitions(${name} PRIVATE SHOOTER_TEST_NAV_CACHE="${CMAKE_BINARY_DIR}/test-nav-cache")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  include(GoogleTest)
  # The sanitizer's options are built into every program of that build (sanitizer_options.cpp).
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

function(shooter_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  shooter_target(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()

# The shell command with which a test runs a program the build made: the file
# itself, or, in a cross build, the file under the build's emulator.
function(shooter_program_command out target)
  set(prefix "")
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " prefix)
    string(APPEND prefix " ")
  endif()
  set(${out} "${prefix}$<TARGET_FILE:${target}>" PARENT_SCOPE)
endfunction()
