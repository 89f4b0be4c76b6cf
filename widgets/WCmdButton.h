#ifndef WCMDBUTTON_H
#define WCMDBUTTON_H

#include "WWidget.h"

// Button that hands a command text to its linked widget; it sends nothing
// to a device and keeps no state.
class WCmdButton : public WWidget
{
    Q_OBJECT

public:
    explicit WCmdButton(QQuickItem* parent = nullptr);

    bool parseWidgetProperty(const QString& name, const QString& value) override;
    void setText(const QString& text) override;
    bool hasToolTip() const override { return true; }

    const QString& command() const { return m_command; }

public slots:
    void outputPressed();

private:
    void setImage(const QString& value);

    QString m_command;
};

#endif // WCMDBUTTON_H
