#pragma once

#include <QObject>

// While it exists, the operator's input (keys, shortcuts, mouse buttons, wheel, touch and gestures, an input
// method's text, drops) is dropped for every window, as it would be if the interface thread were blocked, and no
// window can be closed: nothing on the screen changes under an operation that has started. A composition the
// input method began meanwhile is abandoned at the end. Painting and timers go on.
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
