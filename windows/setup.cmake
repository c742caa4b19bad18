# The Windows build (cmake ... -DCMAKE_TOOLCHAIN_FILE=windows/toolchain.cmake
# -DRIX4_WINDOWS_PREFIX=... -DRIX4_HOST_TOOLS=...): SDL2 and libxmp come as
# static libraries from the prefix that windows/toolchain.sh builds, the
# build-time tools from a native build of this tree. windows.sh does all of it.

set(RIX4_WINDOWS_PREFIX "" CACHE PATH "Prefix holding SDL2 and libxmp built for Windows")
set(RIX4_HOST_TOOLS "" CACHE FILEPATH "rix4-host-tools.cmake of a native build of this tree")
if(NOT EXISTS "${RIX4_WINDOWS_PREFIX}/lib/pkgconfig/sdl2.pc")
  message(FATAL_ERROR "RIX4_WINDOWS_PREFIX must name the prefix windows/toolchain.sh printed")
endif()
if(NOT EXISTS "${RIX4_HOST_TOOLS}")
  message(FATAL_ERROR "RIX4_HOST_TOOLS must name rix4-host-tools.cmake of a native build")
endif()

# The tests, the benchmarks and rix4-pages run on the build machine.
set(RIX4_BUILD_TESTS OFF CACHE STRING "" FORCE)

# Only the prefix's pkg-config entries and libraries, never the build
# machine's.
list(APPEND CMAKE_FIND_ROOT_PATH ${RIX4_WINDOWS_PREFIX})
set(ENV{PKG_CONFIG_LIBDIR} "${RIX4_WINDOWS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

include(${RIX4_HOST_TOOLS})

# One file to hand out: the C and C++ run-time libraries (libgcc,
# libstdc++, winpthread) are linked in, as SDL2 and libxmp are.
add_link_options(-static)
