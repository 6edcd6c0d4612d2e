#pragma once

#include <functional>

// Runs a blocking call (a service call over the network) on a thread of its own while the interface thread
// waits for it in a local event loop: windows go on painting and timers go on firing, but the operator's input
// is dropped, as it would be if the interface thread were blocked, so that nothing on the screen changes under
// the call. Whatever the task throws is thrown again on the caller's thread.
//
// The task must not touch widgets or the database module: both belong to the interface thread.
class TTarefaSegundoPlano
{
public:
    TTarefaSegundoPlano() = delete;

    static void Executar(const std::function<void()>& tarefa);
};
