# The browser build (emcmake cmake ... -DRIX4_WEB_PREFIX=... -DRIX4_HOST_TOOLS=...):
# SDL2 and libxmp come from the prefix that web/toolchain.sh builds, the
# build-time tools from a native build of this tree. web.sh does all of it.

set(RIX4_WEB_PREFIX "" CACHE PATH "Prefix holding SDL2 and libxmp built for the browser")
set(RIX4_HOST_TOOLS "" CACHE FILEPATH "rix4-host-tools.cmake of a native build of this tree")
if(NOT EXISTS "${RIX4_WEB_PREFIX}/lib/pkgconfig/sdl2.pc")
  message(FATAL_ERROR "RIX4_WEB_PREFIX must name the prefix web/toolchain.sh printed")
endif()
if(NOT EXISTS "${RIX4_HOST_TOOLS}")
  message(FATAL_ERROR "RIX4_HOST_TOOLS must name rix4-host-tools.cmake of a native build")
endif()

# The browser has no use for the tests, the benchmarks or rix4-pages.
set(RIX4_BUILD_TESTS OFF CACHE STRING "" FORCE)

# emcmake sets no pkg-config paths: without these the host's SDL2 and
# libxmp would be found and linked into the page.
set(ENV{PKG_CONFIG_LIBDIR} "${RIX4_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)

# A new prefix (the toolchain script's options changed) must be looked up
# afresh: pkg-config's results stay in the cache otherwise.
if(NOT RIX4_WEB_PREFIX STREQUAL RIX4_WEB_PREFIX_USED)
  get_cmake_property(cached CACHE_VARIABLES)
  foreach(name IN LISTS cached)
    if(name MATCHES "^(__pkg_config_checked_|pkgcfg_lib_)(SDL2|XMP)")
      unset(${name} CACHE)
    endif()
  endforeach()
  set(RIX4_WEB_PREFIX_USED "${RIX4_WEB_PREFIX}" CACHE INTERNAL "")
endif()

include(${RIX4_HOST_TOOLS})
# rix4-pages writes the archive beside the live edition (web/site.cmake); it
# is built where libopusenc is installed.
get_filename_component(RIX4_HOST_BUILD_DIR "${RIX4_HOST_TOOLS}" DIRECTORY)
if(NOT EXISTS "${RIX4_HOST_BUILD_DIR}/rix4-host-editions.cmake")
  message(FATAL_ERROR "The native build in ${RIX4_HOST_BUILD_DIR} has no rix4-pages, which writes the archive "
                      "half of the web folder: install libopusenc-dev (.ci/packages-web) and configure it again")
endif()
include(${RIX4_HOST_BUILD_DIR}/rix4-host-editions.cmake)

# The program ends by throwing to main (see platform/process.h).
add_compile_options(-fexceptions)
# xmp.h would otherwise include <emscripten.h> inside its extern "C" block.
add_compile_definitions(XMP_SYM_VISIBILITY)
