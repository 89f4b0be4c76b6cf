#ifndef WLEVELBUTTONS_H
#define WLEVELBUTTONS_H

#include "WSlider.h"

// A level stepped by a plus and a minus button, with a caption and the
// value as text. The item steps the value and calls outputValue on every
// press and every repeat of a held button; each press is sent at once.
// Positions are in knob units: the device value is position times step.
class WLevelButtons : public WSlider
{
    Q_OBJECT

public:
    explicit WLevelButtons(QQuickItem* parent = nullptr);

    // Step, range in knob units and the percent mode, from the attributes.
    void setAttributes(CAttributes* pAttributes) override;
    void updateValue() override;
    bool parseWidgetProperty(const QString& name, const QString& value) override;
    void setState() override;
    void setTransform(TTransform* pTransform) override;
    bool isType(const QString& type) const override;
    void linkValue(WWidget* pSource) override;

    // Shows a knob position as the value text ("50%" in percent mode, else
    // the device value with one decimal) and returns the shown number; a
    // range without width shows 0 %.
    float formatValueText(float position);
    void sendValue();
    void expandLabel();

    float step() const { return m_step; }
    float lastValue() const { return m_lastValue; }
    float minimumPosition() const { return m_minimum; }
    float maximumPosition() const { return m_maximum; }
    bool isPercent() const { return m_percent; }

public slots:
    void outputValue(int position);

private:
    static constexpr float kNoValue = -99999.0f;

    // The caption for a "*LABEL*"-led text: the device name in place of
    // every placeholder, with the phone label when the node has phones.
    QString deviceCaption(const QString& text) const;
    // The channel label that a digital-audio link node gives the control.
    bool linkChannelLabel(QString& caption) const;

    float m_step = 1.0f;
    float m_lastValue = 1e-38f;
    float m_minimum = 0.0f;
    float m_maximum = 128.0f;
    bool m_percent = false;
    float m_pendingValue = kNoValue;
    int m_pendingPosition = 0;
    bool m_attributesSeen = false;
};

#endif // WLEVELBUTTONS_H
