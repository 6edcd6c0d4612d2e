#pragma once

namespace teste {

// SQLite's own file system as a troubled disk shows it: while the object lives it is the default, every sync
// of a file first sleeps `atrasoSyncMs` (a busy disk), and with SomenteLeitura set the journal's file itself opens
// read-only (a file or folder whose permissions were taken away; the tests run as root, which no permission stops).
// Forked children inherit it. Everything else goes through unchanged, locks included.
class TDiscoSimulado
{
public:
    explicit TDiscoSimulado(int atrasoSyncMs);
    ~TDiscoSimulado();
    TDiscoSimulado(const TDiscoSimulado&) = delete;
    TDiscoSimulado& operator=(const TDiscoSimulado&) = delete;

    static void SomenteLeitura(bool ligado);
};

} // namespace teste
