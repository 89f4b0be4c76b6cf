#ifndef WREGION_H
#define WREGION_H

#include "WPolygon.h"

#include <QTimer>

// Clickable polygon: a press inside shows the panel its path names. The
// jump waits for the press handler to return; presses in between make one
// jump.
class WRegion : public WPolygon
{
    Q_OBJECT

public:
    explicit WRegion(QQuickItem* parent = nullptr);

    bool outputPressed(float x, float y) override;
    const QTimer& jumpTimer() const { return m_jumpTimer; }

protected slots:
    void onJumpTimerTimeout();

private:
    QTimer m_jumpTimer;
};

#endif // WREGION_H
