#ifndef WFRAME_H
#define WFRAME_H

#include "WWidget.h"

// Decorative rectangle of a panel ("frame"), also the panel's bounds
// ("bounds"); it takes only geometry and its colours.
class WFrame : public WWidget
{
    Q_OBJECT

public:
    explicit WFrame(QQuickItem* parent = nullptr);

    bool parseWidgetProperty(const QString& name, const QString& value) override;
};

#endif // WFRAME_H
