#ifndef WLABEL_H
#define WLABEL_H

#include "WWidget.h"

#include <QVariantMap>

// Static rich text on a panel, optionally carrying the name of the device or
// room its control is bound to ("*LABEL*"). It sends nothing and shows no
// device value; everything it shows lives in its item's properties.
class WLabel : public WWidget
{
    Q_OBJECT

public:
    explicit WLabel(QQuickItem* parent = nullptr);

    bool parseWidgetProperty(const QString& name, const QString& value) override;
    // Shows the text as rich text.
    void setText(const QString& text) override;

    // What "*LABEL*" stands for: the bound node's name, escaped for rich
    // text; a "Room Name" control shows only the room part of "[Proc-Room]".
    QString labelText() const;

    // Fits rich text that a Text cannot fit itself into the room the item
    // gives it: "scale" to draw it at (the room divided by it), "text" to
    // draw (elided below the minimum size), "wraps" whether its lines break
    // at word boundaries. With oneLineFirst it stays on one line down to the
    // minimum size before its lines break.
    Q_INVOKABLE QVariantMap fitRichText(const QString& html, const QFont& font, qreal width, qreal height,
                                        qreal minimumPixelSize, bool wraps, bool oneLineFirst) const;

public slots:
    void properties();
    void redraw(QQuickItem* pItem);

protected:
    // The label's own keys; false for a key it does not know.
    bool processLabelKey(const QString& name, const QString& value);

private:
    void applyText(const QString& value);
    void applyFace(const QString& value);
};

#endif // WLABEL_H
