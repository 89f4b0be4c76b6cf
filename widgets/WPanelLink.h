#ifndef WPANELLINK_H
#define WPANELLINK_H

#include "WLabel.h"

#include <QTimer>

// A label or image that, tapped outside edit mode, shows another panel of
// the project. The tap only starts a 5 ms jump timer: the panel changes from
// the event loop, once the item has finished with the press, and a second
// tap within those 5 ms changes it once.
class WPanelLink : public WLabel
{
    Q_OBJECT

public:
    static constexpr int jumpDelayMs = 5;

    explicit WPanelLink(QQuickItem* parent = nullptr);

    bool parseWidgetProperty(const QString& name, const QString& value) override;
    void setState() override;
    void setTransform(TTransform* pTransform) override;
    // The path to the target from the root of the panel tree; the link then
    // shows the target's name.
    void setLinkTarget(CControl* pTarget) override;
    bool hasToolTip() const override;

    const QString& targetPath() const { return m_targetPath; }
    int keepInBounds() const { return m_keepInBounds; }
    const QTimer& jumpTimer() const { return m_jumpTimer; }

public slots:
    void selectPanel();
    void onJumpTimerTimeout();

private:
    QString m_targetPath;
    int m_keepInBounds = 0;
    QTimer m_jumpTimer;
};

#endif // WPANELLINK_H
