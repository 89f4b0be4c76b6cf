#ifndef WSLIDER_H
#define WSLIDER_H

#include "WWidget.h"

#include <QTimer>

// The fader: turns the knob position its item reports into a device value,
// writes it into the control's transform and has the device's protocol send
// it, at most once per 20 ms during a drag and always the newest position.
// The device's replies move the knob without being sent back, and a linked
// sibling (the value text beside the fader) follows every change.
//
// A knob position p stands for the device value p x step; in percent mode
// the display value is the share of the range the position has reached.
class WSlider : public WWidget
{
    Q_OBJECT
    Q_PROPERTY(bool isToneEqControl READ isToneEqControl NOTIFY isToneEqControlChanged)

public:
    static constexpr int sendDelayMs = 20;

    explicit WSlider(QQuickItem* parent = nullptr);

    void destroy() override;
    void setAttributes(CAttributes* pAttributes) override;
    void updateValue() override;
    void setRootItem(QQuickItem* pItem) override;
    void saveWidget() override;
    bool parseWidgetProperty(const QString& name, const QString& value) override;
    // Moves the knob to the device's reply, sending nothing back.
    void setState() override;
    void setChassis(HNode* pNode) override;
    void setTransform(TTransform* pTransform) override;
    // True when the text contains the widget's type ("slider" in
    // "levelslider").
    bool isType(const QString& type) const override;
    bool hasProperties() const override;
    void showProperties(CAttributes* pAttributes) override;
    bool hasToolTip() const override;

    bool isToneEqControl() const { return m_isToneEqControl; }
    float step() const { return m_step; }
    float minimum() const { return m_minimum; }
    float maximum() const { return m_maximum; }
    bool isPercent() const { return m_percent; }
    int rotation() const { return m_rotation; }
    // The value sent last, or taken from a device reply or the linked
    // widget: a drag to it sends nothing.
    float lastValue() const { return m_lastValue; }
    const QTimer& sendDelayTimer() const { return m_sendDelayTimer; }

    // The text of the device value: one decimal, or as many as the step
    // needs when that is more ("0.05" steps give two).
    static QString valueText(float value, float step);

signals:
    void isToneEqControlChanged();

public slots:
    // The user moved the knob; what the item reports while a value is
    // written into it is not sent.
    void outputValue(int position);
    void onSendDelayTimerTimeout();

private slots:
    // Which caption and value text the fader's track gives height to,
    // from where they lie.
    void joinCaption();

protected:
    // Writes the pending value into the transform and sends it.
    void sendValue();
    // Moves the knob to the value the linked widget wrote into the shared
    // transform; the same value as the last one goes no further.
    bool showLinkedValue() override;
    // The display value of a knob position; 0 in percent mode when the
    // range is empty.
    float displayValue(float position) const;
    // The control's "label" widget shows the device's name or a channel
    // label in place of "*LABEL*" or "*TITLE*".
    void expandLabel();
    // Writes the design's range of the bound block into the attributes.
    void readRangeLimits(CAttributes* pAttributes);
    // The fader's caption is joined once both are drawn and bound.
    void itemDrawn() override;

    // The value model, for widgets that step it their own way.
    void setLastValue(float value) { m_lastValue = value; }
    void setPending(float value, int position)
    {
        m_pendingValue = value;
        m_pendingPosition = position;
    }
    float pendingValue() const { return m_pendingValue; }
    int pendingPosition() const { return m_pendingPosition; }
    void clearPending() { m_pendingValue = noPendingValue; }

private:
    // The design value that holds the block's range, by the block's kind;
    // empty when the kind keeps it elsewhere.
    QString rangeKey(const CAttributes& attributes) const;
    WWidget* labelWidget() const;
    // The control's widget of that type, if it has one.
    WWidget* controlWidget(const QString& type) const;
    // Joins the caption once the fader is bound and drawn; from then on a
    // new text of the caption or of the value text joins it again.
    void joinCaptionWhenDrawn();
    void rejoinWhenTextChanges(QObject* pItem);
    void writeData(float value);

    QTimer m_sendDelayTimer;
    float m_step = 1.0f;
    float m_lastValue = 1e-38f;
    float m_minimum = 0.0f;
    float m_maximum = 0.0f;
    bool m_percent = false;
    int m_rotation = 0;
    float m_pendingValue = noPendingValue;
    int m_pendingPosition = 0;
    bool m_isToneEqControl = false;
    bool m_initialised = false;
    // Asked by the first value update; done once the fader is drawn.
    enum class CaptionJoin : quint8 { NotAsked, Pending, Joined };
    CaptionJoin m_captionJoin = CaptionJoin::NotAsked;

    static constexpr float noPendingValue = -99999.0f;
};

#endif // WSLIDER_H
