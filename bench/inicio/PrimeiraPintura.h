#pragma once

// For the start-up benchmark, which starts this process and watches it: once the first window has painted and
// its picture is out, writes the window's object name and a line feed to standard output, then waits for
// standard input to close and ends the process at once. The benchmark reads the process's memory while it
// waits. Call it right after the application object is made.
void AvisarPrimeiraPintura();
