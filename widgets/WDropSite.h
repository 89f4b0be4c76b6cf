#ifndef WDROPSITE_H
#define WDROPSITE_H

#include "WWidget.h"

// Cell of a custom panel template that holds one control of the type it
// names: while empty it shows its frame and title; holding a control it
// hides them, moves the control along with itself and answers tool tip and
// properties requests for it. The held control belongs to the panel.
class WDropSite : public WWidget
{
    Q_OBJECT

public:
    explicit WDropSite(QQuickItem* parent = nullptr);

    bool parseWidgetProperty(const QString& name, const QString& value) override;
    void moveBy(const QPointF& delta) override;
    // A drop of the node whose property of that name is the site's type;
    // an occupied site asks before the new control replaces the old.
    bool acceptDrop(HNode* pNode, const QString& propertyName) override;
    // Holds the control (releasing one held before), or with null lets go
    // of the control held.
    void setChildControl(CControl* pControl) override;
    CControl* childControl() const override;
    QString buildToolTip() const override;
    void dump() const override;
    virtual bool hasChildControl() const;

    const QString& title() const { return m_title; }

public slots:
    // Lets go of the held control and takes it out of the panel.
    void deleteChild();
    void properties();
    // The held control's tip while hovered; the site's own control has none
    // worth showing.
    QString getToolTip(bool hover) const override;
    QString getControlType() const;

private:
    void showLabel(const QString& text);
    bool confirmOverwrite() const;

    QString m_title;
    QString m_type;
    QPointer<CControl> m_child;
};

#endif // WDROPSITE_H
