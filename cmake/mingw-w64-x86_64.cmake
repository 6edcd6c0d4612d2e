# Cross-compiling for 64-bit Windows with mingw-w64 (Debian: g++-mingw-w64-x86-64). The "-posix" compilers
# have the C++ threads that Qt and GoogleTest need.
#
# The Windows libraries built from source (scripts/windows-programa.sh) are found through the environment
# variable KYM_WINDOWS_PREFIXOS, their install prefixes separated by ':'. The environment rather than a cache
# variable, because CMake's inner checks (try_compile) read the toolchain file again without the cache.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KYM_MINGW x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${KYM_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KYM_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${KYM_MINGW}-windres)

# Appended, not set: Qt's own package files add their prefix to this list, and find_package(Qt6) fails when
# a later assignment drops it.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${KYM_MINGW})
set(kym_pkgconfig /usr/${KYM_MINGW}/lib/pkgconfig)
if(DEFINED ENV{KYM_WINDOWS_PREFIXOS})
    string(REPLACE ":" ";" kym_prefixos "$ENV{KYM_WINDOWS_PREFIXOS}")
    foreach(prefixo IN LISTS kym_prefixos)
        list(APPEND CMAKE_FIND_ROOT_PATH ${prefixo})
        list(PREPEND kym_pkgconfig ${prefixo}/lib/pkgconfig)
    endforeach()
endif()
list(REMOVE_DUPLICATES CMAKE_FIND_ROOT_PATH)
# pkg-config sees only the Windows libraries, never the host's.
string(REPLACE ";" ":" kym_pkgconfig "${kym_pkgconfig}")
set(ENV{PKG_CONFIG_LIBDIR} "${kym_pkgconfig}")
set(ENV{PKG_CONFIG_PATH} "")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
