# Cross-compiles Tintex as a 32-bit Windows DLL with mingw-w64, and runs what it
# builds under Wine.
#   cmake -S . -B build/windows -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/i686-w64-mingw32.cmake -DTINTEX_WINDOWS_PREFIX=<deps>
# TINTEX_WINDOWS_PREFIX holds the Windows builds of lcms2 and GoogleTest
# (scripts/windows-test makes them).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

# The posix thread model: the win32 one has no std::mutex in GCC 12.
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

# SSE2 arithmetic, so that results match the x86-64 build instead of x87's
# excess precision. GCC 12's -Wrestrict misfires on std::string copies in
# optimised 32-bit code.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -Wno-restrict")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)

# CMAKE_PREFIX_PATH would be re-rooted under the find root and find nothing:
# dependency prefixes are find roots themselves.
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
if(TINTEX_WINDOWS_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH ${TINTEX_WINDOWS_PREFIX})
  set(ENV{PKG_CONFIG_LIBDIR} ${TINTEX_WINDOWS_PREFIX}/lib/pkgconfig)
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Exceptions cross from the DLLs into their hosts only with the shared libgcc;
# the C++ library is linked into each module.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libstdc++ -shared-libgcc")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libstdc++ -shared-libgcc")
