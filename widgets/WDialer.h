#ifndef WDIALER_H
#define WDIALER_H

#include "WCallClock.h"
#include "WCallerQuery.h"
#include "WPhoneNumber.h"
#include "WWidget.h"

#include <QColor>
#include <QString>
#include <QTimer>

#include <memory>

class WCallState;

// Telephone keypad of a line block (an analogue or a VoIP line). The call
// state comes only from the device's status words; keys only send commands,
// whose meaning depends on that state. The transform's index pair picks
// the query: (0, 1) the call status, (0, 2) the caller's identity.
//
// Four timers: the call time (at each new second while active), the "Call Ended"
// pause, the watchdog that shows "No Connection" when the status replies
// stop, and the toggle that keeps asking for the caller while it is
// unknown.
class WDialer : public WWidget
{
    Q_OBJECT
    Q_PROPERTY(DialerState dialerState READ dialerState WRITE setDialerState NOTIFY dialerStateChanged)
    Q_PROPERTY(bool isHoldActive READ isHoldActive NOTIFY holdStateChanged)
    Q_PROPERTY(QString callType READ callType NOTIFY callTypeChanged)
    Q_PROPERTY(QString idString READ idString NOTIFY idStringChanged)
    Q_PROPERTY(QString displayText READ displayText WRITE setDisplayText NOTIFY displayTextChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)
    Q_PROPERTY(bool isAspectRatioCorrectionActive READ isAspectRatioCorrectionActive
                   NOTIFY aspectRatioCorrectionActivationChanged)
    Q_PROPERTY(QString primaryColor READ primaryColor NOTIFY primaryColorChanged)
    Q_PROPERTY(QColor secondaryColor READ secondaryColor NOTIFY secondaryColorChanged)
    Q_PROPERTY(bool alwaysShowCallAndEnd READ alwaysShowCallAndEnd NOTIFY alwaysShowCallAndEndChanged)

public:
    enum DialerState {
        State_HangUp,
        State_Active,
        State_Incoming,
        State_ActiveIncoming,
        State_Outgoing,
        State_RingBack,
        State_Busy,
        State_Dialing,
        State_DialTone,
        State_Hold,
        State_OTHER,
        State_Startup,
    };
    Q_ENUM(DialerState)

    // Command codes of the line block.
    enum Command { DigitOrFlash = 1, Dial = 2, End = 3, Accept = 4, Hold = 6 };

    using Clock = WCallClock::Clock;

    static constexpr int CallEndedIntervalMs = 2000;
    static constexpr int StatusUpdateIntervalMs = 5000;
    static constexpr int QueryToggleIntervalMs = WCallerQuery::IntervalMs;
    static constexpr int MaxQueryToggles = WCallerQuery::MaxToggles;
    static constexpr int StatusPollDivider = 1;
    static constexpr int IdlePollDivider = 4;

    explicit WDialer(QQuickItem* parent = nullptr);
    ~WDialer() override;

    void setTransform(TTransform* pTransform) override;
    void setAttributes(CAttributes* pAttributes) override;
    void setState() override;
    bool parseWidgetProperty(const QString& name, const QString& value) override;
    void scale(float factor, bool scaleX) override;
    void moveBy(const QPointF& delta) override;
    void detach() override;

    DialerState dialerState() const;
    void setDialerState(DialerState state);
    bool isHoldActive() const { return m_isHoldActive; }
    const QString& callType() const { return m_callType; }
    const QString& idString() const { return m_idString; }
    const QString& displayText() const { return m_displayText; }
    void setDisplayText(const QString& text);
    const QString& statusText() const { return m_statusText; }
    bool isAspectRatioCorrectionActive() const { return m_isAspectRatioCorrectionActive; }
    const QString& primaryColor() const { return m_primaryColor; }
    const QColor& secondaryColor() const { return m_secondaryColor; }
    bool alwaysShowCallAndEnd() const { return m_alwaysShowCallAndEnd; }
    const QString& digits() const { return m_digits; }
    const QString& lastDialled() const { return m_lastDialled; }

    // The four timers, for the view of the call and for tests.
    QTimer& callDurationTimer() { return m_callClock.timer(); }
    QTimer& callEndedTimer() { return m_callEndedTimer; }
    QTimer& statusUpdateTimer() { return m_statusUpdateTimer; }
    QTimer& queryTypeToggleTimer() { return m_callerQuery.timer(); }
    int toggleCount() const { return m_callerQuery.toggleCount(); }
    // Tests put a clock of their own in place of the steady clock.
    void setClock(Clock clock) { m_callClock.setClock(std::move(clock)); }

    // "123-4567" and "(123) 456-7890"; anything else as it stands.
    static QString formatNumber(const QString& digits) { return WPhoneNumber::format(digits); }
    // "mm:ss", with "h:" in front from the first hour on.
    static QString formatCallTime(qint64 seconds) { return WCallClock::format(seconds); }
    // The "No Connection" text in the current language.
    static QString noConnectionText();

    void applyStatusWord(const QString& reply);
    void applyCallerIdentity(const QString& reply);
    void applyState(DialerState state);

signals:
    void dialerStateChanged();
    void holdStateChanged(bool active);
    void callTypeChanged();
    void idStringChanged();
    void displayTextChanged();
    void statusTextChanged();
    void aspectRatioCorrectionActivationChanged();
    void primaryColorChanged();
    void secondaryColorChanged();
    void alwaysShowCallAndEndChanged();
    void isLoggingActiveChanged();
    void adjustHeight(float h);
    void adjustWidth(float w);

    // Keys, emitted by the QML file.
    void accept();
    void backspace();
    void backspaceHeld();
    void clear();
    void end();
    void callOrEnd(bool doNotSendEnd);
    void digit(const QString& digit);
    void digitHeld(const QString& text);
    void digitHeldFiveSeconds(const QString& text);
    void directory();
    void hold();
    void addCallOrFlash();
    void endAndAccept();
    void declineAndStayActive();
    void holdAndAccept();

public slots:
    void onCallDurationTimerTimeOut();
    void onCallEndedTimerTimeOut();
    void onStatusUpdateTimeout();
    void onQueryTypeToggleTimerTimeout();

private slots:
    void onAccept();
    void onBackspace();
    void onBackspaceHeld();
    void onClear();
    void onEnd();
    void onCallOrEnd(bool doNotSendEnd);
    void onDigit(const QString& digit);
    void onDigitHeld(const QString& text);
    void onDigitHeldFiveSeconds(const QString& text);
    void onDirectory();
    void onHold();
    void onAddCallOrFlash();
    void onEndAndAccept();
    void onDeclineAndStayActive();
    void onHoldAndAccept();

private:
    void connectKeys();
    void sendCommand(int code, const QString& text);
    bool isTypingState() const;
    void setIdString(const QString& text);
    void setStatusText(const QString& text);
    void setCallType(const QString& text);
    void setHoldActive(bool active);
    void setAspectRatioCorrectionActive(bool active);
    void refreshDisplay();
    void refreshStatusFromState();
    void setPollDivider(int divider);
    void endCall();
    bool isCallerUnknown() const;
    bool isCallerKnown() const;
    static QString unknownText();
    static QString conferenceText();

    bool m_isHoldActive = false;
    QString m_lastDialled;
    // The state of the call and the call waiting behind the shown one.
    std::unique_ptr<WCallState> m_pCallState;
    QString m_digits;
    QString m_callType;
    QString m_idString;
    QString m_displayText;
    QString m_statusText = QStringLiteral("---");
    bool m_isAspectRatioCorrectionActive = true;
    WCallClock m_callClock;
    QTimer m_callEndedTimer;
    QTimer m_statusUpdateTimer;
    WCallerQuery m_callerQuery;
    bool m_alwaysShowCallAndEnd = false;
    QString m_primaryColor = QStringLiteral("black");
    quint8 m_secondaryRed = 128;
    quint8 m_secondaryGreen = 128;
    quint8 m_secondaryBlue = 128;
    QColor m_secondaryColor = QColor(128, 128, 128);
};

#endif // WDIALER_H
