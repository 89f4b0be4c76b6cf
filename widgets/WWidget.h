#ifndef WWIDGET_H
#define WWIDGET_H

#include <QQuickItem>

// Base of every panel widget: the QML-side object that drives one control's
// item in the panel scene.
class WWidget : public QQuickItem
{
    Q_OBJECT

public:
    explicit WWidget(QQuickItem* parent = nullptr);
};

#endif // WWIDGET_H
