/*
 * Spies on frameSwapped before asking for an update, so a quick frame is not missed, and waits
 * five seconds.
 */
#include "FrameWait.h"

#include <QQuickWindow>
#include <QSignalSpy>

namespace sra::test {

bool waitForFrame(QQuickWindow* pWindow)
{
    if (!pWindow)
        return false;
    QSignalSpy frames(pWindow, &QQuickWindow::frameSwapped);
    pWindow->update();
    return frames.wait(5000);
}

} // namespace sra::test
