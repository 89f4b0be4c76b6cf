#ifndef SCREENBRIDGE_H
#define SCREENBRIDGE_H

#include "VQmlFrame.h"

class MQmlInterface;

namespace sra::test {

// The QML bridge as the program makes it from ":/qml/QmlInterface.qml",
// with the screen properties that the model writes and reads by name (a
// bare MQmlInterface has none, and warns about each). It is cut off from
// its view's QML context, as a bare bridge is, so that a model given to it
// makes no QML of its own. The view is never shown.
class ScreenBridge
{
public:
    ScreenBridge();

    MQmlInterface& bridge() const { return *m_view.bridge(); }

private:
    VQmlFrame m_view;
};

} // namespace sra::test

#endif // SCREENBRIDGE_H
