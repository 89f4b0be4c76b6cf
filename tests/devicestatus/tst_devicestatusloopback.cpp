#include "ArrayHealthScript.h"
#include "ArrayLink.h"
#include "DesignProperty.h"
#include "DeviceStatusInterfaceObject.h"
#include "DeviceStatusObjectFactory.h"
#include "FakeLoudspeakerArray.h"
#include "GwxAmplifierLink.h"
#include "HChassis.h"
#include "IUDPClient.h"
#include "PLDQ57VProtocol.h"
#include "TText.h"
#include "TestEnvironment.h"

#include <QPointer>
#include <QSignalSpy>

#include <memory>

using sra::test::ArrayHealthScript;
using sra::test::ArrayLink;
using sra::test::FakeLoudspeakerArray;
using sra::test::rowTexts;
using Device = DeviceStatusInterfaceObject;

namespace {

std::unique_ptr<Device> makeDevice(const QString& type, PProtocol* pChannel)
{
    std::unique_ptr<Device> pDevice(DeviceStatusObjectFactory::create(type));
    pDevice->setTitle(QStringLiteral("Loopback"));
    pDevice->setIpAddress(QStringLiteral("127.0.0.1"));
    pDevice->setChannel(pChannel);
    return pDevice;
}

// One cycle, with the controller's connection made after requestData.
bool runCycle(Device& device)
{
    device.requestData();
    QSignalSpy ready(&device, &Device::interfaceObjectDataReady);
    return ready.wait(20000) && ready.count() == 1;
}

} // namespace

class TestDeviceStatusLoopback : public QObject
{
    Q_OBJECT

private slots:
    void threeModuleArrayCycle();
    void arrayFaultsOverTheWire();
    void arrayBeforeGoingOnline_data();
    void arrayBeforeGoingOnline();
    void arrayOfADesignNeverOnline();
    void closingMidCycleThenLateReplies();
    void amplifierCycle();
};

void TestDeviceStatusLoopback::threeModuleArrayCycle()
{
    ArrayLink link;
    ArrayHealthScript::healthy(3).applyTo(link.array);
    auto pDevice = makeDevice(QStringLiteral("LDQ57V"), &link.protocol);
    QVERIFY(runCycle(*pDevice));
    QCOMPARE(pDevice->networkStateText(), QString("Connected"));
    QCOMPARE(pDevice->moduleCount(), 3);
    const QStringList rows = rowTexts(pDevice->sortedFeatureRows());
    QVERIFY2(rows.contains("1:Currently Active Preset|0|v=Speech|o3"), qPrintable(rows.join(", ")));
    QVERIFY(rows.contains("1:Firmware Version|0|v=1.56|o0"));
    QVERIFY(rows.contains("0:Fault|4|o13"));
    // Status, three module sets, the follow-ups, the description and three
    // preset records.
    QList<QByteArray> sent = link.array.datagrams();
    QCOMPARE(sent.first(), QByteArray("ARRAY\r"));
    QVERIFY(sent.contains("GDESC 1 P7\r"));
    QVERIFY(sent.contains("GDATA 3 P7\r"));
    QCOMPARE(sent.size(), 9);
}

void TestDeviceStatusLoopback::arrayFaultsOverTheWire()
{
    ArrayLink link;
    ArrayHealthScript script = ArrayHealthScript::healthy(3);
    script.values[10] = QStringLiteral("1105");
    script.values[29] = QStringLiteral("97");
    script.applyTo(link.array);
    auto pDevice = makeDevice(QStringLiteral("LDQ57V"), &link.protocol);
    QVERIFY(runCycle(*pDevice));
    QCOMPARE(pDevice->networkStateText(), QString("Fault Detected"));
    const QStringList rows = rowTexts(pDevice->sortedFeatureRows());
    QVERIFY2(rows.contains("2:Fault at Module: 2|0|c=1105|o13"), qPrintable(rows.join(", ")));
    QVERIFY(rows.contains("2:Fault at Module: 3|0|c=1104|o14"));
}

void TestDeviceStatusLoopback::arrayBeforeGoingOnline_data()
{
    QTest::addColumn<QString>("link"); // "offline", "online meanwhile" or "none"
    QTest::addColumn<QString>("state");
    QTest::newRow("asked over a link of its own") << "offline" << "Connected";
    QTest::newRow("online before the dashboard is done") << "online meanwhile" << "Connected";
    QTest::newRow("no link to open") << "none" << "Device Unreachable";
}

// Before going online the card asks the array over a link opened for it,
// and the dashboard closes that link when it is done, unless the design went
// online meanwhile and the link is its own.
void TestDeviceStatusLoopback::arrayBeforeGoingOnline()
{
    QFETCH(QString, link);
    QFETCH(QString, state);
    ArrayLink arrayLink(false);
    ArrayHealthScript::healthy(2).applyTo(arrayLink.array);
    if (link == "none")
        arrayLink.protocol.setInterface(nullptr);
    auto pDevice = makeDevice(QStringLiteral("LDQ57V"), &arrayLink.protocol);
    QVERIFY(runCycle(*pDevice));
    QCOMPARE(pDevice->networkStateText(), state);
    QCOMPARE(arrayLink.array.datagrams().isEmpty(), link == "none");
    if (link == "online meanwhile")
        arrayLink.protocol.onOnlineStateChanged(true);

    pDevice->releaseLinks();
    QCOMPARE(arrayLink.client.isOpen(), link == "online meanwhile");
    QVERIFY(!arrayLink.protocol.isLinkOpenForQueries());
    if (link != "offline")
        return;
    // The next refresh opens it again.
    QVERIFY(runCycle(*pDevice));
    QCOMPARE(pDevice->networkStateText(), state);
    QVERIFY(arrayLink.client.isOpen());
    pDevice->releaseLinks();
    QVERIFY(!arrayLink.client.isOpen());
}

// A design that was never online has no link to its array yet: the card
// has its chassis make it, asks over it and closes it when done.
void TestDeviceStatusLoopback::arrayOfADesignNeverOnline()
{
    FakeLoudspeakerArray array;
    QVERIFY(array.listen());
    ArrayHealthScript::healthy(3).applyTo(array);
    HChassis chassis(QStringLiteral("Zel"));
    sra::test::setDesignProperty(chassis, QStringLiteral("title"), QStringLiteral("LDQ57V"));
    sra::test::setDesignProperty(chassis, QStringLiteral("ipAddress"), FakeLoudspeakerArray::address().toString());
    sra::test::setDesignProperty(chassis, QStringLiteral("serialPortNumber"), QString::number(array.port()));
    QVERIFY(chassis.completeParse());
    QVERIFY(chassis.protocol() && !chassis.getInterface());

    auto pDevice = makeDevice(QStringLiteral("LDQ57V"), chassis.protocol());
    pDevice->setChassis(&chassis);
    QVERIFY(runCycle(*pDevice));
    QCOMPARE(pDevice->networkStateText(), QString("Connected"));
    QCOMPARE(pDevice->moduleCount(), 3);
    QCOMPARE(array.datagrams().constFirst(), QByteArray("ARRAY\r"));
    auto* pLink = qobject_cast<IUDPClient*>(chassis.getInterface());
    QVERIFY(pLink && pLink->isOpen());
    pDevice->releaseLinks();
    QVERIFY(!pLink->isOpen());
}

void TestDeviceStatusLoopback::closingMidCycleThenLateReplies()
{
    ArrayLink link;
    ArrayHealthScript::healthy(3).applyTo(link.array);
    // The array takes the first module request and answers it only later.
    link.array.script({ FakeLoudspeakerArray::Behaviour::Answer, FakeLoudspeakerArray::Behaviour::Silent });
    auto pDevice = makeDevice(QStringLiteral("LDQ57V"), &link.protocol);
    pDevice->requestData();
    QVERIFY(link.array.waitForDatagrams(2));
    QSignalSpy ready(pDevice.get(), &Device::interfaceObjectDataReady);
    pDevice->resetData();
    const QByteArray moduleRequest = link.array.datagrams().at(1);
    QByteArray late;
    for (const QByteArray& command : moduleRequest.split('\r')) {
        if (!command.isEmpty())
            late += "ACK " + link.array.answerLine(command + '\r') + '\r';
    }
    link.array.sendTo(link.client.localPort(), late);
    // The array is asked again and answers: by then the late lines were taken.
    auto pProbe = std::make_unique<TText>();
    pProbe->setQueryType(4);
    QSignalSpy probed(pProbe.get(), &TTransform::replyValueReady);
    QVERIFY(link.protocol.setParameterValue(pProbe.get()));
    QVERIFY(probed.wait(5000));
    QCOMPARE(ready.count(), 0);
    QVERIFY(pDevice->featureRows().isEmpty());
    pDevice.reset();
}

void TestDeviceStatusLoopback::amplifierCycle()
{
    sra::test::GwxAmplifierLink amplifier;
    QVERIFY(amplifier.start());

    auto pDevice = makeDevice(QStringLiteral("GWX"), &amplifier.protocol);
    QVERIFY(runCycle(*pDevice));
    // The fixture amplifier has a thermal limiter engaged on channel 2.
    QCOMPARE(pDevice->networkStateText(), QString("Fault Detected"));
    const QStringList rows = rowTexts(pDevice->sortedFeatureRows());
    QVERIFY2(rows.contains("2:Fault: Thermal Limiter|0|o0"), qPrintable(rows.join(", ")));
    QVERIFY(rows.contains("4:Output Channel: 4|0|o1"));
    QVERIFY(!rows.contains("0:Fault|4|o1") || rows.indexOf("0:Fault|4|o1") > rows.indexOf("4:Output Channel: 1|0|o1"));
}

SRA_TEST_MAIN(TestDeviceStatusLoopback)
#include "tst_devicestatusloopback.moc"
