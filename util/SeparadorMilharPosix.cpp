#include "util/SeparadorMilhar.h"

#include <langinfo.h>
#include <locale.h>

// The workstation's setting is what LC_ALL / LC_NUMERIC / LANG name, whatever locale the process itself
// has switched to. It is read through a locale object of its own, so the process locale is left alone.
std::string SeparadorMilharDoSistema()
{
    locale_t local = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (local == static_cast<locale_t>(nullptr))
        return {}; // settings naming a locale this machine lacks: the plain "C" rules, no grouping
    std::string separador = nl_langinfo_l(THOUSEP, local);
    const std::string codigo = nl_langinfo_l(CODESET, local);
    freelocale(local);
    // A single-byte locale (pt_BR.ISO-8859-1, say) may answer with a Latin-1 byte such as the no-break space.
    if (codigo != "UTF-8" && separador.size() == 1 && static_cast<unsigned char>(separador[0]) >= 0x80) {
        const auto c = static_cast<unsigned char>(separador[0]);
        separador = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    }
    return separador;
}
