#include "WRegion.h"

#include "MModelServices.h"

namespace {

constexpr int kJumpDelayMs = 5;

} // namespace

WRegion::WRegion(QQuickItem* parent)
    : WPolygon(parent)
{
    // A child, so that detach stops it with the widget's other timers.
    m_jumpTimer.setParent(this);
    m_jumpTimer.setSingleShot(true);
    m_jumpTimer.setInterval(kJumpDelayMs);
    connect(&m_jumpTimer, &QTimer::timeout, this, &WRegion::onJumpTimerTimeout);
}

bool WRegion::outputPressed(float x, float y)
{
    const bool inside = containsPoint(x, y);
    if (inside)
        m_jumpTimer.start();
    return inside;
}

void WRegion::onJumpTimerTimeout()
{
    if (MModelServices* pModel = getModel())
        pModel->followRegionLink(path());
}
