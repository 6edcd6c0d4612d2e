#pragma once

// Standard output passes bytes as they are written: a file written there (the history's CSV, with CR LF after
// each row) arrives unchanged. Windows' text mode would turn each LF into CR LF; POSIX has no such mode. Does
// nothing when the program has no standard output. One implementation per platform.
void SaidaPadraoBinaria();
