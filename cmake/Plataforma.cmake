# Every call that differs between operating systems lives in one small file per platform, behind the same
# function: <Name>Posix.cpp here, <Name>Windows.cpp on Windows, both declared in <Name>.h. This list is the one
# place that chooses them; the core library and the Windows test build both take it from here.
#   KYM_FONTES_PLATAFORMA      sources, relative to the project's root
#   KYM_BIBLIOTECAS_PLATAFORMA system libraries they need
if(WIN32)
    set(KYM_PLATAFORMA Windows)
else()
    set(KYM_PLATAFORMA Posix)
endif()

set(KYM_FONTES_PLATAFORMA
    data/EnderecoLocal${KYM_PLATAFORMA}.cpp # this machine's own address
    data/PastaExecutavel${KYM_PLATAFORMA}.cpp # the running executable's folder
    service/ProxySistema${KYM_PLATAFORMA}.cpp # the proxy of the user's settings
    util/BibliotecaDinamica${KYM_PLATAFORMA}.cpp # shared libraries loaded on first use
    util/Arquivo${KYM_PLATAFORMA}.cpp # files opened by UTF-8 path
    util/HoraLocal${KYM_PLATAFORMA}.cpp # local time
    util/PastaLocal${KYM_PLATAFORMA}.cpp # network folders, and the user's folder on this machine
    util/SaidaBinaria${KYM_PLATAFORMA}.cpp # standard output without line-end translation
    util/SeparadorMilhar${KYM_PLATAFORMA}.cpp # thousands separator of the regional settings
    util/TravaArquivo${KYM_PLATAFORMA}.cpp # file locks no other handle of the process releases
)
set(KYM_BIBLIOTECAS_PLATAFORMA)
set(KYM_DEFINICOES_PLATAFORMA)
if(WIN32)
    list(APPEND KYM_FONTES_PLATAFORMA util/Utf16Windows.cpp util/MotivoErroWindows.cpp)
    # shell32, ole32 and uuid for the user's known folders.
    list(APPEND KYM_BIBLIOTECAS_PLATAFORMA ws2_32 winhttp shell32 ole32 uuid)
    # Windows 10 and later, as Qt 6; the wide (UTF-16) calls are named explicitly.
    list(APPEND KYM_DEFINICOES_PLATAFORMA _WIN32_WINNT=0x0A00 WIN32_LEAN_AND_MEAN NOMINMAX)
else()
    list(APPEND KYM_BIBLIOTECAS_PLATAFORMA ${CMAKE_DL_LIBS})
endif()
list(TRANSFORM KYM_FONTES_PLATAFORMA PREPEND ${CMAKE_CURRENT_LIST_DIR}/../)
