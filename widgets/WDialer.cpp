/*
 * Telephone keypad widget: device replies become a call state and display texts, and keys become
 * line commands. setState reads each reply through the transform and hands it to applyStatusWord
 * or applyCallerIdentity. applyStatusWord feeds applyState, which stores the state in WCallState,
 * sets the poll divider and hold flag, and starts or stops the call clock, the "Call Ended" pause
 * and the caller query. Each key signal is routed to a private slot, which acts only in the states
 * where its command applies and sends through sendCommand.
 */
#include "WDialer.h"

#include "CAttributes.h"
#include "CControl.h"
#include "PProtocol.h"
#include "SraLog.h"
#include "TTransform.h"
#include "WCallState.h"

#include <cmath>

namespace {

// Translated where it is used, so that the language installed after start
// applies.
const char* const kNoConnection = QT_TRANSLATE_NOOP("WDialer", "No Connection");

// Removes every '"', not only the outer pair: "\"Ringing\"" becomes Ringing.
QString withoutQuotes(const QString& text)
{
    QString stripped = text;
    stripped.remove(QLatin1Char('"'));
    return stripped;
}

// Decimal only, and text that is not a number gives 0: "12" gives 12, "0x1F" gives 0.
int fileInt(const QString& value)
{
    return value.toInt(nullptr, 10);
}

} // namespace

// The caller query gets lambdas rather than values, so it reads the current transform and caller
// at each use.
WDialer::WDialer(QQuickItem* parent)
    : WWidget(parent)
    , m_pCallState(std::make_unique<WCallState>())
    , m_callClock(this)
    , m_callEndedTimer(this)
    , m_statusUpdateTimer(this)
    , m_callerQuery([this] { return transform(); }, [this] { return isCallerKnown(); }, this)
{
    // Both timers are single-shot; the status watchdog is restarted by every applied status word,
    // so it fires only after 5 s without one.
    m_callEndedTimer.setInterval(CallEndedIntervalMs);
    m_callEndedTimer.setSingleShot(true);
    m_statusUpdateTimer.setInterval(StatusUpdateIntervalMs);
    m_statusUpdateTimer.setSingleShot(true);
    // While a call is active, the clock's per-second text becomes the status line.
    connect(&m_callClock, &WCallClock::timeShown, this, &WDialer::setStatusText);
    connect(&m_callEndedTimer, &QTimer::timeout, this, &WDialer::onCallEndedTimerTimeOut);
    connect(&m_statusUpdateTimer, &QTimer::timeout, this, &WDialer::onStatusUpdateTimeout);
    // The QML file emits the key signals on this object; each is routed to its private handler
    // here.
    connectKeys();
    // Every command names the line through the transform's attributes.
    sendOnlyWithAttributes();
}

WDialer::~WDialer() = default;

void WDialer::connectKeys()
{
    connect(this, &WDialer::accept, this, &WDialer::onAccept);
    connect(this, &WDialer::backspace, this, &WDialer::onBackspace);
    connect(this, &WDialer::backspaceHeld, this, &WDialer::onBackspaceHeld);
    connect(this, &WDialer::clear, this, &WDialer::onClear);
    connect(this, &WDialer::end, this, &WDialer::onEnd);
    connect(this, &WDialer::callOrEnd, this, &WDialer::onCallOrEnd);
    connect(this, &WDialer::digit, this, &WDialer::onDigit);
    connect(this, &WDialer::digitHeld, this, &WDialer::onDigitHeld);
    connect(this, &WDialer::digitHeldFiveSeconds, this, &WDialer::onDigitHeldFiveSeconds);
    connect(this, &WDialer::directory, this, &WDialer::onDirectory);
    connect(this, &WDialer::hold, this, &WDialer::onHold);
    connect(this, &WDialer::addCallOrFlash, this, &WDialer::onAddCallOrFlash);
    connect(this, &WDialer::endAndAccept, this, &WDialer::onEndAndAccept);
    connect(this, &WDialer::declineAndStayActive, this, &WDialer::onDeclineAndStayActive);
    connect(this, &WDialer::holdAndAccept, this, &WDialer::onHoldAndAccept);
}

// tr at call time, so a language installed after start applies.
QString WDialer::noConnectionText()
{
    return tr(kNoConnection);
}

QString WDialer::unknownText()
{
    return tr("UNKNOWN");
}

QString WDialer::conferenceText()
{
    return tr("CONFERENCE");
}

// ---- widget operations

void WDialer::setTransform(TTransform* pTransform)
{
    // The base class stores the transform first; following its replies needs it set.
    WWidget::setTransform(pTransform);
    followTransformReplies();
}

void WDialer::setAttributes(CAttributes* pAttributes)
{
    // The call type decides how applyCallerIdentity splits a reply ("VoIP" or not).
    if (m_pWidget && pAttributes)
        setCallType(pAttributes->callType());
    // 257 spreads an 8-bit channel over 16 bits: 128 gives 32896, 255 gives 65535. The channel
    // keys only take effect here, when attributes are set.
    m_secondaryColor = QColor::fromRgba64(257 * m_secondaryRed, 257 * m_secondaryGreen, 257 * m_secondaryBlue);
    emit secondaryColorChanged();
    // Once the line is known, ask the device for the current status right away.
    m_callerQuery.askStatus();
}

// The protocol records which query the reply answers.
void WDialer::setState()
{
    // Only replies with first index 0 are handled; the second index tells status (1) from caller
    // identity (2).
    TTransform* pTransform = transform();
    if (!pTransform || pTransform->replyIndex1() != 0)
        return;
    QString reply;
    pTransform->getReplyText(reply);
    if (pTransform->replyIndex2() == 1) {
        applyStatusWord(reply);
    } else if (pTransform->replyIndex2() == 2) {
        applyCallerIdentity(reply);
        // After the caller arrives, the status is asked again so the display matches the current
        // state.
        m_callerQuery.askStatus();
    }
}

bool WDialer::parseWidgetProperty(const QString& name, const QString& value)
{
    // The shared keys first: geometry, link, fractions and the title.
    if (!m_pWidget)
        return false;
    // The base class keys come first; a key it accepts is not looked at here.
    if (WWidget::parseWidgetProperty(name, value))
        return true;
    if (name == QLatin1String("primaryColor")) {
        if (m_primaryColor != value) {
            m_primaryColor = value;
            emit primaryColorChanged();
        }
    } else if (name == QLatin1String("secondaryColorRed")) {
        // The cast keeps the low 8 bits, so 300 becomes 44.
        m_secondaryRed = static_cast<quint8>(fileInt(value));
    } else if (name == QLatin1String("secondaryColorGreen")) {
        m_secondaryGreen = static_cast<quint8>(fileInt(value));
    } else if (name == QLatin1String("secondaryColorBlue")) {
        m_secondaryBlue = static_cast<quint8>(fileInt(value));
    } else if (name == QLatin1String("alwaysShowCallAndEnd")) {
        // Any nonzero number shows the buttons; text that is not a number reads as 0 and hides
        // them.
        const bool show = fileInt(value) != 0;
        if (m_alwaysShowCallAndEnd != show) {
            m_alwaysShowCallAndEnd = show;
            emit alwaysShowCallAndEndChanged();
        }
    } else {
        // An unknown key returns false and leaves everything unchanged.
        return false;
    }
    return true;
}

// The keypad keeps its own proportions except while the widget itself
// moves or scales it.
void WDialer::scale(float factor, bool scaleX)
{
    // A factor that is zero, negative, NaN or infinite is ignored, because it would break the
    // geometry below.
    if (!m_pWidget || !m_pControl || !std::isfinite(factor) || factor <= 0.0f)
        return;
    setAspectRatioCorrectionActive(false);
    // With scaleX false the x position is divided instead: factor 2 gives x 50 → 25 while y 50 →
    // 100.
    const double horizontal = scaleX ? double(factor) : 1.0 / double(factor);
    setQmlProperty("x", getQmlProperty("x").toDouble() * horizontal);
    setQmlProperty("y", getQmlProperty("y").toDouble() * factor);
    // Correction stays off while the position moves and is back on before the size changes, so
    // only the resize keeps the keypad's proportions.
    setAspectRatioCorrectionActive(true);
    setQmlProperty("width", getQmlProperty("width").toDouble() * factor);
    setQmlProperty("height", getQmlProperty("height").toDouble() * factor);
}

void WDialer::moveBy(const QPointF& delta)
{
    // A plain move must not be taken for a resize, so correction is off only for the move itself.
    setAspectRatioCorrectionActive(false);
    WWidget::moveBy(delta);
    setAspectRatioCorrectionActive(true);
}

void WDialer::detach()
{
    // All four timers stop before the base detaches, so none fires against a widget without a
    // transform.
    m_callClock.stop();
    m_callEndedTimer.stop();
    m_statusUpdateTimer.stop();
    m_callerQuery.timer().stop();
    WWidget::detach();
}

// ---- properties

WDialer::DialerState WDialer::dialerState() const
{
    return m_pCallState->state();
}

void WDialer::setDialerState(DialerState state)
{
    // WCallState reports whether the state changed; only a change is signalled.
    if (m_pCallState->setState(state))
        emit dialerStateChanged();
}

void WDialer::setDisplayText(const QString& text)
{
    // An equal value emits nothing, here and in the setters below, so QML bindings update only on
    // change.
    if (m_displayText == text)
        return;
    m_displayText = text;
    emit displayTextChanged();
}

void WDialer::setIdString(const QString& text)
{
    if (m_idString == text)
        return;
    m_idString = text;
    emit idStringChanged();
}

void WDialer::setStatusText(const QString& text)
{
    if (m_statusText == text)
        return;
    m_statusText = text;
    emit statusTextChanged();
}

void WDialer::setCallType(const QString& text)
{
    if (m_callType == text)
        return;
    m_callType = text;
    emit callTypeChanged();
}

void WDialer::setHoldActive(bool active)
{
    if (m_isHoldActive == active)
        return;
    m_isHoldActive = active;
    emit holdStateChanged(active);
}

void WDialer::setAspectRatioCorrectionActive(bool active)
{
    if (m_isAspectRatioCorrectionActive == active)
        return;
    m_isAspectRatioCorrectionActive = active;
    emit aspectRatioCorrectionActivationChanged();
}

// ---- device replies

void WDialer::applyStatusWord(const QString& reply)
{
    const QString word = withoutQuotes(reply);
    // An error word only rearms the watchdog; the shown state stays as it was.
    if (WCallState::isErrorWord(word)) {
        m_statusUpdateTimer.start();
        return;
    }
    applyState(WCallState::fromStatusWord(word));
}

// A line answers "line&number&name"; a VoIP line answers the caller as one
// text.
void WDialer::applyCallerIdentity(const QString& reply)
{
    const QString text = withoutQuotes(reply);
    if (m_callType != QLatin1String("VoIP")) {
        // The name may itself hold "&": what follows the number is the name.
        QStringList parts = text.split(QLatin1Char('&'), Qt::KeepEmptyParts);
        while (parts.size() > 3)
            parts[2] += QLatin1Char('&') + parts.takeAt(3);
        // An empty name or number leaves the one shown before.
        if (parts.size() == 3 && !parts.at(2).isEmpty())
            setIdString(parts.at(2));
        if (parts.size() >= 2 && !parts.at(1).isEmpty())
            m_digits = parts.at(1);
    } else {
        // A VoIP line sends no number, so the digits are cleared.
        setIdString(text);
        m_digits.clear();
    }
    // A known caller ends the repeated asking; an active call then drops to the idle divider 4.
    if (isCallerKnown()) {
        m_callerQuery.stop();
        // The caller is known: an active call needs no fast polling now.
        if (dialerState() == State_Active)
            setPollDivider(IdlePollDivider);
    }
    refreshDisplay();
}

void WDialer::applyState(DialerState state)
{
    // The watchdog is rearmed by every status word, even a repeated one.
    m_statusUpdateTimer.start();
    // A reply after "No Connection" shows the state's own text again, even when the state itself
    // is unchanged.
    if (m_statusText == noConnectionText())
        refreshStatusFromState();
    if (state == dialerState() || !transform())
        return;
    setPollDivider(WCallState::pollDivider(state, isCallerUnknown()));
    // The old state is kept to tell a real hang-up from the first hang-up after startup.
    const DialerState oldState = dialerState();
    m_pCallState->setState(state);
    setHoldActive(state == State_Hold);

    if (state == State_Active) {
        m_callClock.start();
        // An active call keeps asking for the caller only while it reads UNKNOWN.
        if (isCallerUnknown())
            m_callerQuery.start();
        else
            m_callerQuery.stop();
        emit dialerStateChanged();
        return;
    }
    m_callClock.stop();
    // A hang-up after a call shows "Call Ended" for 2 s and clears caller and display; the first
    // hang-up after startup just shows the state's text.
    if (state == State_HangUp && oldState != State_Startup) {
        setStatusText(tr("Call Ended"));
        m_callEndedTimer.start();
        setIdString(QString());
        setDisplayText(QString());
    } else {
        refreshStatusFromState();
        if (WCallState::isRinging(state)) {
            // A second call ringing in during an active one keeps the shown call as the waiting
            // call before the new caller reads UNKNOWN.
            if (state == State_ActiveIncoming)
                m_pCallState->keepWaitingCall({ m_idString, m_displayText });
            setIdString(unknownText());
            m_callerQuery.start();
            emit dialerStateChanged();
            // Ringing states return here and so skip endCall, which would stop the query just
            // started.
            return;
        }
    }
    // Every state that is neither active nor ringing ends up here.
    endCall();
    emit dialerStateChanged();
}

void WDialer::endCall()
{
    m_callerQuery.stop();
    m_pCallState->forgetWaitingCall();
    // Ending a call stops the caller query and forgets the waiting call, then asks for the status
    // anew.
    m_callerQuery.askStatus();
}

bool WDialer::isCallerUnknown() const
{
    // Compared with the translated text, so the check holds in any language; an empty caller is
    // neither known nor unknown.
    return m_idString == unknownText();
}

bool WDialer::isCallerKnown() const
{
    return !m_idString.isEmpty() && !isCallerUnknown();
}

void WDialer::setPollDivider(int divider)
{
    // Without a transform there is nothing to poll.
    if (transform())
        transform()->setPollDivider(divider);
}

// ---- display

void WDialer::refreshDisplay()
{
    setDisplayText(formatNumber(m_digits));
}

void WDialer::refreshStatusFromState()
{
    setStatusText(m_pCallState->statusText());
    setHoldActive(dialerState() == State_Hold);
}

// ---- timers

void WDialer::onCallDurationTimerTimeOut()
{
    m_callClock.tick();
}

void WDialer::onCallEndedTimerTimeOut()
{
    // After the "Call Ended" pause the number is cleared and the status shows the current state.
    m_digits.clear();
    refreshDisplay();
    refreshStatusFromState();
}

// The watchdog: status replies stopped coming.
void WDialer::onStatusUpdateTimeout()
{
    // Without a model the watchdog stops here and is not restarted.
    if (!getModel())
        return;
    // A connected protocol means the replies are only late: the watchdog waits another period.
    if (protocol() && protocol()->isConnected()) {
        m_statusUpdateTimer.start();
        return;
    }
    // The hang-up comes first because it may set "Call Ended"; "No Connection" then takes its
    // place.
    applyState(State_HangUp);
    setStatusText(noConnectionText());
}

void WDialer::onQueryTypeToggleTimerTimeout()
{
    m_callerQuery.toggle();
}

// ---- keys

void WDialer::sendCommand(int code, const QString& text)
{
    // The command code goes to the alternate index and its argument to the data text, then both
    // are sent together.
    if (!canSend())
        return;
    transform()->setAltIndex1(code);
    transform()->setDataText(text);
    sendToDevice();
}

bool WDialer::isTypingState() const
{
    return m_pCallState->isTyping();
}

void WDialer::onDigit(const QString& digit)
{
    // While typing, digits only collect on screen; in a state where digits are sent, each one also
    // goes out with code 1.
    if (isTypingState()) {
        m_digits += digit;
        refreshDisplay();
    } else if (m_pCallState->sendsDigits()) {
        m_digits += digit;
        refreshDisplay();
        sendCommand(DigitOrFlash, digit);
    }
}

void WDialer::onDigitHeld(const QString& text)
{
    onDigit(text);
}

void WDialer::onDigitHeldFiveSeconds(const QString&)
{
}

void WDialer::onDirectory()
{
}

void WDialer::onBackspace()
{
    // Only a number being typed can be edited.
    if (!isTypingState() || m_digits.isEmpty())
        return;
    m_digits.chop(1);
    refreshDisplay();
}

void WDialer::onBackspaceHeld()
{
    // A held backspace emits clear, which onClear handles.
    if (isTypingState())
        emit clear();
}

void WDialer::onClear()
{
    m_digits.clear();
    refreshDisplay();
}

void WDialer::onCallOrEnd(bool doNotSendEnd)
{
    // Keys are ignored during the "Call Ended" pause.
    if (m_callEndedTimer.isActive())
        return;
    if (m_pCallState->canDial()) {
        if (m_digits.isEmpty()) {
            // An empty number recalls the last one dialled to the display without dialling; the
            // next press dials it.
            if (!m_lastDialled.isEmpty()) {
                m_digits = m_lastDialled;
                refreshDisplay();
            }
            return;
        }
        m_lastDialled = m_digits;
        // The number goes out in quotes, the form the status replies arrive in.
        sendCommand(Dial, QLatin1Char('"') + m_digits + QLatin1Char('"'));
        return;
    }
    if (!doNotSendEnd)
        sendCommand(End, QString());
}

void WDialer::onEnd()
{
    sendCommand(End, QString());
}

void WDialer::onDeclineAndStayActive()
{
    sendCommand(End, QString());
}

void WDialer::onAccept()
{
    sendCommand(Accept, QString());
}

void WDialer::onEndAndAccept()
{
    sendCommand(Accept, QString());
}

void WDialer::onHold()
{
    if (dialerState() == State_Active)
        sendCommand(Hold, QString());
}

void WDialer::onHoldAndAccept()
{
    // Hold is sent before accept, so the current call is parked before the new one is taken.
    sendCommand(Hold, QString());
    sendCommand(Accept, QString());
}

// In an active call the shown call and the waiting one change places; the
// line switches with a flash either way.
void WDialer::onAddCallOrFlash()
{
    if (dialerState() == State_Active) {
        // A conference is not swapped: only the flash is sent.
        if (m_idString != conferenceText()) {
            // The shown call becomes the waiting one, and the call given back is shown in its
            // place.
            const WCallState::Call shown = m_pCallState->swapWaitingCall({ m_idString, m_digits }, conferenceText());
            setIdString(shown.id);
            m_digits = shown.number;
            refreshDisplay();
        }
        sendCommand(DigitOrFlash, QStringLiteral("!"));
    } else if (dialerState() == State_ActiveIncoming) {
        sendCommand(DigitOrFlash, QStringLiteral("!"));
    }
}
