#include "util/SeparadorMilhar.h"

#include "util/Utf16Windows.h"

#include <iterator>
#include <windows.h>

// The user's regional settings, as Control Panel shows them; empty when the system gives none.
std::string SeparadorMilharDoSistema()
{
    wchar_t separador[8] = {}; // the system allows four characters with the closing null
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STHOUSAND, separador, static_cast<int>(std::size(separador)))
        == 0)
        return {};
    return ParaUtf8(separador);
}
