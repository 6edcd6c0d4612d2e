#pragma once

#include "service/UFilialConfigFpUrlClass.h"

// Reads the branch's row of filial_config_fp_url.
class TFilialConfigFpUrlDao
{
public:
    TFilialConfigFpUrlDao() = delete;

    // The branch's first row when it has a production URL (the row then gives both environments, even an empty
    // homologation URL); nullptr otherwise. Query errors pass on.
    static IFilialConfigFpUrl ObterPorFilial(int filialId);
};
