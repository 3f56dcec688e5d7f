# Cross build for 64-bit Arm Linux with Debian's cross compiler and the
# multiarch :arm64 library packages (tools/cross-test installs both). Programs
# the build runs (the sound synthesiser, test discovery, the tests) run under
# qemu-aarch64 with the root file system as the library root: the arm64 loader
# and libraries live in the multiarch folders beside the host's.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64")

find_program(SHOOTER_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${SHOOTER_QEMU_AARCH64} -L /)

# Libraries and packages come only from the arm64 folders; programs (pkg-config, qemu) from the host.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
