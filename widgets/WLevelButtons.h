#ifndef WLEVELBUTTONS_H
#define WLEVELBUTTONS_H

#include "WSlider.h"

// A level stepped by a plus and a minus button, with a caption and the
// value as text. The item steps the value and calls outputValue on every
// press and every repeat of a held button; each press is sent at once.
// Positions are in knob units: the device value is position times step.
// The value model (step, range, percent mode, last and pending value), the
// attributes and the linked-value path are the fader's.
class WLevelButtons : public WSlider
{
    Q_OBJECT

public:
    explicit WLevelButtons(QQuickItem* parent = nullptr);

    void updateValue() override;
    bool parseWidgetProperty(const QString& name, const QString& value) override;
    void setState() override;
    void setTransform(TTransform* pTransform) override;
    bool isType(const QString& type) const override;

    // Shows a knob position as the value text ("50%" in percent mode, else
    // the device value with one decimal) and returns the shown number; a
    // range without width shows 0 %.
    float formatValueText(float position);
    void sendValue();
    void expandLabel();

public slots:
    void outputValue(int position);

private:
    // The caption for a "*LABEL*"-led text: the device name in place of
    // every placeholder, with the phone label when the node has phones.
    QString deviceCaption(const QString& text) const;
    // The channel label that a digital-audio link node gives the control.
    bool linkChannelLabel(QString& caption) const;
};

#endif // WLEVELBUTTONS_H
