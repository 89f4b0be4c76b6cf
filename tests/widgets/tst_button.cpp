/*
 * Tests WButton with its real QML file, with a fresh WidgetHarness for each test function.
 * BoundButton wires a button to a control, a TBin8 transform, a RecordingProtocol and a model.
 * Sent bytes are read back from the protocol's recorded setParameterValue calls, and a device
 * reply is simulated by setting the transform's reply text. The hold-off and pulse timers are
 * driven through QSignalSpy waits. The connection lamp is driven through the static indicator in
 * MModelServices plus the model's changedStatusIndicator signal.
 */
#include "../design/PropertyAttributes.h"

#include "CControl.h"
#include "FrameWait.h"
#include "HNode.h"
#include "MModelServices.h"
#include "RecordingProtocol.h"
#include "SkinnedModel.h"
#include "TBin8.h"
#include "TestEnvironment.h"
#include "WButton.h"
#include "WidgetHarness.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickView>
#include <QRegularExpression>
#include <QSignalSpy>

#include <memory>

using sra::test::RecordingProtocol;
using sra::test::SkinnedModel;
using sra::test::WidgetHarness;

namespace {

using Keys = QList<std::pair<QString, QString>>;

// A button bound as a control binds it: a transform on the control's
// attributes, the protocol, the model.
struct BoundButton
{
    // Members are built in declaration order, so the model, node and control exist before the
    // constructor body binds the button to them.
    SkinnedModel model;
    HNode node;
    CControl control;
    TBin8 transform;
    RecordingProtocol protocol;
    WButton* pButton = nullptr;

    // The state set is a comma list. A byte sent is the index of a state in it, so "F,O" sends 0
    // for F and 1 for O.
    BoundButton(WidgetHarness& harness, const Keys& keys, const QString& stateSet = QStringLiteral("F,O"))
    {
        control.setName(QStringLiteral("Mute"));
        control.setChassis(&node);
        control.setModel(&model);
        control.setAttribute(QStringLiteral("list"), QStringLiteral("set"), stateSet);
        // Keys are parsed before the transform and attributes are set, as a control parses a
        // widget's description before binding it.
        pButton = qobject_cast<WButton*>(harness.create(QStringLiteral("button"), &control));
        for (const auto& [name, value] : keys)
            pButton->parseWidgetProperty(name, value);
        transform.setAttributes(&control.attributes());
        pButton->setTransform(&transform);
        pButton->setAttributes(&control.attributes());
        pButton->setProtocol(&protocol);
        // Called last, once transform, attributes and protocol are all in place.
        pButton->updateValue();
    }

    // The bytes sent so far, in order.
    QList<int> sent() const
    {
        QList<int> bytes;
        for (const RecordingProtocol::TransformCall& call : protocol.calls()) {
            // Other recorded calls are skipped: only parameter writes count as bytes sent.
            if (call.call == QLatin1String("setParameterValue"))
                bytes << call.data;
        }
        return bytes;
    }
    void reply(const QString& value) { transform.setReplyText(value); }
    // The QML item's own checked flag, which tests compare beside the C++ isChecked.
    bool checkedOnItem() const { return pButton->getQmlProperty("checked").toBool(); }
    // Lets the hold-off end through its timer, at once.
    void endHoldOff()
    {
        // Runs the hold-off to its end at once with a 1 ms interval, then puts holdOffMs back so
        // that later checks of the interval still see the real value. A failing wait returns from
        // this helper only.
        QTimer& timer = pButton->holdOffTimer();
        QSignalSpy ended(&timer, &QTimer::timeout);
        timer.start(1);
        QVERIFY(ended.wait());
        timer.setInterval(WButton::holdOffMs);
    }
};

} // namespace

// Registered so that Keys can be a data column.
Q_DECLARE_METATYPE(Keys)

// The button with its real QML file: what presses and releases send for
// each action and kind, the hold-off after the user's own press, the pulse,
// the images and texts of its keys and the connection lamp.
class TestButton : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pressAndRelease_data();
    void pressAndRelease();
    void holdOffKeepsTheUsersState_data();
    void holdOffKeepsTheUsersState();
    void pushedUpdateOutdatedByAPress();
    void pulseLightsForItsTimeOnly();
    void nothingSentWhileADeviceValueIsShown();
    void withoutTransformTheStateChangesAndNothingIsSent();
    void logicChannels_data();
    void logicChannels();
    void images_data();
    void images();
    void texts_data();
    void texts();
    void actionsSetTheItemsRole_data();
    void actionsSetTheItemsRole();
    void connectionLamp_data();
    void connectionLamp();
    void connectionLampFollowsOneModel();
    void detachStopsTheTimers();
    void setupButtonOpensTheSetupMenu();
    void everyWrittenPropertyIsDeclared();

private:
    // Remade in init and dropped in cleanup, so no widget or QML state carries from one test
    // function to the next.
    std::unique_ptr<WidgetHarness> m_pHarness;
};

void TestButton::init()
{
    m_pHarness = std::make_unique<WidgetHarness>();
    // The connection indicator is static; clearing it keeps one test's lamp state out of the next.
    MModelServices::setConnectionIndicator(QString());
}

void TestButton::cleanup()
{
    m_pHarness.reset();
}

void TestButton::pressAndRelease_data()
{
    // Each row gives the state the device reports before the press, the bytes sent by press and by
    // release, and the checked state after each.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("stateSet");
    QTest::addColumn<bool>("wasChecked");
    QTest::addColumn<QList<int>>("pressSends");
    QTest::addColumn<bool>("checkedAfterPress");
    QTest::addColumn<QList<int>>("releaseSends");
    QTest::addColumn<bool>("checkedAfterRelease");

    using L = QList<int>;
    // Alternating sends the other state on press and nothing on release: from off it sends 1 (O).
    QTest::newRow("alternating, off") << "alternating" << "mute" << "F,O" << false << L { 1 } << true << L {} << true;
    QTest::newRow("alternating, on") << "alternating" << "mute" << "F,O" << true << L { 0 } << false << L {} << false;
    // Sequence sends the other state on press and the old one back on release.
    QTest::newRow("sequence, off") << "sequence" << "mute" << "F,O" << false << L { 1 } << true << L { 0 } << false;
    QTest::newRow("sequence, on") << "sequence" << "mute" << "F,O" << true << L { 0 } << false << L { 1 } << true;
    // sendOthenF sends O (1) on press and F (0) on release whatever the state was.
    QTest::newRow("on then off") << "sendOthenF" << "mute" << "F,O" << false << L { 1 } << true << L { 0 } << false;
    QTest::newRow("on then off, was on") << "sendOthenF" << "mute" << "F,O" << true << L { 1 } << true << L { 0 }
                                         << false;
    // A logic channel that was off stays lit until the device answers.
    QTest::newRow("on then off, logic, off") << "sendOthenF" << "logicChannel" << "F,O" << false << L { 1 } << true
                                             << L { 0 } << true;
    // From on, the release's F clears the logic channel at once.
    QTest::newRow("on then off, logic, on") << "sendOthenF" << "logicChannel" << "F,O" << true << L { 1 } << true
                                            << L { 0 } << false;
    // Toggle sends the index of T, 2 in "F,O,T", and flips the shown state.
    QTest::newRow("toggle on F,O,T") << "toggle" << "mute" << "F,O,T" << false << L { 2 } << true << L {} << true;
    QTest::newRow("toggle, on") << "toggle" << "mute" << "F,O,T" << true << L { 2 } << false << L {} << false;
    // Empty fields keep their place: in "F,,O,T" the T is at index 3.
    QTest::newRow("toggle, empty fields count") << "toggle" << "mute" << "F,,O,T" << false << L { 3 } << true << L {}
                                                << true;
    // Pulse sends the index of P, 1 in "U,P".
    QTest::newRow("pulse on U,P") << "pulse" << "virtualGPO" << "U,P" << false << L { 1 } << true << L {} << true;
    // The byte 255 is no state: a set without "T" or "P" sends nothing.
    QTest::newRow("toggle without T") << "toggle" << "mute" << "F,O" << false << L {} << false << L {} << false;
    QTest::newRow("pulse without P") << "pulse" << "mute" << "F,O,T" << false << L {} << false << L {} << false;
    QTest::newRow("none") << "none" << "mute" << "F,O" << false << L {} << false << L {} << false;
    // Setup and status buttons send nothing and stay unchecked.
    QTest::newRow("setup menu") << "showSetupMenu" << "setup" << "F,O" << false << L {} << false << L {} << false;
    QTest::newRow("connection status") << "showConnectionStatus" << "connectionIndicator" << "F,O" << false << L {}
                                       << false << L {} << false;
    // An action name the button does not know behaves as alternating.
    QTest::newRow("unknown action is alternating") << "flip" << "mute" << "F,O" << false << L { 1 } << true << L {}
                                                   << true;
}

void TestButton::pressAndRelease()
{
    QFETCH(QString, action);
    QFETCH(QString, kind);
    QFETCH(QString, stateSet);
    QFETCH(bool, wasChecked);
    QFETCH(QList<int>, pressSends);
    QFETCH(bool, checkedAfterPress);
    QFETCH(QList<int>, releaseSends);
    QFETCH(bool, checkedAfterRelease);

    BoundButton bound(*m_pHarness, { { "action", action }, { "buttonType", kind } }, stateSet);
    bound.reply(wasChecked ? "1" : "0");
    // The warning comes with the press, so it must be expected before it.
    if ((action == "toggle" || action == "pulse") && pressSends.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("state set has no [TP] state; nothing is sent"));
    // The reply set above is the device's state before the press.
    QCOMPARE(bound.pButton->isChecked(), wasChecked);
    QVERIFY(bound.sent().isEmpty());

    bound.pButton->outputPressed();
    QCOMPARE(bound.sent(), pressSends);
    QCOMPARE(bound.pButton->isChecked(), checkedAfterPress);
    QCOMPARE(bound.checkedOnItem(), checkedAfterPress);

    bound.pButton->outputReleased();
    // Only bytes after the press's count as the release's.
    QCOMPARE(bound.sent().mid(pressSends.size()), releaseSends);
    QCOMPARE(bound.pButton->isChecked(), checkedAfterRelease);
    QCOMPARE(bound.checkedOnItem(), checkedAfterRelease);
    // Every release holds device replies off, whatever the action.
    QVERIFY(bound.pButton->holdOffTimer().isActive());
    QCOMPARE(bound.pButton->holdOffTimer().interval(), WButton::holdOffMs);
}

void TestButton::holdOffKeepsTheUsersState_data()
{
    // Whether the protocol has a subscription (changes pushed) rather than polling.
    QTest::addColumn<bool>("subscribed");
    QTest::addColumn<bool>("checkedWhenHoldOffEnds");
    // Polling brings the device's value again with the next poll.
    QTest::newRow("polling") << false << true;
    // A pushed change comes once: it is shown when the hold-off ends.
    QTest::newRow("subscription") << true << false;
}

void TestButton::holdOffKeepsTheUsersState()
{
    QFETCH(bool, subscribed);
    QFETCH(bool, checkedWhenHoldOffEnds);

    BoundButton bound(*m_pHarness, { { "action", "alternating" } });
    // The protocol's flag picks how the button treats a reply that comes during the hold-off.
    bound.protocol.subscribed = subscribed;
    bound.pButton->outputPressed();
    bound.pButton->outputReleased();
    QVERIFY(bound.pButton->isChecked());

    // A device reply during the hold-off leaves the user's state shown.
    bound.reply("0");
    QVERIFY(bound.pButton->isChecked());
    QVERIFY(bound.checkedOnItem());

    // With polling the held reply "0" is dropped and the state stays on; with a subscription the
    // held "0" is applied now.
    bound.endHoldOff();
    QCOMPARE(bound.pButton->isChecked(), checkedWhenHoldOffEnds);
    QCOMPARE(bound.checkedOnItem(), checkedWhenHoldOffEnds);

    // Once the hold-off is over every reply shows.
    bound.reply("1");
    QVERIFY(bound.pButton->isChecked());
    bound.reply("0");
    QVERIFY(!bound.pButton->isChecked());
    // Replies send nothing: only the one press sent a byte.
    QCOMPARE(bound.sent(), QList<int> { 1 });
}

void TestButton::pushedUpdateOutdatedByAPress()
{
    BoundButton bound(*m_pHarness, { { "action", "alternating" } });
    bound.protocol.subscribed = true;
    // The first press sends 1; the pushed reply "0" then waits out the hold-off.
    bound.pButton->outputPressed();
    bound.pButton->outputReleased();
    bound.reply("0");
    // The user presses again after the push: the press is the newer word.
    bound.pButton->outputPressed();
    bound.pButton->outputReleased();
    QVERIFY(!bound.pButton->isChecked());
    // Set before the hold-off ends, this reply is the newest one the button sees.
    bound.transform.setReplyText("1");
    bound.endHoldOff();
    QCOMPARE(bound.sent(), (QList<int> { 1, 0 }));
    // The reply that came after the second press is shown.
    QVERIFY(bound.pButton->isChecked());
}

void TestButton::pulseLightsForItsTimeOnly()
{
    // In "U,M,P" the P is at index 2, so each press sends 2.
    BoundButton bound(*m_pHarness, { { "action", "pulse" } }, "U,M,P");
    const QTimer& pulse = bound.pButton->pulseTimer();

    bound.pButton->outputPressed();
    QVERIFY(bound.checkedOnItem());
    QVERIFY(pulse.isActive());
    QCOMPARE(pulse.interval(), WButton::pulseMs);
    // The same timer id later shows that the second press left the running pulse alone.
    const int firstRun = pulse.timerId();

    // A second press within the pulse sends again, keeps the lamp lit and
    // does not lengthen the pulse.
    bound.pButton->outputPressed();
    QVERIFY(bound.checkedOnItem());
    QCOMPARE(pulse.timerId(), firstRun);
    QCOMPARE(bound.sent(), (QList<int> { 2, 2 }));

    QSignalSpy ended(&pulse, &QTimer::timeout);
    // QSignalSpy::wait gives up after five seconds by default, so pulseMs must stay under that.
    QVERIFY(ended.wait());
    QVERIFY(!bound.checkedOnItem());
    QVERIFY(!bound.pButton->isChecked());
    // The pulse's end clears the lamp without sending.
    QCOMPARE(bound.sent().size(), 2);

    // The next pulse lights again.
    bound.pButton->outputPressed();
    QVERIFY(bound.checkedOnItem());
    QVERIFY(ended.wait());
    QVERIFY(!bound.checkedOnItem());
}

void TestButton::nothingSentWhileADeviceValueIsShown()
{
    // The item reports the change a device value made; it must not go back.
    BoundButton bound(*m_pHarness, { { "action", "alternating" } });
    // Each checkedChanged of the item calls outputPressed, as a user's change would. A device
    // value shown through the item must neither echo back as a send nor start the hold-off.
    QObject::connect(bound.pButton->qmlItem(), SIGNAL(checkedChanged()), bound.pButton, SLOT(outputPressed()));
    bound.reply("1");
    QVERIFY(bound.pButton->isChecked());
    QVERIFY(bound.sent().isEmpty());
    QVERIFY(!bound.pButton->holdOffTimer().isActive());
}

void TestButton::withoutTransformTheStateChangesAndNothingIsSent()
{
    // A control with no model, node or transform.
    CControl control;
    auto* pButton = qobject_cast<WButton*>(m_pHarness->create("button", &control));
    // The expected texts are matched whole, exactly as the button logs them.
    QTest::ignoreMessage(QtWarningMsg, "Setting a null TTranform on WButton.");
    pButton->setTransform(nullptr);
    QTest::ignoreMessage(QtWarningMsg, "WButton press on a button with no TTransform.");
    pButton->outputPressed();
    // Without a transform a press still flips the state and starts the hold-off.
    QVERIFY(pButton->isChecked());
    QVERIFY(pButton->holdOffTimer().isActive());
}

void TestButton::logicChannels_data()
{
    // index2 is the control's after the keys; ownIndex1 is the transform's index1, where -1 means
    // it follows the control's.
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<int>("index2");
    QTest::addColumn<int>("ownIndex1");

    QTest::newRow("logic channel") << Keys { { "buttonType", "logicChannel" }, { "channel", "5" } } << 5 << -1;
    // Key order does not matter: the channel set before the kind still lands in index2.
    QTest::newRow("channel set after the kind") << Keys { { "channel", "6" }, { "buttonType", "logicChannel" } } << 6
                                                << -1;
    QTest::newRow("query index") << Keys { { "buttonType", "logicChannel" }, { "channel", "2" },
                                           { "index1ForQuery", "9" } }
                                 << 2 << 9;
    // A logic channel without a channel key takes channel 1, and a query index of 0 leaves index1
    // to the control.
    QTest::newRow("query index 0 is none") << Keys { { "buttonType", "logicChannel" }, { "index1ForQuery", "0" } }
                                           << 1 << -1;
    // Logic block of eight channels: set and reset are the two after them.
    QTest::newRow("set all") << Keys { { "buttonType", "logicSet" } } << 9 << -1;
    QTest::newRow("reset all") << Keys { { "buttonType", "logicReset" } } << 10 << -1;
    // Other kinds leave index2 at the control's 77.
    QTest::newRow("ordinary button keeps index2") << Keys { { "channel", "4" } } << 77 << -1;
    QTest::newRow("virtual GPI keeps index2") << Keys { { "buttonType", "virtualGPI" }, { "channel", "4" } } << 77
                                              << -1;
}

void TestButton::logicChannels()
{
    QFETCH(Keys, keys);
    QFETCH(int, index2);
    QFETCH(int, ownIndex1);

    SkinnedModel model;
    HNode logic;
    parseProperty(logic, "title", "Logic");
    // The block size that set and reset indices are counted from.
    parseProperty(logic, "controlCount", "8");
    CControl control;
    control.setChassis(&logic);
    // 77 marks an index2 that the keys left alone.
    control.setAttribute("list", "index2", "77");
    auto* pButton = qobject_cast<WButton*>(m_pHarness->create("button", &control));
    for (const auto& [name, value] : keys)
        QVERIFY(pButton->parseWidgetProperty(name, value));
    TBin8 transform;
    transform.setAttributes(&control.attributes());
    pButton->setTransform(&transform);
    pButton->setAttributes(&control.attributes());
    QCOMPARE(control.attributes().index2(), index2);
    // A positive ownIndex1 is the transform's own; otherwise it must match the control's index1.
    QCOMPARE(transform.getIndex1(), ownIndex1 > 0 ? ownIndex1 : control.attributes().index1());
}

void TestButton::images_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("path");
    // Paths are relative to the widget's QML file, hence the leading "../"; skinned keys take
    // folders of the SkinnedModel's skin.
    QTest::newRow("mute_on") << "mute_on" << "../images/skins/Accent/Blue/mute_on.png";
    QTest::newRow("mute_off") << "mute_off" << "../images/skins/Dark/mute_off.png";
    QTest::newRow("green_led_off") << "green_led_off" << "../images/ledOffGreen.png";
    QTest::newRow("led_off") << "led_off" << "../images/ledOffRed.png";
    QTest::newRow("led_on") << "led_on" << "../images/ledOn.png";
    QTest::newRow("red_led") << "red_led" << "../images/ledRed.png";
    QTest::newRow("reset_all") << "reset_all" << "../images/skins/Dark/resetAll.png";
    QTest::newRow("set_all") << "set_all" << "../images/skins/Dark/setAll.png";
    QTest::newRow("setup_button") << "setup_button" << "../images/skins/Dark/menu.png";
    QTest::newRow("indicator off") << "connection_indicator_off" << "../images/skins/Dark/indicator_red.png";
    QTest::newRow("indicator on") << "connection_indicator_on" << "../images/skins/Dark/indicator_grn.png";
    QTest::newRow("indicator partial") << "connection_indicator_partial" << "../images/skins/Dark/indicator_ylw.png";
    // A key that contains a known name maps to it, here mute_on.
    QTest::newRow("contained") << "big_mute_on_image" << "../images/skins/Accent/Blue/mute_on.png";
    // Matching is case-sensitive: "MUTE_ON" finds nothing.
    QTest::newRow("case-sensitive") << "MUTE_ON" << "";
    QTest::newRow("unknown") << "speaker" << "";
}

void TestButton::images()
{
    QFETCH(QString, key);
    QFETCH(QString, path);

    BoundButton bound(*m_pHarness, { { "onimage", key }, { "offimage", key }, { "partialImage", key } });
    for (const char* property : { "onImage", "offImage", "partialImage" })
        QCOMPARE(bound.pButton->getQmlProperty(property).toString(), path);
    // hasImage is set even when the key gave no path.
    QVERIFY(bound.pButton->getQmlProperty("hasImage").toBool());
    // Every path of the table names an image the program carries, and the
    // item finds it from where its file lies.
    if (!path.isEmpty()) {
        // mid(3) drops "../" to look the image up from the resource root.
        QVERIFY2(QFile::exists(":/" + path.mid(3)), qPrintable(path));
        auto* pImage = bound.pButton->qmlItem()->findChild<QObject*>("buttonImage");
        QVERIFY(!pImage->property("source").toUrl().isEmpty());
        // Status 1 is Image.Ready. QTRY_COMPARE polls because an image may load asynchronously.
        QTRY_COMPARE(pImage->property("status").toInt(), 1);
    }

    // Without a model there is no skin to build a path from.
    CControl unmodelled;
    auto* pBare = qobject_cast<WButton*>(m_pHarness->create("button", &unmodelled));
    QVERIFY(pBare->parseWidgetProperty("onimage", key));
    QCOMPARE(pBare->getQmlProperty("onImage").toString(), QString());
    QVERIFY(pBare->getQmlProperty("hasImage").toBool());
}

void TestButton::texts_data()
{
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<QString>("onText");
    QTest::addColumn<QString>("offText");

    QTest::newRow("title") << Keys { { "title", "MUTE" } } << "MUTE" << "MUTE";
    // *LABEL* is replaced by the node's label, "Paging".
    QTest::newRow("device name") << Keys { { "ontext", "*LABEL* ON" }, { "offtext", "*LABEL*" } } << "Paging ON"
                                 << "Paging";
    // *Channel* becomes "Ch" and the channel current when the text is parsed. Set first it gives
    // Ch3; set after, the text keeps the default Ch1. A text not given stays empty.
    QTest::newRow("channel first") << Keys { { "channel", "3" }, { "ontext", "*Channel* on" } } << "Ch3 on" << "";
    QTest::newRow("channel after") << Keys { { "ontext", "*Channel* on" }, { "channel", "3" } } << "Ch1 on" << "";
    // A title overrides both texts even after them.
    QTest::newRow("title after texts") << Keys { { "ontext", "A" }, { "offtext", "B" }, { "title", "C" } } << "C"
                                       << "C";
}

void TestButton::texts()
{
    QFETCH(Keys, keys);
    QFETCH(QString, onText);
    QFETCH(QString, offText);

    HNode node;
    // The label that *LABEL* stands for.
    node.setLabel("Paging");
    CControl control;
    control.setChassis(&node);
    auto* pButton = qobject_cast<WButton*>(m_pHarness->create("button", &control));
    for (const auto& [name, value] : keys)
        QVERIFY(pButton->parseWidgetProperty(name, value));
    QCOMPARE(pButton->getQmlProperty("onText").toString(), onText);
    QCOMPARE(pButton->getQmlProperty("offText").toString(), offText);
    QVERIFY(pButton->getQmlProperty("hasText").toBool());
}

void TestButton::actionsSetTheItemsRole_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("isSequence");
    QTest::addColumn<int>("isSetupButton");
    QTest::addColumn<int>("isTristateButton");
    QTest::newRow("alternating") << "alternating" << 0 << 0 << 0;
    QTest::newRow("sequence") << "sequence" << 1 << 0 << 0;
    // sendOthenF marks the item as a sequence too.
    QTest::newRow("sendOthenF") << "sendOthenF" << 1 << 0 << 0;
    QTest::newRow("showSetupMenu") << "showSetupMenu" << 0 << 1 << 0;
    QTest::newRow("showConnectionStatus") << "showConnectionStatus" << 0 << 0 << 1;
}

void TestButton::actionsSetTheItemsRole()
{
    QFETCH(QString, action);
    QFETCH(int, isSequence);
    QFETCH(int, isSetupButton);
    QFETCH(int, isTristateButton);
    CControl control;
    auto* pButton = qobject_cast<WButton*>(m_pHarness->create("button", &control));
    QVERIFY(pButton->parseWidgetProperty("action", action));
    QCOMPARE(pButton->getQmlProperty("isSequence").toInt(), isSequence);
    QCOMPARE(pButton->getQmlProperty("isSetupButton").toInt(), isSetupButton);
    QCOMPARE(pButton->getQmlProperty("isTristateButton").toInt(), isTristateButton);
}

void TestButton::connectionLamp_data()
{
    QTest::addColumn<QString>("indicator");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("partial");
    QTest::addColumn<QString>("shownImage");
    // The model's path is relative one folder higher than the item's, so "../../" is shown as
    // "../".
    QTest::newRow("red") << "../../images/skins/Dark/indicator_red.png" << false << false
                         << "../images/skins/Dark/indicator_red.png";
    QTest::newRow("yellow") << "../../images/skins/Dark/indicator_ylw.png" << false << true
                            << "../images/skins/Dark/indicator_ylw.png";
    QTest::newRow("green") << "../../images/skins/Dark/indicator_grn.png" << true << false
                           << "../images/skins/Dark/indicator_grn.png";
    // An empty indicator shows the red image, unlit.
    QTest::newRow("none yet") << "" << false << false << "../images/skins/Dark/indicator_red.png";
}

void TestButton::connectionLamp()
{
    QFETCH(QString, indicator);
    QFETCH(bool, checked);
    QFETCH(bool, partial);
    QFETCH(QString, shownImage);

    const Keys keys { { "action", "showConnectionStatus" },
                      { "buttonType", "connectionIndicator" },
                      { "onimage", "connection_indicator_on" },
                      { "offimage", "connection_indicator_off" },
                      { "partialImage", "connection_indicator_partial" } };
    BoundButton bound(*m_pHarness, keys);
    // The lamp starts from the model's state, and follows its changes.
    MModelServices::setConnectionIndicator("../../images/skins/Dark/indicator_grn.png");
    emit bound.model.changedStatusIndicator();
    QVERIFY(bound.checkedOnItem());

    MModelServices::setConnectionIndicator(indicator);
    emit bound.model.changedStatusIndicator();
    QCOMPARE(bound.checkedOnItem(), checked);
    // Yellow is the only partial state.
    QCOMPARE(bound.pButton->getQmlProperty("isPartialStateActive").toBool(), partial);
    QCOMPARE(bound.pButton->qmlItem()->property("shownImage").toString(), shownImage);
    // Pressing a lamp does nothing.
    bound.pButton->outputPressed();
    QCOMPARE(bound.checkedOnItem(), checked);
    QVERIFY(bound.sent().isEmpty());
}

void TestButton::connectionLampFollowsOneModel()
{
    BoundButton bound(*m_pHarness, { { "action", "showConnectionStatus" } });
    // Bound again, the lamp listens to its model once; given another model,
    // it listens to that one only.
    bound.pButton->setAttributes(&bound.control.attributes());
    MModelServices::setConnectionIndicator("indicator_grn.png");
    QSignalSpy lit(bound.pButton->qmlItem(), SIGNAL(checkedChanged()));
    emit bound.model.changedStatusIndicator();
    QCOMPARE(lit.count(), 1);
    MModelServices::setConnectionIndicator("indicator_red.png");
    emit bound.model.changedStatusIndicator();
    // checkedChanged fires only on a change, so green then red counts two.
    QCOMPARE(lit.count(), 2);

    SkinnedModel other;
    bound.pButton->setModel(&other);
    MModelServices::setConnectionIndicator("indicator_grn.png");
    // The old model's signal no longer reaches the lamp, although the indicator is now green.
    emit bound.model.changedStatusIndicator();
    QCOMPARE(lit.count(), 2);
    emit other.changedStatusIndicator();
    QCOMPARE(lit.count(), 3);
}

void TestButton::detachStopsTheTimers()
{
    // In "P" the P is index 0, so the press sends 0.
    BoundButton bound(*m_pHarness, { { "action", "pulse" } }, "P");
    bound.pButton->outputPressed();
    QVERIFY(bound.pButton->pulseTimer().isActive());
    QVERIFY(bound.pButton->holdOffTimer().isActive());
    bound.pButton->detach();
    QVERIFY(!bound.pButton->pulseTimer().isActive());
    QVERIFY(!bound.pButton->holdOffTimer().isActive());
    // Nothing reaches the button any more, and it reaches nothing.
    bound.reply("0");
    QVERIFY(bound.pButton->isChecked());
    QTest::ignoreMessage(QtWarningMsg, "WButton press on a button with no TTransform.");
    bound.pButton->outputPressed();
    // The press after detach has no transform, so only the first press's 0 was sent.
    QCOMPARE(bound.sent(), QList<int> { 0 });
}

// A press on a setup button opens the setup menu over the panel, with the
// entries the program gives it.
void TestButton::setupButtonOpensTheSetupMenu()
{
    // The menu's entries come from this context property: two entries give an entryCount of 2.
    m_pHarness->engine()->rootContext()->setContextProperty("setupMenuData",
                                                           QStringList { "About...", "Layout..." });
    QQuickView* pView = m_pHarness->view();
    // The button lies at 10,10 and is 80×30, so the click at 50,25 lands inside it.
    pView->resize(200, 100);
    pView->show();
    QVERIFY(QTest::qWaitForWindowExposed(pView));
    CControl control;
    auto* pButton = qobject_cast<WButton*>(m_pHarness->create("button", &control));
    QVERIFY(pButton);
    for (const auto& [key, value] : Keys { { "action", "showSetupMenu" }, { "title", "Setup" }, { "x", "10" },
                                           { "y", "10" }, { "width", "80" }, { "height", "30" } })
        QVERIFY(pButton->parseWidgetProperty(key, value));
    pButton->setItemVisible(true);
    // Waits for a frame so the item is on screen before the click.
    QVERIFY(sra::test::waitForFrame(pView));

    QTest::mouseClick(pView, Qt::LeftButton, {}, QPoint(50, 25));
    QQuickItem* pMenu = nullptr;
    // Searches every item under the root; the last one whose command is "system" wins.
    for (QQuickItem* pItem : m_pHarness->rootItem()->findChildren<QQuickItem*>()) {
        if (pItem->property("command").toString() == QLatin1String("system"))
            pMenu = pItem;
    }
    QVERIFY(pMenu);
    QVERIFY(pMenu->isVisible());
    QCOMPARE(pMenu->property("entryCount").toInt(), 2);
}

void TestButton::everyWrittenPropertyIsDeclared()
{
    // A write to a QML property the item lacks logs "declares no property", which fails the test
    // here. The keys below cover every key the button takes.
    QTest::failOnWarning(QRegularExpression("declares no property"));
    const Keys keys { { "x", "1" },          { "y", "2" },
                      { "width", "75" },     { "height", "20" },
                      { "z", "2" },          { "id", "3" },
                      { "link", "4" },       { "action", "showConnectionStatus" },
                      { "buttonType", "connectionIndicator" },
                      { "title", "T" },      { "ontext", "On" },
                      { "offtext", "Off" },  { "partialText", "Partial" },
                      { "onimage", "led_on" }, { "offimage", "led_off" },
                      { "partialImage", "red_led" },
                      { "imageSet", "x" },   { "imagesize", "0.5" },
                      { "hasBorder", "1" },  { "index1ForQuery", "2" },
                      { "channel", "1" } };
    // The constructor parses the keys once, and the loop parses them again, checking each is
    // accepted.
    BoundButton bound(*m_pHarness, keys);
    for (const auto& [name, value] : keys)
        QVERIFY2(bound.pButton->parseWidgetProperty(name, value), qPrintable(name));
    // These also write item properties, so they run under the same check.
    bound.pButton->setText("Text");
    bound.pButton->onChangedStatusIndicator();
    // x, y, width and height make the item's rectangle.
    QCOMPARE(bound.pButton->getItemRect(), QRectF(1, 2, 75, 20));
    QCOMPARE(bound.pButton->id(), 3);
    QCOMPARE(bound.pButton->link(), 4);
    QCOMPARE(bound.pButton->getQmlProperty("imageSize").toDouble(), 0.5);
    QCOMPARE(bound.pButton->getQmlProperty("hasBorder").toInt(), 1);
    // The fraction keys are the other widgets'.
    QVERIFY(!bound.pButton->parseWidgetProperty("xfract", "0.5"));
    QCOMPARE(bound.pButton->xfract(), 0.0);
}

// Builds the test environment before QApplication, activates it after, and runs the tests under
// the warning net.
SRA_TEST_MAIN(TestButton)
#include "tst_button.moc"
