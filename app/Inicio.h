#pragma once

#include <memory>

class IPerguntaOperador;
class TFMainCancelarFP;

// Start-up after the application object exists: the database module is created and connected (asking
// `pergunta` whether to try again while it fails), then the main window is created and shown. The window
// opens whether or not the connection succeeded.
std::unique_ptr<TFMainCancelarFP> IniciarPrograma(IPerguntaOperador& pergunta);

// Process end: the module and the process-wide settings objects go, in that order.
void EncerrarPrograma();
