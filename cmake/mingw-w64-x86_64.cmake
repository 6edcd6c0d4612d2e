# Cross-compiling for 64-bit Windows with mingw-w64 (Debian: g++-mingw-w64-x86-64). The "-posix" compilers
# have the C++ threads GoogleTest needs. Everything is linked statically, so the programs need no DLL of
# the compiler's beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KYM_MINGW x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${KYM_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KYM_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${KYM_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KYM_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
