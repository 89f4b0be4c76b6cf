#ifndef WIMAGE_H
#define WIMAGE_H

#include "WWidget.h"

#include <QRect>

// Picture shown on a panel, looked up first in the opened package. Put into
// a background fill it remembers where it stood, and goes back there when
// the fill ends.
class WImage : public WWidget
{
    Q_OBJECT

public:
    explicit WImage(QQuickItem* parent = nullptr);

    void attachQmlItem() override;
    bool parseWidgetProperty(const QString& name, const QString& value) override;
    // An image that fills the background does not count toward its
    // control's bounds.
    QRectF getRect() const override;

    void setBackgroundFillMode(int mode);

private:
    static constexpr int kNothingRemembered = -999;

    void forgetRect();
    void setPath(const QString& path);
    void setOpacity(double opacity);

    qint32 m_rememberedX = kNothingRemembered;
    qint32 m_rememberedY = kNothingRemembered;
    qint32 m_rememberedWidth = kNothingRemembered;
    qint32 m_rememberedHeight = kNothingRemembered;
};

#endif // WIMAGE_H
