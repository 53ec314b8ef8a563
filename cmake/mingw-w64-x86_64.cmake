# Cross build for Windows x64 with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The tests then run under Wine (wine64) through CMake's cross-compiling emulator.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(sweepmix_mingw x86_64-w64-mingw32)
# The posix flavour: std::thread and std::mutex through winpthread.
set(CMAKE_C_COMPILER ${sweepmix_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${sweepmix_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${sweepmix_mingw}-windres)

# Headers and libraries of the target only; programs (the compilers, Wine) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${sweepmix_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libstdc++, libgcc and winpthread inside the .exe: it runs where nothing else is installed.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Debian puts the 64-bit loader outside PATH; `wine` on PATH also runs 64-bit programs.
find_program(SWEEPMIX_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT SWEEPMIX_WINE)
  find_program(SWEEPMIX_WINE NAMES wine64 wine)
endif()
if(SWEEPMIX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SWEEPMIX_WINE})
endif()
