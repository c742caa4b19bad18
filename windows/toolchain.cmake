# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (GCC 12). The
# -posix compilers are the ones whose C++ library has std::thread and
# std::mutex; the default x86_64-w64-mingw32-g++ uses the win32 thread model.
# Used for SDL2 by windows/toolchain.sh and for the program by windows.sh.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Headers and libraries only from MinGW's own tree and the prefixes given
# to the build, never from the build machine; its programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# windres runs the C preprocessor by its default name, which only the
# win32 compilers may provide; the -posix one serves as well.
set(CMAKE_RC_FLAGS_INIT "--preprocessor=x86_64-w64-mingw32-cpp-posix --preprocessor-arg=-DRC_INVOKED")
