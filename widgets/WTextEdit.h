#ifndef WTEXTEDIT_H
#define WTEXTEDIT_H

#include "WWidget.h"

// The value text of a control, typically the number beside its fader. It
// does not follow the device itself: the linked widget that changed the
// shared value hands it over, and the text edit shows the transform's
// display text.
class WTextEdit : public WWidget
{
    Q_OBJECT

public:
    explicit WTextEdit(QQuickItem* parent = nullptr);

    // Only the shared geometry, link and fraction keys; "title" is not one.
    bool parseWidgetProperty(const QString& name, const QString& value) override;

protected:
    // Shows the display text; an empty display text changes nothing and
    // goes no further.
    bool showLinkedValue() override;
};

#endif // WTEXTEDIT_H
