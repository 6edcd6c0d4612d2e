#pragma once

// Lifts any system-wide block of keyboard and mouse input, so that the operator can answer the message box
// that follows. Our platforms have no such block, so there is nothing to lift; the call stays at every
// message box so that a platform that has one needs only this function.
void LiberarEntrada();
