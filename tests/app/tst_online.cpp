#include "CCanvas.h"
#include "CComposite.h"
#include "DeviceStatusInterfaceObject.h"
#include "FakeLoudspeakerArray.h"
#include "FakeProcessor.h"
#include "HChassis.h"
#include "HRoot.h"
#include "IInterface.h"
#include "ITcpClient.h"
#include "IUDPClient.h"
#include "MModel.h"
#include "MQmlInterface.h"
#include "PLDQ57VProtocol.h"
#include "PProtocol.h"
#include "ProcessorParameter.h"
#include "ScreenBridge.h"
#include "ScriptedPrompts.h"
#include "TText.h"
#include "TestEnvironment.h"
#include "TwoProcessorPanel.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUdpSocket>

using sra::test::FakeLoudspeakerArray;
using sra::test::FakeProcessor;
using ArrayBehaviour = FakeLoudspeakerArray::Behaviour;
using sra::test::TwoProcessorPanel;

namespace {

const QString red = QStringLiteral("../../images/skins/Dark/indicator_red.png");
const QString yellow = QStringLiteral("../../images/skins/Dark/indicator_ylw.png");
const QString green = QStringLiteral("../../images/skins/Dark/indicator_grn.png");
constexpr int reconnectWaitMs = 10000;

QString dataFile(const QString& name)
{
    return QStringLiteral(SRA_TEST_DATA_DIR "/") + name;
}

// Processors that answer the subscription probe: what each says first on a
// new connection, which makes it count as connected.
void answerProbes(TwoProcessorPanel& processors)
{
    processors.stage.setSubscriptionsSupported(true);
    processors.hall.setSubscriptionsSupported(true);
}

// The subscription probes a connection's messages hold before its first
// subscription, and whether there is one.
int probesBeforeSubscribing(const QList<QByteArray>& messages)
{
    const auto first = std::find_if(messages.cbegin(), messages.cend(),
                                    [](const QByteArray& message) { return message.startsWith("SUB \""); });
    return first == messages.cend() ? -1 : static_cast<int>(std::count(messages.cbegin(), first, QByteArray("SUB")));
}

void stop(FakeProcessor& processor)
{
    processor.peer().stopListening();
    processor.peer().disconnectPeer();
}

// The model as the main window has it, a bridge for the screens' properties
// and a canvas with its skin, with the two-processor panel open; a design
// read after the panel joins it.
struct OnlineModel
{
    OnlineModel()
    {
        canvas.setSkin(QStringLiteral("Dark"));
        model.setCanvas(&canvas);
        model.setQmlInterface(&bridge);
        model.initModel();
    }
    ~OnlineModel() { model.setOnline(false); }

    bool openPanel(const TwoProcessorPanel& processors)
    {
        const QString path = folder.filePath(QStringLiteral("two-processors.cpf"));
        if (!sra::test::writeFile(path, processors.text()))
            return false;
        return model.openFile(path) && model.showSceneAt(0);
    }

    // Also a processor and an array that no control uses.
    bool openPanelBesideUnusedDevices(const TwoProcessorPanel& processors)
    {
        return openPanel(processors) && model.readDesign(dataFile(QStringLiteral("processor-and-array.mvt")));
    }

    // Online with every device's transport in the connection set.
    bool goOnline()
    {
        model.setOnline(true);
        model.rebuildConnections();
        return waitUntilStarted();
    }
    // The devices go online over the next turns of the event loop.
    bool waitUntilStarted()
    {
        return QTest::qWaitFor([this] { return !model.isStartingDevices(); });
    }
    QString indicator() const { return bridge.property("connectInd").toString(); }
    HChassis* device(const QString& label) const { return sra::test::findDevice(model, label); }

    QTemporaryDir folder;
    CCanvas canvas;
    sra::test::ScreenBridge screen;
    MQmlInterface& bridge = screen.bridge();
    MModel model;
};

// A processor and a loudspeaker array on loopback, and a design that holds
// both at their fakes' ports; a control of the panel uses each.
struct ProcessorAndArray
{
    // A processor that is down refuses the connection.
    bool listen(bool processorUp)
    {
        processor.setSubscriptionsSupported(true);
        if (!processor.listen() || !array.listen())
            return false;
        processorPort = processor.port();
        if (!processorUp)
            processor.peer().stopListening();
        return true;
    }

    bool read(OnlineModel& online)
    {
        QFile templateFile(dataFile(QStringLiteral("processor-and-array-ports.mvt")));
        if (!templateFile.open(QIODevice::ReadOnly))
            return false;
        const QByteArray design = QString::fromUtf8(templateFile.readAll()).arg(processorPort).arg(array.port()).toUtf8();
        const QString path = online.folder.filePath(QStringLiteral("processor-and-array.mvt"));
        if (!sra::test::writeFile(path, design) || !online.model.readDesign(path))
            return false;
        HChassis* pProcessor = online.device(QStringLiteral("Main DSP"));
        HChassis* pArray = online.device(QStringLiteral("Array West"));
        if (!pProcessor || !pArray)
            return false;
        // As a panel control bound to one of its blocks marks its device.
        pProcessor->setFlags(HNode::ChildSelectedFlag);
        pArray->setFlags(HNode::ChildSelectedFlag);
        arrayProtocol = qobject_cast<PLDQ57VProtocol*>(pArray->protocol());
        if (!arrayProtocol)
            return false;
        arrayProtocol->setReplyTimeMs(40);
        return true;
    }

    // Asks the array what the dashboard asks; true once the request ended,
    // answered or not (a silent array is given up after the silence bound).
    bool askArray()
    {
        TText request;
        request.setQueryType(8);
        QSignalSpy ended(&request, &TTransform::replyValueReady);
        return arrayProtocol->setParameterValue(&request) && ended.wait(IUDPClient::SilenceBoundMs + 5000);
    }

    FakeProcessor processor;
    FakeLoudspeakerArray array;
    quint16 processorPort = 0;
    PLDQ57VProtocol* arrayProtocol = nullptr;
};

// The last control of a page, counting the polls that reach it.
class CountingControl : public CControl
{
public:
    bool getState() override
    {
        ++polls;
        return true;
    }
    int polls = 0;
};

} // namespace

// Going online and offline, the connection indicator, polling and the
// network texts of the setup menu.
class TestOnline : public QObject
{
    Q_OBJECT

private slots:
    void indicatorFollowsTheListeningDevices();
    void devicesGoOnlineInTheTurnsAfterTheClick();
    void goingOfflineBeforeTheirTurnStartsNothing();
    void silentProcessorLeavesTheLampUntilItAnswers();
    void processorThatNeverAnswersIsNeverCountedConnected();
    void eachProtocolHearsEachChangeOnce();
    void writeSkipsExactlyOnePollTick();
    void processorsSubscribeFromTheProbesAnswer_data();
    void processorsSubscribeFromTheProbesAnswer();
    void droppedDeviceResetsOnlyItsOwnSubscriptions();
    void arrayCountsInTheIndicatorOnceAsked_data();
    void arrayCountsInTheIndicatorOnceAsked();
    void arrayLinkIsOpenedOnce();
    void networkStatusNamesEachDevice();
    void addressText_data();
    void addressText();
    void dashboardListHoldsOnlyArraysAndAmplifiers();
};

void TestOnline::indicatorFollowsTheListeningDevices()
{
    TwoProcessorPanel processors;
    answerProbes(processors);
    QVERIFY(processors.reservePorts());
    OnlineModel online;
    QVERIFY(online.openPanel(processors));
    QSignalSpy indicatorChanges(&online.model, &MModelServices::changedStatusIndicator);

    QVERIFY(online.goOnline());
    QCOMPARE(online.model.connections()->count(), 2);
    QCOMPARE(online.indicator(), red);

    QVERIFY(processors.stage.peer().listenAgain());
    QTRY_COMPARE_WITH_TIMEOUT(online.indicator(), yellow, reconnectWaitMs);
    QVERIFY(processors.hall.peer().listenAgain());
    QTRY_COMPARE_WITH_TIMEOUT(online.indicator(), green, reconnectWaitMs);
    QCOMPARE(MModelServices::connectionIndicator(), green);

    stop(processors.stage);
    stop(processors.hall);
    QTRY_COMPARE_WITH_TIMEOUT(online.indicator(), red, reconnectWaitMs);
    QCOMPARE(MModelServices::connectionIndicator(), red);
    QVERIFY(indicatorChanges.size() >= 4);
}

// Going online returns at once: the devices' links are made and opened in
// the turns of the event loop that follow, and join the connection set.
void TestOnline::devicesGoOnlineInTheTurnsAfterTheClick()
{
    TwoProcessorPanel processors;
    answerProbes(processors);
    QVERIFY(processors.listen());
    OnlineModel online;
    QVERIFY(online.openPanel(processors));
    QSignalSpy started(&online.model, &MModel::devicesStarted);

    online.model.setOnline(true);
    online.model.rebuildConnections();

    QVERIFY(online.model.isOnline());
    QVERIFY(online.model.isStartingDevices());
    QVERIFY(!online.device("Stage DSP")->getInterface());
    QVERIFY(!online.device("Hall DSP")->getInterface());
    QCOMPARE(online.model.connections()->count(), 0);
    QVERIFY(started.wait());
    QCOMPARE(online.model.connections()->count(), 2);
    QVERIFY(processors.stage.peer().waitForAccepted(1));
    QVERIFY(processors.hall.peer().waitForAccepted(1));
    QTRY_COMPARE_WITH_TIMEOUT(online.indicator(), green, reconnectWaitMs);
}

// Devices still waiting when the model goes offline again never went
// online: nothing of theirs is made, and their protocols hear nothing.
void TestOnline::goingOfflineBeforeTheirTurnStartsNothing()
{
    TwoProcessorPanel processors;
    QVERIFY(processors.listen());
    OnlineModel online;
    QVERIFY(online.openPanel(processors));
    QSignalSpy stageHears(online.device("Stage DSP")->protocol(), &PProtocol::onlineStateChanged);

    online.model.setOnline(true);
    online.model.setOnline(false);

    QVERIFY(!online.model.isStartingDevices());
    QVERIFY(!online.device("Stage DSP")->getInterface());
    QVERIFY(!online.device("Hall DSP")->getInterface());
    QCOMPARE(stageHears.size(), 0);
    // Online again, each processor takes the one connection of this time.
    QVERIFY(online.goOnline());
    QVERIFY(processors.stage.peer().waitForAccepted(1));
    QVERIFY(processors.hall.peer().waitForAccepted(1));
    QCOMPARE(processors.stage.peer().acceptedCount(), 1);
    QCOMPARE(processors.hall.peer().acceptedCount(), 1);
    QCOMPARE(stageHears.size(), 1);
}

// A processor that keeps its connection but stops answering is let go: the
// lamp stops counting it until it answers again.
void TestOnline::silentProcessorLeavesTheLampUntilItAnswers()
{
    TwoProcessorPanel processors;
    answerProbes(processors);
    QVERIFY(processors.listen());
    OnlineModel online;
    QVERIFY(online.openPanel(processors));
    QVERIFY(online.goOnline());
    QTRY_COMPARE_WITH_TIMEOUT(online.indicator(), green, reconnectWaitMs);
    auto* pStage = qobject_cast<ITcpClient*>(online.device("Stage DSP")->getInterface());
    QVERIFY(pStage);
    pStage->setSilenceBoundMs(300);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No answer from 127.0.0.1"));

    processors.stage.peer().setMuted(true);
    for (const char* request : { "GA\"Stage Level\">1\r", "GA\"Stage Level\">2\r" })
        pStage->send(request, -1, IInterface::PrefixReply, "GA", 100);

    QTRY_COMPARE_WITH_TIMEOUT(online.indicator(), yellow, reconnectWaitMs);
    QVERIFY(online.model.networkStatusText().startsWith(QStringLiteral("Stage DSP - Offline - Reconnecting")));
    processors.stage.peer().setMuted(false);
    QTRY_COMPARE_WITH_TIMEOUT(online.indicator(), green, reconnectWaitMs);
    QCOMPARE(MModelServices::connectionIndicator(), green);
}

// A processor that takes the connection and never says anything is never
// counted connected: not when the connection is made, not while it is
// asked, not after it was let go and connected again.
void TestOnline::processorThatNeverAnswersIsNeverCountedConnected()
{
    TwoProcessorPanel processors;
    answerProbes(processors);
    QVERIFY(processors.listen());
    processors.stage.peer().setMuted(true);
    // Before the model: its going offline at the end is still recorded.
    QStringList lamps;
    QList<int> stageStates;
    OnlineModel online;
    QVERIFY(online.openPanel(processors));
    connect(&online.model, &MModelServices::changedStatusIndicator, this,
            [&] { lamps << MModelServices::connectionIndicator(); });
    online.goOnline();
    auto* pStage = qobject_cast<ITcpClient*>(online.device("Stage DSP")->getInterface());
    QVERIFY(pStage);
    pStage->setSilenceBoundMs(300);
    pStage->setRetryIntervalMs(100);
    connect(pStage, &IInterface::interfaceStateChanged, this, [&] { stageStates << pStage->state(); });
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No answer from 127.0.0.1"));

    QTRY_COMPARE_WITH_TIMEOUT(online.indicator(), yellow, reconnectWaitMs);
    QVERIFY(processors.stage.peer().waitForMessages(1));
    QVERIFY(pStage->isLinkUp());
    QVERIFY(online.model.networkStatusText().startsWith(QStringLiteral("Stage DSP - Offline - Connecting")));
    pStage->send("GA\"Stage Level\">1\r", -1, IInterface::PrefixReply, "GA", 50);
    // Let go after the bound, and taken again.
    QVERIFY(processors.stage.peer().waitForAccepted(2, reconnectWaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(pStage->isLinkUp(), reconnectWaitMs);

    QVERIFY(!pStage->isConnected());
    QCOMPARE(online.indicator(), yellow);
    QVERIFY(!lamps.contains(green));
    QVERIFY(!stageStates.contains(int(IInterface::Running)));
    QCOMPARE(online.model.connections()->connectedCount(), 1);
}

// However often the model goes online, a change reaches each protocol once,
// whether its device passes it on (used by the panel) or not.
void TestOnline::eachProtocolHearsEachChangeOnce()
{
    TwoProcessorPanel processors;
    answerProbes(processors);
    QVERIFY(processors.listen());
    OnlineModel online;
    QVERIFY(online.openPanelBesideUnusedDevices(processors));
    const QStringList labels = { "Stage DSP", "Hall DSP", "Main DSP", "Array West" };
    QList<QSharedPointer<QSignalSpy>> spies;
    for (const QString& label : labels) {
        HChassis* pDevice = online.device(label);
        QVERIFY2(pDevice && pDevice->protocol(), qPrintable(label));
        spies.append(QSharedPointer<QSignalSpy>::create(pDevice->protocol(), &PProtocol::onlineStateChanged));
    }

    // Without the connection set, no transport's report makes the model
    // reset subscriptions, which tells the processors' protocols as well.
    for (bool state : { true, false, true, false, true }) {
        online.model.setOnline(state);
        QVERIFY(online.waitUntilStarted());
    }

    for (int i = 0; i < labels.size(); ++i) {
        QSignalSpy& spy = *spies.at(i);
        QCOMPARE_EQ(spy.size(), 5);
        const QList<bool> expected = { true, false, true, false, true };
        for (int change = 0; change < expected.size(); ++change)
            QVERIFY2(spy.at(change).at(0).toBool() == expected.at(change), qPrintable(labels.at(i)));
    }
    QVERIFY(online.model.isOnline());
    QVERIFY(online.model.pollingTimer()->isActive());
    QCOMPARE(online.model.pollingTimer()->interval(), 250);
    QCOMPARE(MModel::findTimer(&online.model, QStringLiteral("polling")), online.model.pollingTimer());
}

// A write holds the poll back: the tick after it polls nothing, the one
// after that polls again.
void TestOnline::writeSkipsExactlyOnePollTick()
{
    TwoProcessorPanel processors;
    answerProbes(processors);
    QVERIFY(processors.listen());
    OnlineModel online;
    QVERIFY(online.openPanel(processors));
    auto* pPage = qobject_cast<CComposite*>(online.model.currentPanel());
    QVERIFY(pPage);
    auto* pCounter = new CountingControl;
    pPage->addChild(pCounter);
    QTimer* pTimer = MModel::findTimer(&online.model, QStringLiteral("polling"));
    QVERIFY(pTimer);
    QSignalSpy ticks(pTimer, &QTimer::timeout);

    online.model.setOnline(true);
    QVERIFY(ticks.wait());
    QTRY_COMPARE(pCounter->polls, 1);

    // Every write of a value is told first by its device's protocol.
    QTRY_VERIFY(!online.model.isStartingDevices());
    PProtocol* pProtocol = nullptr;
    for (int c = 0; c < pPage->childCount() && !pProtocol; ++c)
        if (HNode* pNode = pPage->childAt(c)->boundNode())
            pProtocol = pNode->protocol();
    QVERIFY(pProtocol);
    pProtocol->restartPolling();
    QVERIFY(!pPage->isPollingEnabled());
    QVERIFY(ticks.wait());
    QCOMPARE(pCounter->polls, 1);
    QVERIFY(pPage->isPollingEnabled());

    QVERIFY(ticks.wait());
    QTRY_COMPARE(pCounter->polls, 2);

    online.model.setOnline(false);
    QVERIFY(!pTimer->isActive());
    QVERIFY(!pPage->isPollingEnabled());
}

// Going online, each processor is probed once on its connection and
// subscribes from its answer, however late it comes; so again after going
// offline and online.
void TestOnline::processorsSubscribeFromTheProbesAnswer_data()
{
    QTest::addColumn<int>("replyDelayMs");

    QTest::newRow("answers at once") << 0;
    QTest::newRow("answers 300 ms late") << 300;
    QTest::newRow("answers 600 ms late") << 600;
}

void TestOnline::processorsSubscribeFromTheProbesAnswer()
{
    QFETCH(int, replyDelayMs);
    TwoProcessorPanel processors;
    answerProbes(processors);
    processors.stage.setReplyDelayMs(replyDelayMs);
    processors.hall.setReplyDelayMs(replyDelayMs);
    QVERIFY(processors.listen());
    OnlineModel online;
    QVERIFY(online.openPanel(processors));

    for (int connection = 1; connection <= 2; ++connection) {
        QVERIFY(online.goOnline());
        // The page's parameters, polled as the page's controls are.
        sra::test::ProcessorParameter stageLevel(QStringLiteral("Stage Level"));
        sra::test::ProcessorParameter hallLevel(QStringLiteral("Hall Level"));
        sra::test::ParameterPolling stagePolling(*online.device("Stage DSP")->protocol(), { &stageLevel });
        sra::test::ParameterPolling hallPolling(*online.device("Hall DSP")->protocol(), { &hallLevel });
        for (FakeProcessor* pProcessor : { &processors.stage, &processors.hall }) {
            QTRY_VERIFY_WITH_TIMEOUT(probesBeforeSubscribing(pProcessor->messagesOfConnection(connection)) >= 0,
                                     reconnectWaitMs);
            QCOMPARE(probesBeforeSubscribing(pProcessor->messagesOfConnection(connection)), 1);
        }
        QTRY_COMPARE_WITH_TIMEOUT(online.indicator(), green, reconnectWaitMs);
        QVERIFY(online.device("Stage DSP")->protocol()->isSubscriptionMode());
        QVERIFY(online.device("Hall DSP")->protocol()->isSubscriptionMode());
        online.model.setOnline(false);
    }
}

void TestOnline::droppedDeviceResetsOnlyItsOwnSubscriptions()
{
    TwoProcessorPanel processors;
    answerProbes(processors);
    QVERIFY(processors.listen());
    OnlineModel online;
    QVERIFY(online.openPanelBesideUnusedDevices(processors));
    QVERIFY(online.goOnline());
    IInterface* pStage = online.device("Stage DSP")->getInterface();
    IInterface* pHall = online.device("Hall DSP")->getInterface();
    // As the processors answered the probe.
    QTRY_VERIFY_WITH_TIMEOUT(pStage->isSubscriptionSupported() && pHall->isSubscriptionSupported(), reconnectWaitMs);

    // The array lost its answers: it reports itself not connected.
    IInterface* pArray = online.device("Array West")->getInterface();
    QVERIFY(pArray);
    QSignalSpy indicatorChanges(&online.model, &MModelServices::changedStatusIndicator);
    emit pArray->interfaceStateChanged(false);
    QCOMPARE(indicatorChanges.size(), 1);
    QVERIFY(pStage->isSubscriptionStateKnown());
    QVERIFY(pHall->isSubscriptionStateKnown());

    // The stage processor drops: it alone forgets, the hall keeps its
    // subscriptions and is neither unsubscribed nor probed again.
    stop(processors.stage);
    QTRY_VERIFY_WITH_TIMEOUT(!pStage->isConnected(), reconnectWaitMs);
    QVERIFY(!pStage->isSubscriptionStateKnown());
    QVERIFY(pHall->isSubscriptionStateKnown());
    QVERIFY(pHall->isSubscriptionSupported());
    QCOMPARE(online.indicator(), yellow);
}

void TestOnline::arrayCountsInTheIndicatorOnceAsked_data()
{
    QTest::addColumn<bool>("processorUp");
    QTest::addColumn<QList<ArrayBehaviour>>("answers"); // the array's way with each request, in turn
    QTest::addColumn<QString>("indicator");

    using List = QList<ArrayBehaviour>;
    QTest::newRow("processor down, array never asked") << false << List {} << red;
    QTest::newRow("processor down, array answers") << false << List { ArrayBehaviour::Answer } << yellow;
    QTest::newRow("processor down, array silent") << false << List { ArrayBehaviour::Silent } << red;
    QTest::newRow("processor up, array never asked") << true << List {} << green;
    QTest::newRow("processor up, array answers") << true << List { ArrayBehaviour::Answer } << green;
    QTest::newRow("processor up, array silent") << true << List { ArrayBehaviour::Silent } << yellow;
    QTest::newRow("processor up, array stops answering")
        << true << List { ArrayBehaviour::Answer, ArrayBehaviour::Silent } << yellow;
    QTest::newRow("processor up, array answers again")
        << true << List { ArrayBehaviour::Silent, ArrayBehaviour::Answer } << green;
}

// An array counts in the indicator once it sent something, as connected,
// or, asked, sent nothing for the silence bound, as not connected.
void TestOnline::arrayCountsInTheIndicatorOnceAsked()
{
    QFETCH(bool, processorUp);
    QFETCH(QList<ArrayBehaviour>, answers);
    QFETCH(QString, indicator);
    ProcessorAndArray devices;
    QVERIFY(devices.listen(processorUp));
    OnlineModel online;
    QVERIFY(devices.read(online));

    QVERIFY(online.goOnline());
    IInterface* pProcessor = online.device("Main DSP")->getInterface();
    if (processorUp)
        QTRY_VERIFY_WITH_TIMEOUT(pProcessor->isConnected(), reconnectWaitMs);
    // Never asked, the array is left out.
    QTRY_COMPARE(online.indicator(), processorUp ? green : red);

    for (ArrayBehaviour answer : answers) {
        devices.array.setBehaviour(answer);
        QVERIFY(devices.askArray());
    }
    QTRY_COMPARE_WITH_TIMEOUT(online.indicator(), indicator, IUDPClient::SilenceBoundMs + reconnectWaitMs);
    QCOMPARE(MModelServices::connectionIndicator(), indicator);
}

// The array's device and its protocol both hear the model go online: the
// link is opened once, so what is asked at once is answered.
void TestOnline::arrayLinkIsOpenedOnce()
{
    ProcessorAndArray devices;
    QVERIFY(devices.listen(true));
    OnlineModel online;
    QVERIFY(devices.read(online));
    // The dashboard asks as soon as the array's protocol goes online.
    TText request;
    request.setQueryType(8);
    QSignalSpy ended(&request, &TTransform::replyValueReady);
    connect(devices.arrayProtocol, &PProtocol::onlineStateChanged, this, [&](bool online) {
        if (online)
            devices.arrayProtocol->setParameterValue(&request);
    });

    online.model.setOnline(true);
    online.model.rebuildConnections();

    QVERIFY(ended.wait(5000));
    QVERIFY(request.getReplyBody().isEmpty());
    QCOMPARE(devices.array.datagrams(), QList<QByteArray> { "GCP\r" });
    auto* pArray = qobject_cast<IUDPClient*>(online.device("Array West")->getInterface());
    QVERIFY(pArray && pArray->isConnected());
    QCOMPARE(pArray->findChildren<QUdpSocket*>().size(), 1);
}

void TestOnline::networkStatusNamesEachDevice()
{
    TwoProcessorPanel processors;
    answerProbes(processors);
    QVERIFY(processors.reservePorts());
    QVERIFY(processors.stage.peer().listenAgain());
    OnlineModel online;
    QVERIFY(online.openPanel(processors));
    // No device has its transport before the first going online.
    QCOMPARE(online.model.networkStatusText(), QStringLiteral("No network information available."));

    online.model.setOnline(true);
    online.model.rebuildConnections();
    QTRY_COMPARE_WITH_TIMEOUT(online.indicator(), yellow, reconnectWaitMs);

    const QString text = online.model.networkStatusText();
    QVERIFY2(text.startsWith(QStringLiteral("Stage DSP - Online - Running\n\nHall DSP - Offline")), qPrintable(text));
    QVERIFY(text.endsWith(QStringLiteral("\n\n")));
}

void TestOnline::addressText_data()
{
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QString>("text");
    // Addresses as text only: nothing is sent to them.
    QTest::newRow("none") << QStringList() << "No network interfaces found.";
    QTest::newRow("loopback and IPv6 only") << QStringList { "127.0.0.1", "::1", "fe80::1" }
                                            << "No network connection detected.";
    QTest::newRow("one kept") << QStringList { "127.0.0.1", "192.0.2.5" } << "192.0.2.5\n";
    QTest::newRow("order kept") << QStringList { "198.51.100.7", "::1", "127.0.0.53", "192.0.2.5" }
                                << "198.51.100.7\n192.0.2.5\n";
}

void TestOnline::addressText()
{
    QFETCH(QStringList, addresses);
    QFETCH(QString, text);
    MModel model;
    model.setAddressLister([addresses] {
        QList<QHostAddress> list;
        for (const QString& address : addresses)
            list.append(QHostAddress(address));
        return list;
    });

    QCOMPARE(model.networkAddressesText(), text);
    QCOMPARE(model.mobileIpText(), QStringLiteral("Mobile IP Address:\n\n") + text);
}

void TestOnline::dashboardListHoldsOnlyArraysAndAmplifiers()
{
    OnlineModel online;
    QVERIFY(!online.model.hasDeviceStatusDevices());
    QVERIFY(online.model.readDesign(dataFile(QStringLiteral("three-families.mvt"))));
    // An amplifier whose design was never read has no amplifier protocol.
    auto* pBare = new HChassis;
    pBare->setAttribute(QStringLiteral("title"), QStringLiteral("GWX5307D (Spare)"));
    pBare->setMainChassis(true);
    online.model.designRoot()->addChild(pBare);
    QVERIFY(pBare->isGwx() && !pBare->gwxProtocol());

    QStringList labels;
    for (const HChassis* pDevice : online.model.deviceStatusDevices())
        labels.append(pDevice->label());

    QCOMPARE(labels, QStringList({ "Array West", "Zone Amp" }));
    QVERIFY(online.model.hasDeviceStatusDevices());
    // Asking builds nothing; opening builds the list, closing frees it.
    QVERIFY(online.model.deviceStatusList().isEmpty());

    QCOMPARE(online.model.openDeviceStatusDashboard(), 1);

    const QList<DeviceStatusInterfaceObject*> objects = online.model.deviceStatusList();
    QCOMPARE(objects.size(), 2);
    QCOMPARE(objects.at(0)->title(), QStringLiteral("Array West"));
    QCOMPARE(objects.at(0)->deviceType(), 1);
    QCOMPARE(objects.at(0)->ipAddress(), QStringLiteral("127.0.0.1"));
    QCOMPARE(objects.at(0)->channel(), online.device("Array West")->protocol());
    QCOMPARE(objects.at(1)->title(), QStringLiteral("Zone Amp"));
    QCOMPARE(objects.at(1)->deviceType(), 2);
    QCOMPARE(objects.at(1)->channel(), online.device("Zone Amp")->gwxProtocol());
    const QPointer<DeviceStatusInterfaceObject> pFirst = objects.at(0);
    online.model.closeProject();
    QVERIFY(!pFirst);
    QVERIFY(online.model.deviceStatusList().isEmpty());
}

SRA_TEST_MAIN(TestOnline)
#include "tst_online.moc"
