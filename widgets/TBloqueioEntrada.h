#pragma once

#include <QObject>

// While it exists, the operator's input (keys, shortcuts, mouse buttons, wheel, touch) is dropped for every
// window, as it would be if the interface thread were blocked, and no window can be closed: nothing on the
// screen changes under an operation that has started. Painting and timers go on.
class TBloqueioEntrada : public QObject
{
public:
    TBloqueioEntrada();
    ~TBloqueioEntrada() override;
    TBloqueioEntrada(const TBloqueioEntrada&) = delete;
    TBloqueioEntrada& operator=(const TBloqueioEntrada&) = delete;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};
