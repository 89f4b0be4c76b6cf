#include "WDialer.h"

#include "CAttributes.h"
#include "CControl.h"
#include "PProtocol.h"
#include "PZPDProtocol.h"
#include "SraLog.h"
#include "TTransform.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// Translated where it is used, so that the language installed after start
// applies.
const char* const kNoConnection = QT_TRANSLATE_NOOP("WDialer", "No Connection");

QString withoutQuotes(const QString& text)
{
    QString stripped = text;
    stripped.remove(QLatin1Char('"'));
    return stripped;
}

bool isDecimalNumber(const QString& text)
{
    static const QRegularExpression digitsOnly(QStringLiteral("^[0-9]+$"));
    return digitsOnly.match(text).hasMatch();
}

int fileInt(const QString& value)
{
    return value.toInt(nullptr, 10);
}

} // namespace

WDialer::WDialer(QQuickItem* parent)
    : WWidget(parent)
    , m_callClock(this)
    , m_callEndedTimer(this)
    , m_statusUpdateTimer(this)
    , m_queryTypeToggleTimer(this)
{
    m_callEndedTimer.setInterval(CallEndedIntervalMs);
    m_callEndedTimer.setSingleShot(true);
    m_statusUpdateTimer.setInterval(StatusUpdateIntervalMs);
    m_statusUpdateTimer.setSingleShot(true);
    m_queryTypeToggleTimer.setInterval(QueryToggleIntervalMs);
    connect(&m_callClock, &WCallClock::timeShown, this, &WDialer::setStatusText);
    connect(&m_callEndedTimer, &QTimer::timeout, this, &WDialer::onCallEndedTimerTimeOut);
    connect(&m_statusUpdateTimer, &QTimer::timeout, this, &WDialer::onStatusUpdateTimeout);
    connect(&m_queryTypeToggleTimer, &QTimer::timeout, this, &WDialer::onQueryTypeToggleTimerTimeout);
    connectKeys();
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
    WWidget::setTransform(pTransform);
    followTransformReplies();
}

void WDialer::setAttributes(CAttributes* pAttributes)
{
    if (m_pWidget && pAttributes)
        setCallType(pAttributes->callType());
    m_secondaryColor = QColor::fromRgba64(257 * m_secondaryRed, 257 * m_secondaryGreen, 257 * m_secondaryBlue);
    emit secondaryColorChanged();
    setQueryPair(1);
}

// The protocol records which query the reply answers.
void WDialer::setState()
{
    TTransform* pTransform = transform();
    if (!pTransform || pTransform->replyIndex1() != 0)
        return;
    QString reply;
    pTransform->getReplyText(reply);
    if (pTransform->replyIndex2() == 1) {
        applyStatusWord(reply);
    } else if (pTransform->replyIndex2() == 2) {
        applyCallerIdentity(reply);
        setQueryPair(1);
    }
}

bool WDialer::parseWidgetProperty(const QString& name, const QString& value)
{
    // The shared keys first: geometry, link, fractions and the title.
    if (!m_pWidget)
        return false;
    if (WWidget::parseWidgetProperty(name, value))
        return true;
    if (name == QLatin1String("primaryColor")) {
        if (m_primaryColor != value) {
            m_primaryColor = value;
            emit primaryColorChanged();
        }
    } else if (name == QLatin1String("secondaryColorRed")) {
        m_secondaryRed = static_cast<quint8>(fileInt(value));
    } else if (name == QLatin1String("secondaryColorGreen")) {
        m_secondaryGreen = static_cast<quint8>(fileInt(value));
    } else if (name == QLatin1String("secondaryColorBlue")) {
        m_secondaryBlue = static_cast<quint8>(fileInt(value));
    } else if (name == QLatin1String("alwaysShowCallAndEnd")) {
        const bool show = fileInt(value) != 0;
        if (m_alwaysShowCallAndEnd != show) {
            m_alwaysShowCallAndEnd = show;
            emit alwaysShowCallAndEndChanged();
        }
    } else {
        return false;
    }
    return true;
}

// The keypad keeps its own proportions except while the widget itself
// moves or scales it.
void WDialer::scale(float factor, bool scaleX)
{
    if (!m_pWidget || !m_pControl || !std::isfinite(factor) || factor <= 0.0f)
        return;
    setAspectRatioCorrectionActive(false);
    const double horizontal = scaleX ? double(factor) : 1.0 / double(factor);
    setQmlProperty("x", getQmlProperty("x").toDouble() * horizontal);
    setQmlProperty("y", getQmlProperty("y").toDouble() * factor);
    setAspectRatioCorrectionActive(true);
    setQmlProperty("width", getQmlProperty("width").toDouble() * factor);
    setQmlProperty("height", getQmlProperty("height").toDouble() * factor);
}

void WDialer::moveBy(const QPointF& delta)
{
    setAspectRatioCorrectionActive(false);
    WWidget::moveBy(delta);
    setAspectRatioCorrectionActive(true);
}

void WDialer::detach()
{
    m_callClock.stop();
    m_callEndedTimer.stop();
    m_statusUpdateTimer.stop();
    m_queryTypeToggleTimer.stop();
    WWidget::detach();
}

// ---- properties

void WDialer::setDialerState(DialerState state)
{
    if (m_dialerState == state)
        return;
    m_dialerState = state;
    emit dialerStateChanged();
}

void WDialer::setDisplayText(const QString& text)
{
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
    if (word == QLatin1String("ERROR") || word == PZPDProtocol::tr("SYNC_ERROR")) {
        m_statusUpdateTimer.start();
        return;
    }
    static const struct
    {
        const char* word;
        DialerState state;
    } states[] = {
        { "HANGUP", State_HangUp },   { "IDLE", State_HangUp },       { "ACTIVE", State_Active },
        { "INCOMING", State_Incoming }, { "ACTIVE_INCOMING", State_ActiveIncoming },
        { "OUTGOING", State_Outgoing }, { "RINGBACK", State_RingBack }, { "BUSY", State_Busy },
        { "DIALING", State_Dialing }, { "DIALTONE", State_DialTone },   { "HOLD", State_Hold },
    };
    DialerState state = State_OTHER;
    for (const auto& entry : states) {
        if (word == QLatin1String(entry.word)) {
            state = entry.state;
            break;
        }
    }
    applyState(state);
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
        if (parts.size() == 3 && !parts.at(2).isEmpty())
            setIdString(parts.at(2));
        if (parts.size() >= 2 && !parts.at(1).isEmpty())
            m_digits = parts.at(1);
    } else {
        setIdString(text);
        m_digits.clear();
    }
    if (!m_idString.isEmpty() && !isCallerUnknown()) {
        stopCallerQuery();
        // The caller is known: an active call needs no fast polling now.
        if (m_dialerState == State_Active)
            setPollDivider(IdlePollDivider);
    }
    refreshDisplay();
}

void WDialer::applyState(DialerState state)
{
    m_statusUpdateTimer.start();
    if (m_statusText == noConnectionText())
        refreshStatusFromState();
    if (state == m_dialerState || !transform())
        return;
    switch (state) {
    case State_Dialing:
    case State_DialTone:
    case State_Incoming:
    case State_ActiveIncoming:
    case State_Outgoing:
    case State_RingBack:
        setPollDivider(StatusPollDivider);
        break;
    case State_Active:
        setPollDivider(isCallerUnknown() ? StatusPollDivider : IdlePollDivider);
        break;
    default:
        setPollDivider(IdlePollDivider);
        break;
    }
    const DialerState oldState = m_dialerState;
    m_dialerState = state;
    setHoldActive(state == State_Hold);

    if (state == State_Active) {
        m_callClock.start();
        if (isCallerUnknown())
            startCallerQuery();
        else
            stopCallerQuery();
        emit dialerStateChanged();
        return;
    }
    m_callClock.stop();
    if (state == State_HangUp && oldState != State_Startup) {
        setStatusText(tr("Call Ended"));
        m_callEndedTimer.start();
        setIdString(QString());
        setDisplayText(QString());
    } else {
        refreshStatusFromState();
        if (state == State_Incoming || state == State_ActiveIncoming) {
            if (state == State_ActiveIncoming) {
                m_savedIdString = m_idString;
                m_savedDisplayText = m_displayText;
                m_savedCallValid = true;
            }
            setIdString(unknownText());
            startCallerQuery();
            emit dialerStateChanged();
            return;
        }
    }
    endCall();
    emit dialerStateChanged();
}

void WDialer::endCall()
{
    stopCallerQuery();
    clearSavedCall();
    setQueryPair(1);
}

void WDialer::clearSavedCall()
{
    m_savedIdString.clear();
    m_savedDisplayText.clear();
    m_savedCallValid = false;
}

bool WDialer::isCallerUnknown() const
{
    return m_idString == unknownText();
}

void WDialer::setQueryPair(int index2)
{
    if (transform())
        transform()->setIndices(0, index2, false);
}

void WDialer::setPollDivider(int divider)
{
    if (transform())
        transform()->setPollDivider(divider);
}

void WDialer::startCallerQuery()
{
    setQueryPair(2);
    m_queryTypeToggleTimer.start();
    m_toggleCount = 0;
}

// Status polling goes on: an identity query still out is not waited for.
void WDialer::stopCallerQuery()
{
    m_queryTypeToggleTimer.stop();
    setQueryPair(1);
}

// ---- display

void WDialer::refreshDisplay()
{
    setDisplayText(formatNumber(m_digits));
}

QString WDialer::formatNumber(const QString& digits)
{
    const qsizetype length = digits.size();
    if (length < 4 || length > 10 || !isDecimalNumber(digits))
        return digits;
    if (length <= 7)
        return digits.left(3) + QLatin1Char('-') + digits.mid(3);
    return QLatin1Char('(') + digits.left(3) + QStringLiteral(") ") + digits.mid(3, 3) + QLatin1Char('-')
        + digits.mid(6);
}

void WDialer::refreshStatusFromState()
{
    switch (m_dialerState) {
    case State_Active:
        setStatusText(tr("Active"));
        break;
    case State_Incoming:
        setStatusText(tr("Incoming"));
        break;
    case State_ActiveIncoming:
        setStatusText(tr("Active + Incoming"));
        break;
    case State_Outgoing:
    case State_RingBack:
    case State_Dialing:
    case State_DialTone:
        setStatusText(tr("Dialing"));
        break;
    case State_Busy:
        setStatusText(tr("Busy"));
        break;
    case State_Hold:
        setStatusText(tr("Hold"));
        break;
    default:
        setStatusText(QString());
        break;
    }
    setHoldActive(m_dialerState == State_Hold);
}

// ---- timers

void WDialer::onCallDurationTimerTimeOut()
{
    m_callClock.tick();
}

void WDialer::onCallEndedTimerTimeOut()
{
    m_digits.clear();
    refreshDisplay();
    refreshStatusFromState();
}

// The watchdog: status replies stopped coming.
void WDialer::onStatusUpdateTimeout()
{
    if (!getModel())
        return;
    if (protocol() && protocol()->isConnected()) {
        m_statusUpdateTimer.start();
        return;
    }
    applyState(State_HangUp);
    setStatusText(noConnectionText());
}

// Alternates the identity query with the status query while the caller is
// unknown. A query that got no answer by the next tick is given up, so that
// the call state keeps being followed.
void WDialer::onQueryTypeToggleTimerTimeout()
{
    if (!transform())
        return;
    if (transform()->getIndex2() != 1) {
        setQueryPair(1);
        if (m_toggleCount >= MaxQueryToggles)
            m_queryTypeToggleTimer.stop();
        return;
    }
    if (!m_idString.isEmpty() && !isCallerUnknown())
        return;
    if (m_toggleCount >= MaxQueryToggles) {
        m_queryTypeToggleTimer.stop();
        return;
    }
    setQueryPair(2);
    ++m_toggleCount;
}

// ---- keys

void WDialer::sendCommand(int code, const QString& text)
{
    TTransform* pTransform = transform();
    if (!pTransform || !protocol() || !pTransform->attributes())
        return;
    pTransform->setAltIndex1(code);
    pTransform->setDataText(text);
    protocol()->setParameterValue(pTransform);
}

bool WDialer::isTypingState() const
{
    return m_dialerState == State_HangUp || m_dialerState == State_OTHER || m_dialerState == State_Startup;
}

void WDialer::onDigit(const QString& digit)
{
    if (isTypingState()) {
        m_digits += digit;
        refreshDisplay();
    } else if (m_dialerState == State_DialTone || m_dialerState == State_Active) {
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
    if (!isTypingState() || m_digits.isEmpty())
        return;
    m_digits.chop(1);
    refreshDisplay();
}

void WDialer::onBackspaceHeld()
{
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
    if (m_callEndedTimer.isActive())
        return;
    if (m_dialerState == State_HangUp || m_dialerState == State_DialTone || m_dialerState == State_OTHER) {
        if (m_digits.isEmpty()) {
            if (!m_lastDialled.isEmpty()) {
                m_digits = m_lastDialled;
                refreshDisplay();
            }
            return;
        }
        m_lastDialled = m_digits;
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
    if (m_dialerState == State_Active)
        sendCommand(Hold, QString());
}

void WDialer::onHoldAndAccept()
{
    sendCommand(Hold, QString());
    sendCommand(Accept, QString());
}

// In an active call the shown call and the waiting one change places; the
// line switches with a flash either way.
void WDialer::onAddCallOrFlash()
{
    if (m_dialerState == State_Active) {
        if (m_idString != conferenceText()) {
            const QString shownId = m_savedIdString;
            const QString shownNumber = m_savedDisplayText;
            if (m_savedCallValid) {
                m_savedIdString = m_idString;
                m_savedDisplayText = m_digits;
            } else {
                m_savedIdString = conferenceText();
                m_savedDisplayText.clear();
            }
            setIdString(shownId);
            m_digits = shownNumber;
            refreshDisplay();
        }
        sendCommand(DigitOrFlash, QStringLiteral("!"));
    } else if (m_dialerState == State_ActiveIncoming) {
        sendCommand(DigitOrFlash, QStringLiteral("!"));
    }
}
