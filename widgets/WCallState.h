#ifndef WCALLSTATE_H
#define WCALLSTATE_H

#include "WDialer.h"

#include <QString>

// The state of the call on a line block, as its status words report it,
// and what that state means for the keypad: whether it takes a number,
// how fast the block is polled and what the status line says. It also
// keeps the call that waits while another is shown, which a flash swaps.
class WCallState
{
public:
    using State = WDialer::DialerState;

    // A call as the keypad shows it.
    struct Call
    {
        QString id;
        QString number;
    };

    // The state a status word names (quotes removed); State_OTHER for a word
    // it does not know. An error word names no state.
    static bool isErrorWord(const QString& word);
    static State fromStatusWord(const QString& word);
    // Fast polling while a call is being set up, rings or is active with an
    // unknown caller; slow polling otherwise.
    static int pollDivider(State state, bool callerUnknown);
    static bool isRinging(State state);

    State state() const { return m_state; }
    // False when the state is already the one given.
    bool setState(State state);

    // A number is typed (and nothing sent) while no call is up.
    bool isTyping() const;
    // The call key dials.
    bool canDial() const;
    // A digit is sent as a tone.
    bool sendsDigits() const;
    // The status line in the current language; empty without a call.
    QString statusText() const;

    // Keeps the shown call while another rings.
    void keepWaitingCall(const Call& shown);
    void forgetWaitingCall();
    // Puts the shown call behind and returns the one that waited; without
    // one kept, the conference waits and nothing is shown.
    Call swapWaitingCall(const Call& shown, const QString& conference);

private:
    State m_state = WDialer::State_Startup;
    Call m_waiting;
    bool m_hasWaiting = false;
};

#endif // WCALLSTATE_H
