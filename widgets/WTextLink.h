#ifndef WTEXTLINK_H
#define WTEXTLINK_H

#include "WButton.h"

// Selector button: each link holds one number, a click sends it, and the
// link whose number the device reports is drawn lit. Parameter-set recall
// uses a row of them, one per set. Unlike a button it shows every device
// reply at once: lighting the chosen link is the only feedback.
class WTextLink : public WButton
{
    Q_OBJECT

public:
    explicit WTextLink(QQuickItem* parent = nullptr);

    void destroy() override;
    void setRootItem(QQuickItem* pItem) override;
    bool parseWidgetProperty(const QString& name, const QString& value) override;
    void setState() override;
    void setTransform(TTransform* pTransform) override;
    bool hasToolTip() const override;

    int index() const { return m_index; }
    int current() const { return m_current; }

public slots:
    void outputClicked();

private:
    void setIndex(int index);

    int m_index = -1;
    int m_current = -1;
};

#endif // WTEXTLINK_H
