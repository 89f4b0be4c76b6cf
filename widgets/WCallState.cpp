/*
 * Translates the line block's status words into dialer states and answers what each state allows:
 * typing, dialing, sending tones, the poll rate and the status text. The static helpers work on
 * any state. The instance keeps the current state, which setState changes only on a real change,
 * and one waiting call that keepWaitingCall, forgetWaitingCall and swapWaitingCall move between
 * shown and held.
 */
#include "WCallState.h"

#include "PZPDProtocol.h"

#include <QCoreApplication>

bool WCallState::isErrorWord(const QString& word)
{
    // The word is compared with the translated SYNC_ERROR, so the check depends on the current
    // language.
    return word == QLatin1String("ERROR") || word == PZPDProtocol::tr("SYNC_ERROR");
}

// Matching is exact and case-sensitive; "HANGUP" and "IDLE" both give State_HangUp.
WCallState::State WCallState::fromStatusWord(const QString& word)
{
    static const struct
    {
        const char* word;
        State state;
    } states[] = {
        { "HANGUP", WDialer::State_HangUp },     { "IDLE", WDialer::State_HangUp },
        { "ACTIVE", WDialer::State_Active },     { "INCOMING", WDialer::State_Incoming },
        { "ACTIVE_INCOMING", WDialer::State_ActiveIncoming },
        { "OUTGOING", WDialer::State_Outgoing }, { "RINGBACK", WDialer::State_RingBack },
        { "BUSY", WDialer::State_Busy },         { "DIALING", WDialer::State_Dialing },
        { "DIALTONE", WDialer::State_DialTone }, { "HOLD", WDialer::State_Hold },
    };
    for (const auto& entry : states) {
        if (word == QLatin1String(entry.word))
            return entry.state;
    }
    return WDialer::State_OTHER;
}

int WCallState::pollDivider(State state, bool callerUnknown)
{
    switch (state) {
    case WDialer::State_Dialing:
    case WDialer::State_DialTone:
    case WDialer::State_Incoming:
    case WDialer::State_ActiveIncoming:
    case WDialer::State_Outgoing:
    case WDialer::State_RingBack:
        return WDialer::StatusPollDivider;
    case WDialer::State_Active:
        // Once the caller is known, an active call drops to slow polling.
        return callerUnknown ? WDialer::StatusPollDivider : WDialer::IdlePollDivider;
    default:
        // Busy, Hold, HangUp, Startup and OTHER all poll slowly.
        return WDialer::IdlePollDivider;
    }
}

bool WCallState::isRinging(State state)
{
    return state == WDialer::State_Incoming || state == WDialer::State_ActiveIncoming;
}

bool WCallState::setState(State state)
{
    // Callers can use false to skip a redraw when the status word repeats.
    if (m_state == state)
        return false;
    m_state = state;
    return true;
}

bool WCallState::isTyping() const
{
    // Startup counts too, so a number can be typed before the first status arrives.
    return m_state == WDialer::State_HangUp || m_state == WDialer::State_OTHER || m_state == WDialer::State_Startup;
}

bool WCallState::canDial() const
{
    // At dial tone the call key still dials the typed number.
    return m_state == WDialer::State_HangUp || m_state == WDialer::State_DialTone || m_state == WDialer::State_OTHER;
}

bool WCallState::sendsDigits() const
{
    return m_state == WDialer::State_DialTone || m_state == WDialer::State_Active;
}

// The texts belong to the dialer's translations.
QString WCallState::statusText() const
{
    static const struct
    {
        State state;
        const char* text;
    } texts[] = {
        { WDialer::State_Active, QT_TRANSLATE_NOOP("WDialer", "Active") },
        { WDialer::State_Incoming, QT_TRANSLATE_NOOP("WDialer", "Incoming") },
        { WDialer::State_ActiveIncoming, QT_TRANSLATE_NOOP("WDialer", "Active + Incoming") },
        { WDialer::State_Outgoing, QT_TRANSLATE_NOOP("WDialer", "Dialing") },
        { WDialer::State_RingBack, QT_TRANSLATE_NOOP("WDialer", "Dialing") },
        { WDialer::State_Dialing, QT_TRANSLATE_NOOP("WDialer", "Dialing") },
        { WDialer::State_DialTone, QT_TRANSLATE_NOOP("WDialer", "Dialing") },
        { WDialer::State_Busy, QT_TRANSLATE_NOOP("WDialer", "Busy") },
        { WDialer::State_Hold, QT_TRANSLATE_NOOP("WDialer", "Hold") },
    };
    for (const auto& entry : texts) {
        if (entry.state == m_state)
            return QCoreApplication::translate("WDialer", entry.text);
    }
    return QString();
}

void WCallState::keepWaitingCall(const Call& shown)
{
    m_waiting = shown;
    m_hasWaiting = true;
}

void WCallState::forgetWaitingCall()
{
    // Resets to an empty Call and clears the flag.
    m_waiting = Call();
    m_hasWaiting = false;
}

WCallState::Call WCallState::swapWaitingCall(const Call& shown, const QString& conference)
{
    const Call waited = m_waiting;
    // With A kept and B shown, A is returned and B waits. With nothing kept, the old waiting call
    // is returned and the conference is held with an empty number.
    m_waiting = m_hasWaiting ? shown : Call { conference, QString() };
    return waited;
}
