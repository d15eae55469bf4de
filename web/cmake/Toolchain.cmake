# The web build's toolchain: Debian's emscripten (3.1.6, clang 14, libc++ 13). Its ports download from
# the internet and its sysroot's SDL2 package asks for one, so SDL2 and Bullet come from BR_WEB_PREFIX,
# which scripts/build-web fills from Debian's source packages.
#   cmake -S . -B build-web/game -DCMAKE_TOOLCHAIN_FILE=web/cmake/Toolchain.cmake -DBR_WEB_PREFIX=<prefix>
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
# CMake reads a toolchain file more than once: the flags are set, never appended.
# C++ exceptions carry the engine's errors to the frame loop's boundary; emscripten turns them off unless asked.
# libc++ 13 has coroutines only as <experimental/coroutine> (engine/runtime/CoroutinePort.h), which clang 14
# flags as deprecated at every coroutine: the standard header it points to does not exist in this library.
set(CMAKE_C_FLAGS_INIT "-fexceptions")
set(CMAKE_CXX_FLAGS_INIT "-fexceptions -Wno-deprecated-experimental-coroutine")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")
