#ifndef WBUTTON_H
#define WBUTTON_H

#include "WWidget.h"

#include <QTimer>

// The panel's push button, bound to one device parameter: mutes, momentary
// buttons, toggles and pulses of logic outputs, status lamps of virtual
// logic inputs and outputs, "Set All" and "Reset All", the setup-menu button
// and the connection lamp. The "action" key says what a press and a release
// send, the "buttonType" key which logic channel it addresses or which
// special role it has. A press turns the checked state and writes one byte
// into the transform for the protocol to send; device replies set the state
// back, except while the hold-off after the user's own press or release
// runs: a reply that arrives then is kept and shown when the hold-off ends.
class WButton : public WWidget
{
    Q_OBJECT

public:
    enum Action {
        Alternating = 0,
        Sequence = 1,
        SendOnThenOff = 2,
        Toggle = 3,
        Pulse = 4,
        NoAction = 5,
        ShowSetupMenu = 6,
        ShowConnectionStatus = 7,
    };
    enum Kind {
        Ordinary = 0,
        LogicChannel = 1,
        LogicSet = 2,
        LogicReset = 3,
        VirtualGpi = 4,
        VirtualGpo = 5,
        Setup = 6,
        ConnectionIndicator = 7,
    };

    static constexpr int holdOffMs = 5000;
    static constexpr int pulseMs = 200;

    explicit WButton(QQuickItem* parent = nullptr);

    void destroy() override;
    void setAttributes(CAttributes* pAttributes) override;
    void setRootItem(QQuickItem* pItem) override;
    void saveWidget() override;
    bool parseWidgetProperty(const QString& name, const QString& value) override;
    // A device reply: shown unless the hold-off runs, else kept for its end.
    void setState() override;
    void setText(const QString& text) override;
    void setTransform(TTransform* pTransform) override;
    bool hasToolTip() const override;
    // Only a connection lamp listens to the model's indicator.
    void setModel(MModelServices* pModel) override;
    // Stops the timers and lets go of the model, the transform and the
    // protocol.
    void detach() override;

    // The image of a key of the image table ("mute_on", "led_off" ...) as
    // the item loads it; empty without a model or for a key outside it.
    QString imagePath(const QString& key) const;

    bool isChecked() const { return m_checked; }
    int action() const { return m_action; }
    int buttonKind() const { return m_buttonType; }
    const QString& channel() const { return m_channel; }
    int toggleIndex() const { return m_toggleIndex; }
    int pulseIndex() const { return m_pulseIndex; }
    int index1ForQuery() const { return m_index1ForQuery; }
    // The timers, for those who must tell whether they run.
    const QTimer& holdOffTimer() const { return m_holdOffTimer; }
    QTimer& holdOffTimer() { return m_holdOffTimer; }
    const QTimer& pulseTimer() const { return m_pulseTimer; }

public slots:
    void outputPressed();
    void outputReleased();
    void outputClicked();
    void onPulseTimerTimeout();
    void onHoldOffTimerTimeout();
    void onChangedStatusIndicator();

protected:
    // The button's own keys; false for a key it does not know.
    bool processButtonKey(const QString& name, const QString& value);
    // Writes the byte into the transform and sends it when there is a
    // protocol; false without a transform.
    bool sendByte(int value);
    void setChecked(bool checked);

private:
    void setAction(const QString& text);
    void setKind(const QString& text);
    // "*LABEL*", "*Channel*", the phone and microphone labels of the bound
    // node; the suffix follows a microphone label (" UNMUTE" or " MUTE").
    QString substituteLabels(const QString& text, const QString& micSuffix) const;
    void setImage(const char* property, const QString& key);
    // The channel as a number; 0, with a warning, when it is none.
    int channelNumber() const;
    // The value a press sends, or -1 when the state set gives none.
    int pressValue();
    void showReply();

    bool m_checked = false;
    bool m_prevChecked = false;
    QString m_channel = QStringLiteral("1");
    int m_buttonType = Ordinary;
    bool m_lastSent = false;
    int m_toggleIndex = -1;
    int m_pulseIndex = -1;
    int m_action = Alternating;
    QTimer m_pulseTimer;
    QTimer m_holdOffTimer;
    int m_index1ForQuery = -1;
    // A reply that came while the hold-off ran, shown when it ends.
    bool m_replyPending = false;
    QPointer<MModelServices> m_pStatusModel;
};

#endif // WBUTTON_H
