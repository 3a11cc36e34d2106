# SPDX-License-Identifier: GPL-2.0-or-later
# The Windows programs, cross-built on Debian with mingw-w64
# (apt-get install g++-mingw-w64-x86-64-posix):
#
#   cmake -S . -B build-win --toolchain cmake/mingw-w64-x86_64.cmake
#
# 64-bit console programs whose C and C++ runtimes are linked in, so that
# each .exe runs alone on Windows. With Wine installed (apt-get install
# wine), ctest runs the tests through it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Debian's wine starts its 64-bit loader for a 64-bit program. One prefix
# per build directory, quiet; a start that Wine fails before the program
# runs is tried again (tests/wine-test-run).
find_program(TARNVEL_WINE wine)
if(TARNVEL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${CMAKE_COMMAND} -E env WINEDEBUG=-all WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix
      sh ${CMAKE_CURRENT_LIST_DIR}/../tests/wine-test-run ${TARNVEL_WINE})
endif()
