/*
 * Qt Test suite that drives a WDialer built by the widget harness from its own QML file, checking
 * its call states, the commands each key sends, the caller identity, the display and call-time
 * texts, and its timers. Before every test, init builds a fresh model, control, node, TStrV
 * transform and recording protocol and wires them into the dialer. A reply is simulated by setting
 * the transform's reply index pair and then its text: pair (0, 1) carries status words and (0, 2)
 * caller identities. Commands the dialer sends are read back from the recording protocol as
 * "code:text". The last test swaps the recording protocol for a live OnlineProcessor connection.
 */
#include "../document/FakeModel.h"
#include "CControl.h"
#include "HNode.h"
#include "OnlineProcessor.h"
#include "RecordingProtocol.h"
#include "TStrV.h"
#include "TestEnvironment.h"
#include "WDialer.h"
#include "WidgetHarness.h"

#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using sra::test::RecordingProtocol;
using sra::test::WidgetHarness;
using State = WDialer::DialerState;

// Needed so State can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(WDialer::DialerState)

// The dialer with its own QML file: call states from the status words,
// what each key sends in each state, the caller's identity, the display
// and call-time texts and the four timers. Timers are driven by calling
// their slots; nothing waits for them.
class TestDialer : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init and cleanup around every test function and every data row, so each row
    // starts with a newly created dialer in its startup state.
    void init();
    void cleanup();
    void statusWords_data();
    void statusWords();
    void transitions_data();
    void transitions();
    void keys_data();
    void keys();
    void waitingCallKeys_data();
    void waitingCallKeys();
    void noCommandWithoutAttributes();
    void callOrEndRecallsTheLastNumber();
    void addCallSwapsTheShownCall();
    void numberFormat_data();
    void numberFormat();
    void callTime_data();
    void callTime();
    void callClockShowsEverySecondOnce_data();
    void callClockShowsEverySecondOnce();
    void callerIdentity_data();
    void callerIdentity();
    void knownCallerSlowsThePollAgain();
    void watchdogShowsNoConnection();
    void stuckCallerQueryRecovers();
    void toggleGivesUpAfterFortyOneQueries();
    void detachStopsTheTimers();
    void keysAndColours();
    void scaleAndMoveLeaveAspectCorrectionOn();
    void incomingCallAgainstTheProcessor();

private:
    // Returns nullptr when the harness does not produce a WDialer, so every test begins with
    // QVERIFY(m_pDialer).
    WDialer* createDialer();
    // A reply to the query of the index pair (0, index2).
    void reply(int index2, const QString& text);
    // Feeds each word as a status reply, in list order, so a list such as { "IDLE", "ACTIVE" }
    // walks the dialer through both states.
    void applyWords(const QStringList& words);
    QStringList commands() const;

    std::unique_ptr<WidgetHarness> m_pHarness;
    std::unique_ptr<FakeModel> m_pModel;
    std::unique_ptr<CControl> m_pControl;
    std::unique_ptr<HNode> m_pNode;
    std::unique_ptr<TStrV> m_pTransform;
    std::unique_ptr<RecordingProtocol> m_pProtocol;
    // Not owned here: cleanup does not reset it, and the next init overwrites it.
    WDialer* m_pDialer = nullptr;
};

void TestDialer::init()
{
    // The dialer is created last, in createDialer, after every object it is handed already exists.
    m_pHarness = std::make_unique<WidgetHarness>();
    m_pModel = std::make_unique<FakeModel>();
    m_pControl = std::make_unique<CControl>();
    m_pNode = std::make_unique<HNode>();
    m_pTransform = std::make_unique<TStrV>();
    m_pProtocol = std::make_unique<RecordingProtocol>();
    m_pNode->setLabel("Phone 1");
    // The model goes on the control before the attribute is set, and the attributes exist before
    // the transform and the dialer are pointed at them.
    m_pControl->setModel(m_pModel.get());
    m_pControl->attributes().setAttribute("list", "struct", "8");
    m_pTransform->setNode(m_pNode.get());
    m_pTransform->setAttributes(&m_pControl->attributes());
    m_pDialer = createDialer();
}

void TestDialer::cleanup()
{
    // The harness is reset first, ahead of the control, transform and protocol that were handed to
    // the dialer it created.
    m_pHarness.reset();
    m_pControl.reset();
    m_pTransform.reset();
    m_pProtocol.reset();
    m_pNode.reset();
    m_pModel.reset();
}

WDialer* TestDialer::createDialer()
{
    // The harness builds the widget registered as "dialer" for the control; if the result is not a
    // WDialer the cast gives nullptr and nothing is wired.
    auto* pDialer = qobject_cast<WDialer*>(m_pHarness->create("dialer", m_pControl.get()));
    if (!pDialer)
        return nullptr;
    pDialer->setTransform(m_pTransform.get());
    pDialer->setProtocol(m_pProtocol.get());
    // Transform and protocol are set before the attributes, so reading the attributes already
    // finds both in place.
    pDialer->setAttributes(&m_pControl->attributes());
    return pDialer;
}

void TestDialer::reply(int index2, const QString& text)
{
    // The indices must be set before the text: statusWords shows that the dialer judges a text by
    // the index pair in place when the text arrives.
    m_pTransform->setReplyIndices(0, index2);
    m_pTransform->setReplyText(text);
}

void TestDialer::applyWords(const QStringList& words)
{
    for (const QString& word : words)
        reply(1, word);
}

// Every command sent, as "code:text".
QStringList TestDialer::commands() const
{
    // The code is altIndex1 and the text is dataText, so a dial of 5551 recorded with altIndex1 2
    // reads "2:\"5551\"", and an end with no text reads "3:".
    QStringList sent;
    for (const RecordingProtocol::TransformCall& call : m_pProtocol->calls())
        sent << QString::number(call.altIndex1) + ':' + call.dataText;
    return sent;
}

void TestDialer::statusWords_data()
{
    // Status words may come with or without quotes. IDLE and HANGUP both map to the hang-up state,
    // and error words leave the state unchanged, which right after init is Startup.
    QTest::addColumn<QString>("word");
    QTest::addColumn<State>("state");
    QTest::newRow("quoted ACTIVE") << "\"ACTIVE\"" << WDialer::State_Active;
    QTest::newRow("IDLE") << "IDLE" << WDialer::State_HangUp;
    QTest::newRow("HANGUP") << "HANGUP" << WDialer::State_HangUp;
    QTest::newRow("INCOMING") << "\"INCOMING\"" << WDialer::State_Incoming;
    QTest::newRow("ACTIVE_INCOMING") << "ACTIVE_INCOMING" << WDialer::State_ActiveIncoming;
    QTest::newRow("OUTGOING") << "OUTGOING" << WDialer::State_Outgoing;
    QTest::newRow("RINGBACK") << "RINGBACK" << WDialer::State_RingBack;
    QTest::newRow("BUSY") << "BUSY" << WDialer::State_Busy;
    QTest::newRow("DIALING") << "DIALING" << WDialer::State_Dialing;
    QTest::newRow("DIALTONE") << "DIALTONE" << WDialer::State_DialTone;
    QTest::newRow("HOLD") << "HOLD" << WDialer::State_Hold;
    QTest::newRow("unknown word") << "foo" << WDialer::State_OTHER;
    QTest::newRow("words are case-sensitive") << "active" << WDialer::State_OTHER;
    QTest::newRow("ERROR keeps the state") << "\"ERROR\"" << WDialer::State_Startup;
    QTest::newRow("SYNC_ERROR keeps the state") << "SYNC_ERROR" << WDialer::State_Startup;
}

// Every status reply, an error too, re-arms the watchdog.
void TestDialer::statusWords()
{
    QFETCH(QString, word);
    QFETCH(State, state);
    QVERIFY(m_pDialer);
    // The watchdog is idle until the first status reply reaches the dialer.
    QVERIFY(!m_pDialer->statusUpdateTimer().isActive());
    reply(1, word);
    QCOMPARE(m_pDialer->dialerState(), state);
    QVERIFY(m_pDialer->statusUpdateTimer().isActive());
    QCOMPARE(m_pDialer->statusUpdateTimer().interval(), WDialer::StatusUpdateIntervalMs);

    // A reply to another query is not a status word.
    m_pDialer->statusUpdateTimer().stop();
    // The pair (1, 1) differs from the status pair (0, 1) only in its first index, so this reply
    // must neither change the state nor re-arm the watchdog.
    m_pTransform->setReplyIndices(1, 1);
    m_pTransform->setReplyText("HOLD");
    QCOMPARE(m_pDialer->dialerState(), state);
    QVERIFY(!m_pDialer->statusUpdateTimer().isActive());
}

void TestDialer::transitions_data()
{
    // divider is the poll divider the transform should end with, and index2 is the query it should
    // ask next. For example, an incoming call should end with divider 1, index2 2 (the caller
    // query) and the toggle timer running.
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("statusText");
    QTest::addColumn<QString>("idString");
    QTest::addColumn<bool>("duration");
    QTest::addColumn<bool>("ended");
    QTest::addColumn<bool>("toggle");
    QTest::addColumn<int>("divider");
    QTest::addColumn<int>("index2");

    QTest::newRow("startup to hang-up shows no Call Ended")
            << QStringList { "IDLE" } << "" << "" << false << false << false << 4 << 1;
    QTest::newRow("active to hang-up ends the call")
            << QStringList { "ACTIVE", "IDLE" } << "Call Ended" << "" << false << true << false << 4 << 1;
    QTest::newRow("incoming asks for the caller")
            << QStringList { "IDLE", "INCOMING" } << "Incoming" << "UNKNOWN" << false << false << true << 1 << 2;
    QTest::newRow("answered outgoing call")
            << QStringList { "IDLE", "ACTIVE" } << "00:00" << "" << true << false << false << 4 << 1;
    QTest::newRow("answered unknown caller")
            << QStringList { "INCOMING", "ACTIVE" } << "00:00" << "UNKNOWN" << true << false << true << 1 << 2;
    QTest::newRow("second call while active") << QStringList { "ACTIVE", "ACTIVE_INCOMING" } << "Active + Incoming"
                                              << "UNKNOWN" << false << false << true << 1 << 2;
    QTest::newRow("hold") << QStringList { "ACTIVE", "HOLD" } << "Hold" << "" << false << false << false << 4 << 1;
    QTest::newRow("dial tone polls fast")
            << QStringList { "IDLE", "DIALTONE" } << "Dialing" << "" << false << false << false << 1 << 1;
    QTest::newRow("ring back") << QStringList { "IDLE", "RINGBACK" } << "Dialing" << "" << false << false << false
                               << 1 << 1;
    QTest::newRow("busy") << QStringList { "IDLE", "BUSY" } << "Busy" << "" << false << false << false << 4 << 1;
    QTest::newRow("other word") << QStringList { "IDLE", "foo" } << "" << "" << false << false << false << 4 << 1;
    QTest::newRow("same state again changes nothing")
            << QStringList { "IDLE", "INCOMING", "INCOMING" } << "Incoming" << "UNKNOWN" << false << false << true
            << 1 << 2;
}

void TestDialer::transitions()
{
    QFETCH(QStringList, words);
    QFETCH(QString, statusText);
    QFETCH(QString, idString);
    QFETCH(bool, duration);
    QFETCH(bool, ended);
    QFETCH(bool, toggle);
    QFETCH(int, divider);
    QFETCH(int, index2);
    QVERIFY(m_pDialer);
    // The spy is made before any word arrives, so the Startup-to-first-word change is counted too.
    QSignalSpy stateChanges(m_pDialer, &WDialer::dialerStateChanged);

    applyWords(words);
    QCOMPARE(m_pDialer->statusText(), statusText);
    QCOMPARE(m_pDialer->idString(), idString);
    QCOMPARE(m_pDialer->callDurationTimer().isActive(), duration);
    QCOMPARE(m_pDialer->callEndedTimer().isActive(), ended);
    QCOMPARE(m_pDialer->queryTypeToggleTimer().isActive(), toggle);
    QCOMPARE(m_pTransform->pollDivider(), divider);
    QCOMPARE(m_pTransform->getIndex1(), 0);
    QCOMPARE(m_pTransform->getIndex2(), index2);
    QCOMPARE(m_pDialer->isHoldActive(), words.last() == "HOLD");
    // Counting distinct words works only because, in every row, each distinct word maps to a
    // different state and repeats come straight after each other. For example, IDLE, INCOMING,
    // INCOMING gives 2 changes, because the repeated INCOMING emits nothing.
    QCOMPARE(stateChanges.count(), QSet<QString>(words.begin(), words.end()).size());
}

void TestDialer::keys_data()
{
    // Each key entry is a name optionally followed by a space and an argument, which keys()
    // splits. display is the expected displayText after all keys are pressed.
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("display");

    QTest::newRow("typing while hung up") << "IDLE" << QStringList { "digit 5", "digit 5" } << QStringList {} << "55";
    QTest::newRow("digit on dial tone is sent") << "DIALTONE" << QStringList { "digit 5" } << QStringList { "1:5" }
                                                << "5";
    QTest::newRow("digit in a call is sent") << "ACTIVE" << QStringList { "digit #" } << QStringList { "1:#" } << "#";
    QTest::newRow("held digit") << "ACTIVE" << QStringList { "held +" } << QStringList { "1:+" } << "+";
    QTest::newRow("digit while ringing is ignored") << "INCOMING" << QStringList { "digit 5" } << QStringList {} << "";
    // Four typed digits are sent quoted with code 2 when the call key is pressed, while the
    // display shows them grouped as "555-1".
    QTest::newRow("dial in quotes") << "IDLE" << QStringList { "digit 5", "digit 5", "digit 5", "digit 1", "call" }
                                    << QStringList { "2:\"5551\"" } << "555-1";
    QTest::newRow("dial on dial tone") << "DIALTONE" << QStringList { "call" } << QStringList {} << "";
    QTest::newRow("call key in a call ends it") << "ACTIVE" << QStringList { "call" } << QStringList { "3:" } << "";
    QTest::newRow("call key not ending") << "ACTIVE" << QStringList { "call noend" } << QStringList {} << "";
    QTest::newRow("end") << "IDLE" << QStringList { "end" } << QStringList { "3:" } << "";
    QTest::newRow("decline and stay active") << "ACTIVE_INCOMING" << QStringList { "decline" }
                                             << QStringList { "3:" } << "";
    QTest::newRow("accept") << "INCOMING" << QStringList { "accept" } << QStringList { "4:" } << "";
    QTest::newRow("end and accept") << "ACTIVE_INCOMING" << QStringList { "endAndAccept" } << QStringList { "4:" }
                                    << "";
    QTest::newRow("hold in a call") << "ACTIVE" << QStringList { "hold" } << QStringList { "6:" } << "";
    QTest::newRow("hold only when active") << "INCOMING" << QStringList { "hold" } << QStringList {} << "";
    QTest::newRow("hold and accept") << "ACTIVE_INCOMING" << QStringList { "holdAndAccept" }
                                     << QStringList { "6:", "4:" } << "";
    QTest::newRow("flash in a call") << "ACTIVE" << QStringList { "flash" } << QStringList { "1:!" } << "";
    QTest::newRow("flash with a second call") << "ACTIVE_INCOMING" << QStringList { "flash" }
                                              << QStringList { "1:!" } << "";
    QTest::newRow("no flash while hung up") << "IDLE" << QStringList { "flash" } << QStringList {} << "";
    QTest::newRow("backspace") << "IDLE" << QStringList { "digit 1", "digit 2", "backspace" } << QStringList {}
                               << "1";
    // The unknown word puts the dialer in State_OTHER, and a held backspace still clears the typed
    // digits there.
    QTest::newRow("backspace held clears") << "foo" << QStringList { "digit 1", "digit 2", "backspaceHeld" }
                                           << QStringList {} << "";
    QTest::newRow("directory does nothing") << "IDLE" << QStringList { "directory", "heldFive 9" } << QStringList {}
                                            << "";
}

void TestDialer::keys()
{
    QFETCH(QString, state);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, sent);
    QFETCH(QString, display);
    QVERIFY(m_pDialer);
    // The state word is applied first so that every key below is judged in that state.
    reply(1, state);

    for (const QString& key : keys) {
        // section(' ', 1) returns everything after the first space, or an empty string when there
        // is none, as for "end" or "call".
        const QString name = key.section(' ', 0, 0);
        const QString argument = key.section(' ', 1);
        if (name == "digit")
            emit m_pDialer->digit(argument);
        else if (name == "held")
            emit m_pDialer->digitHeld(argument);
        else if (name == "heldFive")
            emit m_pDialer->digitHeldFiveSeconds(argument);
        else if (name == "call")
            emit m_pDialer->callOrEnd(argument == "noend");
        else if (name == "end")
            emit m_pDialer->end();
        else if (name == "decline")
            emit m_pDialer->declineAndStayActive();
        else if (name == "accept")
            emit m_pDialer->accept();
        else if (name == "endAndAccept")
            emit m_pDialer->endAndAccept();
        else if (name == "hold")
            emit m_pDialer->hold();
        else if (name == "holdAndAccept")
            emit m_pDialer->holdAndAccept();
        else if (name == "flash")
            emit m_pDialer->addCallOrFlash();
        else if (name == "backspace")
            emit m_pDialer->backspace();
        else if (name == "backspaceHeld")
            emit m_pDialer->backspaceHeld();
        else if (name == "directory")
            emit m_pDialer->directory();
        else
            QFAIL(qPrintable("no such key " + key));
    }
    QCOMPARE(commands(), sent);
    QCOMPARE(m_pDialer->displayText(), display);
}

// The keys of the item, tapped in a shown view: what each sends while a
// second call waits, and outside it.
void TestDialer::waitingCallKeys_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("key");
    // Kept as a SIGNAL() string because the QSignalSpy below takes the signal by name, which lets
    // each row watch a different signal.
    QTest::addColumn<QByteArray>("keySignal");
    QTest::addColumn<QStringList>("sent");

    QTest::newRow("hold answers the waiting call") << "ACTIVE_INCOMING" << "holdKey"
                                                   << QByteArray(SIGNAL(holdAndAccept())) << QStringList { "6:", "4:" };
    QTest::newRow("call key ends and answers") << "ACTIVE_INCOMING" << "callKey" << QByteArray(SIGNAL(endAndAccept()))
                                               << QStringList { "4:" };
    QTest::newRow("end key declines the waiting call") << "ACTIVE_INCOMING" << "endKey"
                                                       << QByteArray(SIGNAL(declineAndStayActive()))
                                                       << QStringList { "3:" };
    QTest::newRow("hold in a call") << "ACTIVE" << "holdKey" << QByteArray(SIGNAL(hold())) << QStringList { "6:" };
    QTest::newRow("call key answers a ringing line") << "INCOMING" << "callKey" << QByteArray(SIGNAL(accept()))
                                                     << QStringList { "4:" };
    // The hold key must still be visible while the line is only ringing, but a click on it sends
    // nothing and emits no hold().
    QTest::newRow("no hold while only ringing") << "INCOMING" << "holdKey" << QByteArray(SIGNAL(hold()))
                                                << QStringList {};
}

void TestDialer::waitingCallKeys()
{
    QFETCH(QString, state);
    QFETCH(QString, key);
    QFETCH(QByteArray, keySignal);
    QFETCH(QStringList, sent);
    QVERIFY(m_pDialer);
    QQuickView* pView = m_pHarness->view();
    // The view has to be shown and exposed before mouseClick can deliver real input to the QML
    // keys.
    pView->resize(300, 450);
    pView->show();
    QVERIFY(QTest::qWaitForWindowExposed(pView));
    m_pDialer->setItemRect(QRectF(0, 0, 240, 400));
    m_pDialer->setItemVisible(true);
    // The state is applied only after the item is sized and visible, and the test then waits for a
    // swapped frame so the QML has laid out the keys for that state before one is looked up.
    reply(1, state);
    QSignalSpy frames(pView, &QQuickWindow::frameSwapped);
    pView->update();
    QVERIFY(frames.wait());

    // Keys are found by objectName under the dialer's QML item; the name comes from the data row.
    auto* pKey = qobject_cast<QQuickItem*>(m_pDialer->qmlItem())->findChild<QQuickItem*>(key);
    QVERIFY(pKey && pKey->isVisible());
    QSignalSpy keyPressed(m_pDialer, keySignal.constData());
    // The click lands at the key's centre, mapped into scene coordinates because mouseClick takes
    // window positions.
    QTest::mouseClick(pView, Qt::LeftButton, {},
                      pKey->mapToScene(QPointF(pKey->width() / 2, pKey->height() / 2)).toPoint());
    // A row that expects no commands also expects the key's signal not to fire, so a visible but
    // inactive key is told apart from one that was never hit.
    QCOMPARE(keyPressed.count(), sent.isEmpty() ? 0 : 1);
    QCOMPARE(commands(), sent);
}

void TestDialer::noCommandWithoutAttributes()
{
    QVERIFY(m_pDialer);
    // First case: the transform has no attributes while the dialer still has its protocol.
    m_pTransform->setAttributes(nullptr);
    emit m_pDialer->end();
    // Second case: the attributes are back but the dialer has no protocol. m_pProtocol still
    // records, so any send in either case would show up in the count below.
    m_pDialer->setProtocol(nullptr);
    m_pTransform->setAttributes(&m_pControl->attributes());
    emit m_pDialer->end();
    QCOMPARE(m_pProtocol->count("setParameterValue"), 0);
}

// The call key with nothing typed brings the last number back, after the
// pause that follows a call.
void TestDialer::callOrEndRecallsTheLastNumber()
{
    QVERIFY(m_pDialer);
    reply(1, "IDLE");
    // The digits are typed while hung up, so they stay in the display instead of being sent.
    for (const char* digit : { "1", "2", "3" })
        emit m_pDialer->digit(digit);
    emit m_pDialer->callOrEnd(false);
    // After the call the dialer is back to hang-up with the call-ended timer running, so the
    // second call key press lands inside that pause.
    applyWords({ "ACTIVE", "IDLE" });
    QVERIFY(m_pDialer->callEndedTimer().isActive());
    // During the pause the call key sends nothing further, as the unchanged command list shows.
    emit m_pDialer->callOrEnd(false);
    QCOMPARE(commands(), QStringList { "2:\"123\"" });

    // The pause ends as its timer would end it.
    m_pDialer->callEndedTimer().stop();
    // The slot is called by hand after stopping the timer, just as a real timeout would run it
    // once.
    m_pDialer->onCallEndedTimerTimeOut();
    QCOMPARE(m_pDialer->displayText(), QString());
    QCOMPARE(m_pDialer->statusText(), QString());
    // With both texts cleared, the call key brings back "123" into the display but does not dial
    // it.
    emit m_pDialer->callOrEnd(false);
    QCOMPARE(m_pDialer->displayText(), QString("123"));
    QCOMPARE(commands(), QStringList { "2:\"123\"" });
}

// With a second call the flash changes which call is shown; without one
// the line becomes a conference.
void TestDialer::addCallSwapsTheShownCall()
{
    QVERIFY(m_pDialer);
    // The first call rings and its caller, ALICE, arrives on the caller query (0, 2).
    applyWords({ "IDLE", "INCOMING" });
    reply(2, "1&5551234&ALICE");
    // ALICE is answered; then a second call, BOB, rings while she is active, and the next ACTIVE
    // word leaves BOB shown.
    applyWords({ "ACTIVE", "ACTIVE_INCOMING" });
    reply(2, "1&5559876&BOB");
    reply(1, "ACTIVE");
    QCOMPARE(m_pDialer->idString(), QString("BOB"));

    // Each flash switches the shown call between the two and also restores that call's number in
    // the display.
    emit m_pDialer->addCallOrFlash();
    QCOMPARE(m_pDialer->idString(), QString("ALICE"));
    QCOMPARE(m_pDialer->displayText(), QString("555-1234"));
    emit m_pDialer->addCallOrFlash();
    QCOMPARE(m_pDialer->idString(), QString("BOB"));
    QCOMPARE(m_pDialer->displayText(), QString("555-9876"));

    // A hang-up forgets the waiting call.
    applyWords({ "IDLE", "ACTIVE" });
    // After the hang-up there is no waiting call. The first flash clears the shown identity, the
    // next one turns it into CONFERENCE, and further flashes keep it there.
    emit m_pDialer->addCallOrFlash();
    QCOMPARE(m_pDialer->idString(), QString());
    emit m_pDialer->addCallOrFlash();
    QCOMPARE(m_pDialer->idString(), QString("CONFERENCE"));
    emit m_pDialer->addCallOrFlash();
    QCOMPARE(m_pDialer->idString(), QString("CONFERENCE"));
    // All five flashes send the same flash command, whichever of the cases above they hit.
    QCOMPARE(commands(), QStringList(5, "1:!"));
}

void TestDialer::numberFormat_data()
{
    // Only all-digit numbers are grouped: 4 to 7 digits as ddd-dddd, 8 to 10 digits as (ddd)
    // ddd-dddd. Fewer, longer, lettered or starred numbers come back unchanged.
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("shown");
    QTest::newRow("three digits") << "555" << "555";
    QTest::newRow("four digits") << "5551" << "555-1";
    QTest::newRow("seven digits") << "5551234" << "555-1234";
    QTest::newRow("eight digits") << "12345678" << "(123) 456-78";
    QTest::newRow("ten digits") << "5551234567" << "(555) 123-4567";
    QTest::newRow("eleven digits") << "15551234567" << "15551234567";
    QTest::newRow("a letter among the digits") << "555a234" << "555a234";
    QTest::newRow("a star") << "*5551234" << "*5551234";
    QTest::newRow("empty") << "" << "";
}

void TestDialer::numberFormat()
{
    QFETCH(QString, digits);
    QFETCH(QString, shown);
    // formatNumber is static, so no dialer state is involved.
    QCOMPARE(WDialer::formatNumber(digits), shown);
}

void TestDialer::callTime_data()
{
    // Under an hour the time reads mm:ss. From 3600 seconds on, an hours field is added in front
    // without padding, so 3725 seconds gives 1:02:05.
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("shown");
    QTest::newRow("0") << qint64(0) << "00:00";
    QTest::newRow("65") << qint64(65) << "01:05";
    QTest::newRow("3599") << qint64(3599) << "59:59";
    QTest::newRow("3600") << qint64(3600) << "1:00:00";
    QTest::newRow("3725") << qint64(3725) << "1:02:05";
    QTest::newRow("ten hours") << qint64(36000) << "10:00:00";
}

void TestDialer::callTime()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, shown);
    QCOMPARE(WDialer::formatCallTime(seconds), shown);
}

void TestDialer::callClockShowsEverySecondOnce_data()
{
    // How far off its mark each tick of the call-time timer comes, in turn.
    QTest::addColumn<QList<int>>("jitterMs");
    QTest::newRow("on time") << QList<int> { 0 };
    QTest::newRow("a few ms early") << QList<int> { -3 };
    QTest::newRow("a few ms late") << QList<int> { 3 };
    QTest::newRow("early, then late") << QList<int> { -5, 5 };
    QTest::newRow("a coarse timer's spread") << QList<int> { -50, 20, 49, -1, 0, -30, 50 };
    QTest::newRow("late by most of a second") << QList<int> { 900, -20, 0 };
}

// The call time against the test's clock, its timer woken off the mark it was
// set for as a loaded machine wakes it (a repeating timer keeps its marks, a
// single-shot one is set anew from the tick): at every tick the status line
// shows the whole seconds elapsed, and it goes up one second at a time.
void TestDialer::callClockShowsEverySecondOnce()
{
    QFETCH(QList<int>, jitterMs);
    QVERIFY(m_pDialer);
    qint64 now = 0;
    // The dialer reads this lambda in place of the real clock, so the test alone decides what time
    // each tick sees.
    m_pDialer->setClock([&now] { return now; });
    QSignalSpy shown(m_pDialer, &WDialer::statusTextChanged);
    applyWords({ "IDLE", "ACTIVE" });
    QCOMPARE(m_pDialer->statusText(), QString("00:00"));
    // The first text, 00:00, is cleared from the spy so that texts below collects only the seconds
    // that follow.
    shown.clear();

    QTimer& timer = m_pDialer->callDurationTimer();
    // The first mark is one interval after the call started at time 0.
    qint64 mark = timer.interval();
    QStringList texts;
    const qint64 lastSecond = 125;
    // The loop runs until 125 seconds have passed. The tick cap only bounds the run, since now
    // grows by at least 1 ms every tick.
    for (int tick = 0; now < lastSecond * 1000 && tick < 10000; ++tick) {
        QVERIFY(timer.isActive());
        const bool repeating = !timer.isSingleShot();
        // No timer wakes before it was set.
        now = qMax(now + 1, mark + jitterMs.at(tick % jitterMs.size()));
        // Stopping and restarting a repeating timer stands in for its firing; a single-shot timer
        // is only stopped, as firing would leave it, and the isActive check at the top of the next
        // tick then needs the slot to have armed it again.
        timer.stop();
        if (repeating)
            timer.start();
        m_pDialer->onCallDurationTimerTimeOut();
        QCOMPARE(m_pDialer->statusText(), WDialer::formatCallTime(now / 1000));
        // A text is recorded only when a new change signal arrived, so a tick that shows the same
        // second again adds nothing, and a skipped or repeated second shows up in the final
        // compare.
        if (shown.count() > texts.size())
            texts << m_pDialer->statusText();
        // A repeating timer's next mark follows its schedule; a single-shot one is measured from
        // the moment it was woken.
        mark = repeating ? mark + timer.interval() : now + timer.interval();
    }
    // The expected list holds every second from 1 to 125 exactly once.
    QStringList everySecond;
    for (qint64 second = 1; second <= lastSecond; ++second)
        everySecond << WDialer::formatCallTime(second);
    QCOMPARE(texts, everySecond);
}

void TestDialer::callerIdentity_data()
{
    // callType is stored in the control's attributes; an empty value gives the line behaviour, and
    // VoIP takes the reply whole.
    QTest::addColumn<QString>("callType");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("idString");
    QTest::addColumn<QString>("display");
    QTest::addColumn<bool>("toggle");

    // Typed before: "12"; ringing, so the caller is "UNKNOWN".
    QTest::newRow("line: number and name") << "" << "\"1&5551234&JOHN SMITH\"" << "JOHN SMITH" << "555-1234" << false;
    // The reply is split at the first two ampersands only: a&b&c&d gives number b and name c&d.
    QTest::newRow("line: & in the name") << "" << "a&b&c&d" << "c&d" << "b" << false;
    // A missing name or the name UNKNOWN keeps UNKNOWN and keeps the toggle timer running for
    // another query.
    QTest::newRow("line: no name") << "" << "1&5551234&" << "UNKNOWN" << "555-1234" << true;
    QTest::newRow("line: no number") << "" << "1&&ALICE" << "ALICE" << "12" << false;
    QTest::newRow("line: number only") << "" << "1&5551234" << "UNKNOWN" << "555-1234" << true;
    QTest::newRow("line: one part") << "" << "ALICE" << "UNKNOWN" << "12" << true;
    QTest::newRow("line: caller unknown") << "" << "1&5551234&UNKNOWN" << "UNKNOWN" << "555-1234" << true;
    // For VoIP the quotes are stripped, but the ampersand is not a separator, and the typed digits
    // are cleared.
    QTest::newRow("VoIP: the whole text") << "VoIP" << "\"alice@example.test&x\"" << "alice@example.test&x" << ""
                                          << false;
}

void TestDialer::callerIdentity()
{
    QFETCH(QString, callType);
    QFETCH(QString, reply);
    QFETCH(QString, idString);
    QFETCH(QString, display);
    QFETCH(bool, toggle);
    QVERIFY(m_pDialer);
    // The attribute is set on the control, and the dialer reads it only when its attributes are
    // handed to it again.
    m_pControl->attributes().setAttribute("list", "callType", callType);
    m_pDialer->setAttributes(&m_pControl->attributes());
    QCOMPARE(m_pDialer->callType(), callType);
    // this-> is needed because the QString column named reply hides the member function here.
    this->reply(1, "IDLE");
    // Two typed digits fill the display with "12", which a reply without a number leaves in place.
    emit m_pDialer->digit("1");
    emit m_pDialer->digit("2");
    this->reply(1, "INCOMING");
    QCOMPARE(m_pTransform->getIndex2(), 2);

    this->reply(2, reply);
    QCOMPARE(m_pDialer->idString(), idString);
    QCOMPARE(m_pDialer->displayText(), display);
    QCOMPARE(m_pDialer->queryTypeToggleTimer().isActive(), toggle);
    // The status is asked for next, whatever the answer.
    QCOMPARE(m_pTransform->getIndex2(), 1);
}

void TestDialer::knownCallerSlowsThePollAgain()
{
    QVERIFY(m_pDialer);
    // Answering before the caller is known keeps polling fast with divider 1.
    applyWords({ "INCOMING", "ACTIVE" });
    QCOMPARE(m_pTransform->pollDivider(), 1);
    reply(2, "1&5551234&ALICE");
    // Once a named caller arrives, the divider goes back to 4, the toggle timer stops and the call
    // timer keeps running.
    QCOMPARE(m_pTransform->pollDivider(), 4);
    QVERIFY(!m_pDialer->queryTypeToggleTimer().isActive());
    QVERIFY(m_pDialer->callDurationTimer().isActive());
}

void TestDialer::watchdogShowsNoConnection()
{
    QVERIFY(m_pDialer);
    applyWords({ "IDLE", "ACTIVE" });
    // The recording protocol has no transport: it is not connected.
    m_pDialer->onStatusUpdateTimeout();
    QCOMPARE(m_pDialer->dialerState(), WDialer::State_HangUp);
    QCOMPARE(m_pDialer->statusText(), WDialer::noConnectionText());
    // Both the static text and its literal value are checked, so changing either one is caught.
    QCOMPARE(m_pDialer->statusText(), QString("No Connection"));
    QVERIFY(!m_pDialer->callDurationTimer().isActive());

    // Contact again: the status line follows the state once more.
    reply(1, "IDLE");
    // The first status after the outage clears the No Connection text again.
    QCOMPARE(m_pDialer->statusText(), QString());
    reply(1, "BUSY");
    QCOMPARE(m_pDialer->statusText(), QString("Busy"));

    // Without a model the watchdog does nothing.
    m_pControl->setModel(nullptr);
    m_pDialer->onStatusUpdateTimeout();
    QCOMPARE(m_pDialer->dialerState(), WDialer::State_Busy);
}

// A caller query that gets no answer must not stop the status polling.
void TestDialer::stuckCallerQueryRecovers()
{
    QVERIFY(m_pDialer);
    applyWords({ "IDLE", "INCOMING" });
    QCOMPARE(m_pTransform->getIndex2(), 2);

    // Each toggle timeout alternates the next query between status (1) and caller (2). toggleCount
    // goes up only when the toggle returns to the caller query, so it reads 0 and then 1.
    m_pDialer->onQueryTypeToggleTimerTimeout();
    QCOMPARE(m_pTransform->getIndex2(), 1);
    QCOMPARE(m_pDialer->toggleCount(), 0);
    m_pDialer->onQueryTypeToggleTimerTimeout();
    QCOMPARE(m_pTransform->getIndex2(), 2);
    QCOMPARE(m_pDialer->toggleCount(), 1);

    // The status word still arrives and ends the call.
    m_pDialer->onQueryTypeToggleTimerTimeout();
    reply(1, "IDLE");
    QCOMPARE(m_pDialer->dialerState(), WDialer::State_HangUp);
    // Hanging up stops the toggling and leaves the status query in place.
    QVERIFY(!m_pDialer->queryTypeToggleTimer().isActive());
    QCOMPARE(m_pTransform->getIndex2(), 1);
}

void TestDialer::toggleGivesUpAfterFortyOneQueries()
{
    QVERIFY(m_pDialer);
    applyWords({ "IDLE", "INCOMING" });
    // Starts at 1 because the INCOMING word itself already set up the first caller query.
    int queries = 1;
    for (int tick = 0; tick < 200 && m_pDialer->queryTypeToggleTimer().isActive(); ++tick) {
        // Each caller query is answered with UNKNOWN, which keeps the toggle timer running, so
        // only the dialer's own limit ends the loop; 200 ticks is only a cap.
        if (m_pTransform->getIndex2() == 2)
            reply(2, "1&5551234&UNKNOWN");
        m_pDialer->onQueryTypeToggleTimerTimeout();
        if (m_pTransform->getIndex2() == 2)
            ++queries;
    }
    QVERIFY(!m_pDialer->queryTypeToggleTimer().isActive());
    QCOMPARE(m_pDialer->toggleCount(), WDialer::MaxQueryToggles);
    // One caller query more than toggles are counted, because the first query comes from the state
    // change rather than a toggle.
    QCOMPARE(queries, WDialer::MaxQueryToggles + 1);
    QCOMPARE(m_pTransform->getIndex2(), 1);
}

void TestDialer::detachStopsTheTimers()
{
    QVERIFY(m_pDialer);
    // Answering before the caller is known leaves the status watchdog, the toggle timer and the
    // call timer all running; the call-ended timer is started by hand to cover the fourth.
    applyWords({ "INCOMING", "ACTIVE" });
    m_pDialer->callEndedTimer().start();
    QVERIFY(m_pDialer->statusUpdateTimer().isActive());
    QVERIFY(m_pDialer->queryTypeToggleTimer().isActive());
    QVERIFY(m_pDialer->callDurationTimer().isActive());
    m_pDialer->detach();
    QVERIFY(!m_pDialer->statusUpdateTimer().isActive());
    QVERIFY(!m_pDialer->queryTypeToggleTimer().isActive());
    QVERIFY(!m_pDialer->callDurationTimer().isActive());
    QVERIFY(!m_pDialer->callEndedTimer().isActive());
    // Replies no longer reach it.
    reply(1, "IDLE");
    QCOMPARE(m_pDialer->dialerState(), WDialer::State_Active);
}

void TestDialer::keysAndColours()
{
    QVERIFY(m_pDialer);
    QSignalSpy primary(m_pDialer, &WDialer::primaryColorChanged);
    // Setting the same primary colour twice must emit the change signal only once.
    QVERIFY(m_pDialer->parseWidgetProperty("primaryColor", "white"));
    QVERIFY(m_pDialer->parseWidgetProperty("primaryColor", "white"));
    QCOMPARE(primary.count(), 1);
    QVERIFY(m_pDialer->parseWidgetProperty("secondaryColorRed", "255"));
    // A known property name is accepted even when its value is not a number; here "x" ends up as 0
    // green.
    QVERIFY(m_pDialer->parseWidgetProperty("secondaryColorGreen", "x"));
    QVERIFY(m_pDialer->parseWidgetProperty("secondaryColorBlue", "16"));
    QVERIFY(m_pDialer->parseWidgetProperty("alwaysShowCallAndEnd", "2"));
    QVERIFY(m_pDialer->parseWidgetProperty("width", "300"));
    // Property names are case-sensitive, so this one is rejected.
    QVERIFY(!m_pDialer->parseWidgetProperty("PrimaryColor", "red"));
    // The parsed colour parts take effect only when the attributes are applied; until then the
    // colour stays mid grey.
    QCOMPARE(m_pDialer->secondaryColor(), QColor(128, 128, 128));
    m_pDialer->setAttributes(&m_pControl->attributes());
    QCOMPARE(m_pDialer->secondaryColor(), QColor(255, 0, 16));
    // The value "2" still turns the flag on.
    QVERIFY(m_pDialer->alwaysShowCallAndEnd());
    QCOMPARE(m_pDialer->primaryColor(), QString("white"));
    // width is not kept by the dialer itself; it is read back from the QML item.
    QCOMPARE(m_pDialer->getQmlProperty("width").toDouble(), 300.0);
}

void TestDialer::scaleAndMoveLeaveAspectCorrectionOn()
{
    QVERIFY(m_pDialer);
    m_pDialer->setItemRect(QRectF(10, 20, 200, 400));
    QSignalSpy corrections(m_pDialer, &WDialer::aspectRatioCorrectionActivationChanged);
    // Scaling by 2 from (10, 20, 200, 400) must give (5, 40, 400, 800). Each operation emits the
    // correction signal twice and leaves correction active.
    m_pDialer->scale(2.0f, false);
    QCOMPARE(corrections.count(), 2);
    QVERIFY(m_pDialer->isAspectRatioCorrectionActive());
    QCOMPARE(m_pDialer->getItemRect(), QRectF(5, 40, 400, 800));
    // A move by (1, 2) shifts the rect by that amount without changing its size.
    m_pDialer->moveBy(QPointF(1, 2));
    QCOMPARE(corrections.count(), 4);
    QCOMPARE(m_pDialer->getItemRect(), QRectF(6, 42, 400, 800));
}

// A call rings at the processor: the dialer shows it with the caller,
// accepting sends command 4 and the call time runs.
void TestDialer::incomingCallAgainstTheProcessor()
{
    // The fake processor sits behind a real protocol connection on the same model; its phone line
    // "Phone 1" matches the node label set in init.
    sra::test::OnlineProcessor online(m_pModel.get());
    QVERIFY(online.connect());
    sra::test::FakeProcessor& processor = online.processor;
    PZPDProtocol& protocol = online.protocol;
    processor.setPhoneLine("Phone 1", "IDLE");
    // From here on, commands go through the live protocol instead of the recording one.
    m_pDialer->setProtocol(&protocol);

    QQuickItem* pItem = qobject_cast<QQuickItem*>(m_pDialer->qmlItem());
    auto* pStatusLine = pItem->findChild<QObject*>("statusLine");
    auto* pCallerLine = pItem->findChild<QObject*>("callerLine");
    QVERIFY(pStatusLine && pCallerLine);
    QSignalSpy replies(m_pTransform.get(), &TTransform::replyValueReady);
    // One poll asks for a single parameter value through the transform and waits up to five
    // seconds for its reply signal, so each poll advances the dialer by exactly one reply.
    auto poll = [&] {
        const qsizetype before = replies.count();
        protocol.getParameterValue(m_pTransform.get());
        return QTest::qWaitFor([&] { return replies.count() > before; }, 5000);
    };

    QVERIFY(poll());
    QCOMPARE(m_pDialer->dialerState(), WDialer::State_HangUp);

    processor.setPhoneLine("Phone 1", "INCOMING", "1&5551234&JOHN SMITH");
    QVERIFY(poll());
    QCOMPARE(m_pDialer->dialerState(), WDialer::State_Incoming);
    QCOMPARE(pStatusLine->property("text").toString(), QString("Incoming"));
    // The poll after the ring goes out as the caller query, which is checked as the last message
    // the peer received.
    QVERIFY(poll());
    QCOMPARE(processor.peer().messages().last(), QByteArray("GA\"Phone 1\">0>2"));
    QCOMPARE(m_pDialer->idString(), QString("JOHN SMITH"));
    QCOMPARE(pCallerLine->property("text").toString(), QString("JOHN SMITH"));
    QCOMPARE(m_pDialer->displayText(), QString("555-1234"));

    emit m_pDialer->accept();
    // Accepting is asynchronous; the test waits for exactly one more message at the peer before
    // checking it and the line status.
    QVERIFY(processor.peer().waitForMessages(processor.peer().messages().size() + 1));
    QCOMPARE(processor.peer().messages().last(), QByteArray("MA \"Phone 1\">4"));
    QCOMPARE(processor.phoneStatus("Phone 1"), QByteArray("ACTIVE"));
    // The dialer sees ACTIVE only on the next poll, and only then does its call time start.
    QVERIFY(poll());
    QCOMPARE(m_pDialer->dialerState(), WDialer::State_Active);
    QCOMPARE(m_pDialer->statusText(), QString("00:00"));
    QVERIFY(m_pDialer->callDurationTimer().isActive());
    // The status line follows the call time; how far it got depends on the
    // machine's speed.
    QTRY_VERIFY_WITH_TIMEOUT(pStatusLine->property("text").toString() != QString("00:00"), 5000);
    QCOMPARE(pStatusLine->property("text").toString(), m_pDialer->statusText());
    QVERIFY(QRegularExpression("^00:[0-5][0-9]$").match(m_pDialer->statusText()).hasMatch());
}

// The moc output is included because the test class is declared in this .cpp file with Q_OBJECT.
SRA_TEST_MAIN(TestDialer)
#include "tst_dialer.moc"
