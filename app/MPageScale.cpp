#include "MPageScale.h"

#include "CComposite.h"

#include <QObject>
#include <QRectF>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// The text size of the screens at scale 1.
constexpr float baseTextSize = 12.0f;

bool isUsableSize(float size)
{
    return std::isfinite(size) && size > 0.0f;
}
} // namespace

void MPageScale::takePanel(const CComposite* pPanelRoot)
{
    // The top margin counts again below the controls; controls placed
    // above the top can leave nothing to fit.
    const QRectF bounds = pPanelRoot->boundingRect();
    const float height = bounds.height() > 0.0 ? float(bounds.height() + 2.0 * bounds.top()) : 0.0f;
    m_panelHeight = isUsableSize(height) ? height : 0.0f;
}

bool MPageScale::compute(const QObject* pView, float fallbackHeight)
{
    const float reference = isUsableSize(m_panelHeight) ? m_panelHeight : fallbackHeight;
    if (pView) {
        m_viewHeight = pView->property("height").toFloat();
        m_viewWidth = pView->property("width").toFloat();
    }
    if (!isUsableSize(m_viewHeight) || !isUsableSize(reference))
        return false;
    m_scale = m_viewHeight / reference;
    return true;
}

int MPageScale::textSize() const
{
    // A view far larger than its panel still gives a text size, not an
    // overflow.
    return int(std::min(double(baseTextSize) * m_scale, double(std::numeric_limits<int>::max())));
}
