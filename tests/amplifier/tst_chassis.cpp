/*
 * Tests the device node HChassis. They cover how the device type fixes platform, port and
 * protocol, how design and panel attributes are read, and which titles are accepted as known
 * models. They also cover how transports are made, lent and wired, and how the GWX proxy choice is
 * decided and written to the proxy settings store. Helpers build devices through design
 * properties, read the store after pending writes, record the thread of each write and log
 * destruction. Local fake peers check that the GWX services run only while online, and that
 * deletion frees each owned object once.
 */
#include "../design/PropertyAttributes.h"
#include "DestructionLog.h"
#include "FakeHttpPeer.h"
#include "FakeWebSocketPeer.h"
#include "GwxModelRepository.h"
#include "GwxRestApiRepository.h"
#include "HBlock.h"
#include "HChassis.h"
#include "HRCGroup.h"
#include "HRCRoom.h"
#include "HRoot.h"
#include "IInterface.h"
#include "IWebSocketClient.h"
#include "PGWXProtocol.h"
#include "PProtocol.h"
#include "TestEnvironment.h"
#include "UProxySettings.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMutex>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <memory>

#include <sys/stat.h>

using sra::test::DestructionLog;
using sra::test::FakeHttpPeer;
using sra::test::FakeWebSocketPeer;

namespace {

// The file as it stands once the program's writes have reached it.
QSettings proxyStore()
{
    // The program writes the store off this thread, so pending writes are awaited first; reading
    // sooner could see old values.
    UProxySettings::waitForWrites();
    return UProxySettings::store();
}

QVariantMap storeContents()
{
    QSettings store = proxyStore();
    QVariantMap contents;
    // allKeys flattens groups into "group/key" paths, so nested entries compare as single keys.
    for (const QString& key : store.allKeys())
        contents.insert(key, store.value(key));
    return contents;
}

// The store's file as the file system knows it: a write puts a new file in
// the old one's place. 0 while there is none.
ino_t storeFileIdentity()
{
    struct stat status {};
    // The inode identifies the file, not its contents: an unchanged inode means no write replaced
    // the file. A failed stat gives 0, which the tests treat as no file.
    return ::stat(QFile::encodeName(proxyStore().fileName()).constData(), &status) == 0 ? status.st_ino : 0;
}

// The writes of the proxy settings while it lives: the thread each went to
// disk on.
class ProxyWriteLog
{
public:
    ProxyWriteLog()
    {
        // The observer can run on a writer thread, hence the mutex around the list.
        UProxySettings::setWriteObserver([this](const QStringList&) {
            const QMutexLocker lock(&m_mutex);
            m_threads.append(QThread::currentThread());
        });
    }
    // Clearing the observer on destruction stops the program from calling into a freed log.
    ~ProxyWriteLog() { UProxySettings::setWriteObserver({}); }

    qsizetype count() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_threads.size();
    }
    bool anyOn(const QThread* thread) const
    {
        const QMutexLocker lock(&m_mutex);
        return m_threads.contains(thread);
    }

private:
    // mutable so that the const count and anyOn can lock it.
    mutable QMutex m_mutex;
    QList<const QThread*> m_threads;
};

// A device as the design file describes it.
HChassis* device(const QString& title, const QString& deviceType, const QString& address = "127.0.0.1")
{
    // The values go through parseProperty as a design file's would. The caller owns the node:
    // tests hold it in a unique_ptr or hand it to a root.
    auto* chassis = new HChassis;
    parseProperty(*chassis, "title", title);
    parseProperty(*chassis, "deviceType", deviceType);
    parseProperty(*chassis, "ipAddress", address);
    return chassis;
}

// The design with one GWX amplifier, moved to the address, in the working
// folder.
QString gwxDesignAt(const QString& address)
{
    QFile fixture(QStringLiteral(SRA_SOURCE_DIR "/tests/design/data/gwx.mvt"));
    if (!fixture.open(QIODevice::ReadOnly))
        return QString();
    // Every occurrence of the fixture's address in the XML becomes the given address.
    const QByteArray xml = fixture.readAll().replace("127.0.0.4", address.toUtf8());
    const QString name = QStringLiteral("gwx-at-%1.mvt").arg(address).replace(':', '-');
    const QString path = QDir::current().filePath(name);
    QFile design(path);
    // A failed open or a short write gives an empty path instead of a partial file's path.
    if (!design.open(QIODevice::WriteOnly | QIODevice::Truncate) || design.write(xml) != xml.size())
        return QString();
    return path;
}

// Marks the device as used by the panel: one of its blocks is selected.
HBlock* selectBlock(HChassis& chassis)
{
    auto* block = new HBlock;
    chassis.addChild(block);
    block->setSelected(true);
    return block;
}

// Receives the transports' state changes as the application model does.
class StatusReceiver : public QObject
{
    Q_OBJECT

public:
    int calls = 0;

public slots:
    // The slot's name and bool argument are what connectInterface links to. calls counts
    // deliveries, so duplicate connections would show as extra counts.
    void interfaceStatusChanged(bool) { ++calls; }
};

void watchEverythingOwned(DestructionLog& log, HChassis& chassis)
{
    log.watch(&chassis, "chassis");
    log.watch(chassis.protocol(), "protocol");
    // The transport and the GWX protocol exist only on some devices, so they are watched only when
    // present. Children are walked until child(i) returns null.
    if (chassis.getInterface())
        log.watch(chassis.getInterface(), "interface");
    if (chassis.gwxProtocol())
        log.watch(chassis.gwxProtocol(), "gwx protocol");
    log.watch(chassis.webSocketClient(), "websocket client");
    log.watch(chassis.gwxModelRepository(), "model repository");
    log.watch(chassis.gwxRestApiRepository(), "rest repository");
    log.watch(chassis.roomCombineIndex(), "room record");
    for (int i = 0; HNode* child = chassis.child(i); ++i)
        log.watch(child, "child " + QString::number(i));
}

} // namespace

class TestChassis : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void construction_data();
    void construction();
    void platformFromDeviceType_data();
    void platformFromDeviceType();
    void designPropertiesAndPanelAttributes();
    void modelName_data();
    void modelName();
    void modelCheck_data();
    void modelCheck();
    void loudspeakerArrayTransport();
    void lentTransportGoesBackUnlessOnline_data();
    void lentTransportGoesBackUnlessOnline();
    void transportIsWiredBothWays();
    void proxyDecision_data();
    void proxyDecision();
    void proxyResetForDesignsWithoutGwx_data();
    void proxyResetForDesignsWithoutGwx();
    void secondSetupWritesNothing();
    void proxyResetIsWrittenOnceForADesign();
    void goingOnlineWritesOnlyAChangedChoice_data();
    void goingOnlineWritesOnlyAChangedChoice();
    void proxyMonitorFollowsTheSavedAddress();
    void proxyMonitorEndsWithoutPcProxy();
    void goingOnlineNeedsAUsedDevice_data();
    void goingOnlineNeedsAUsedDevice();
    void connectInterfaceConnectsOnce();
    void gwxServicesMadeAtReadTimeButSilent();
    void gwxServicesRunOnlyWhileOnline();
    void designReadAgainMovesTheWebSocket_data();
    void designReadAgainMovesTheWebSocket();
    void searchesAndCollections();
    void counterpart_data();
    void counterpart();
    void deletingFreesEverythingOnce();
    void deletingAnOnlineGwxDevice();
    void deletingInsideTheEventLoop();
};

void TestChassis::init()
{
    // Each test starts from an empty proxy store, so a choice saved by one test cannot decide
    // another's.
    proxyStore().clear();
}

void TestChassis::construction_data()
{
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("main");
    QTest::addColumn<QString>("protocol");

    // An empty type name uses the default constructor. Only the exact name "Zel" makes a
    // loudspeaker array; "zel" behaves like no type name at all.
    QTest::newRow("processor") << "" << "LUM" << "10055" << false << "ZPD";
    QTest::newRow("loudspeaker array") << "Zel" << "LDQ57V" << "49494" << true << "LDQ57V";
    QTest::newRow("zel in lower case") << "zel" << "LUM" << "10055" << false << "ZPD";
}

void TestChassis::construction()
{
    QFETCH(QString, typeName);
    QFETCH(QString, platform);
    QFETCH(QString, port);
    QFETCH(bool, main);
    QFETCH(QString, protocol);

    std::unique_ptr<HChassis> chassis(typeName.isEmpty() ? new HChassis : new HChassis(typeName));
    QCOMPARE(chassis->getPlatform(), platform);
    QCOMPARE(chassis->connectionPort(), port);
    QCOMPARE(chassis->isMainChassis(), main);
    QVERIFY(chassis->protocol());
    QCOMPARE(chassis->protocol()->typeName(), protocol);
    QVERIFY(chassis->testFlags(HNode::DeviceFlag));
    QVERIFY(!chassis->getInterface());
    QVERIFY(!chassis->isConnected());
    QVERIFY(!chassis->gwxProtocol());
    QVERIFY(!chassis->isProxyMonitorActive());
    QCOMPARE(chassis->getCategory(), QString("Chassis"));
    QCOMPARE(HChassis::classTag(), QString("HCHASSIS"));

    // Its protocol is made once: a later device type changes the platform
    // only.
    PProtocol* made = chassis->protocol();
    // After this, the protocol pointer must still be the one made at construction.
    parseProperty(*chassis, "deviceType", "TQ3700N");
    QCOMPARE(chassis->protocol(), made);
}

void TestChassis::platformFromDeviceType_data()
{
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QString>("deviceType");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("cardChassis");
    QTest::addColumn<bool>("main");

    // Matching is by prefix: "MVT" maps to the LUM platform, and TSL and TS mark card chassis.
    // Only the GWX prefix sets the main flag, and the lower-case row shows the match is case
    // sensitive.
    QTest::newRow("LUM") << "" << "LUM-530" << "LUM" << false << false;
    QTest::newRow("MVT") << "" << "MVT-5186" << "LUM" << false << false;
    QTest::newRow("TSL") << "" << "TSL472" << "LUM" << true << false;
    QTest::newRow("TS") << "" << "TS-8" << "LUM" << true << false;
    QTest::newRow("TQ") << "" << "TQ3700N" << "TQ" << false << false;
    QTest::newRow("GWX") << "" << "GWX5307D" << "GW" << false << true;
    QTest::newRow("GW") << "" << "GW391D" << "GW" << false << false;
    QTest::newRow("gwx in lower case") << "" << "gwx5307d" << "" << false << false;
    QTest::newRow("unknown") << "" << "VO-6190" << "" << false << false;
    QTest::newRow("empty") << "" << "" << "" << false << false;
    // A loudspeaker array keeps its platform, and so its UDP transport.
    QTest::newRow("array naming a type") << "Zel" << "LDQ57V" << "LDQ57V" << false << true;
    // A later device type does not change an array's platform; it stays the one the constructor
    // set.
    QTest::newRow("array naming another type") << "Zel" << "TQ3700N" << "LDQ57V" << false << true;
}

void TestChassis::platformFromDeviceType()
{
    QFETCH(QString, typeName);
    QFETCH(QString, deviceType);
    QFETCH(QString, platform);
    QFETCH(bool, cardChassis);
    QFETCH(bool, main);

    std::unique_ptr<HChassis> chassis(typeName.isEmpty() ? new HChassis : new HChassis(typeName));
    parseProperty(*chassis, "deviceType", deviceType);
    QCOMPARE(chassis->getPlatform(), platform);
    QCOMPARE(chassis->isCardChassis(), cardChassis);
    QCOMPARE(chassis->isMainChassis(), main);
}

void TestChassis::designPropertiesAndPanelAttributes()
{
    HChassis chassis;
    parseProperty(chassis, "title", "LUM-530");
    parseProperty(chassis, "ipAddress", "127.0.0.4");
    parseProperty(chassis, "ipPort", "23");
    parseProperty(chassis, "monitorPort", "8001");
    parseProperty(chassis, "serialPortNumber", "10060");
    parseProperty(chassis, "isMainLUM", "true");
    parseProperty(chassis, "label", "Stage rack");
    QCOMPARE(chassis.title(), QString("LUM-530"));
    QCOMPARE(chassis.label(), QString("Stage rack"));
    QCOMPARE(chassis.ipAddress(), QString("127.0.0.4"));
    QCOMPARE(chassis.ipPort(), QString("23"));
    QCOMPARE(chassis.monitorPort(), QString("8001"));
    QCOMPARE(chassis.connectionPort(), QString("10060"));
    QCOMPARE(chassis.gwxRestApiRepository()->ipAddress(), QString("127.0.0.4"));
    // Lower-case "true" leaves the flag clear, while "True" below sets it; of these two spellings
    // only the latter counts.
    QVERIFY(!chassis.testFlags(HNode::MainDeviceFlag));
    parseProperty(chassis, "isMainLUM", "True");
    QVERIFY(chassis.testFlags(HNode::MainDeviceFlag));
    // The main-device bit is not the main flag that keeps a device.
    QVERIFY(!chassis.isMainChassis());

    HChassis panelMade;
    // Panel attributes use their own lower-case names. The camel-case "ipAddress" set after
    // "ipaddress" does not replace it, and "label" is no panel attribute, so the label stays
    // empty.
    panelMade.setAttribute("title", "TQ3700N");
    panelMade.setAttribute("ipaddress", "127.0.0.5");
    panelMade.setAttribute("ipport", "24");
    panelMade.setAttribute("monitorport", "8002");
    panelMade.setAttribute("serialport", "10061");
    panelMade.setAttribute("platform", "TQ");
    panelMade.setAttribute("ipAddress", "127.0.0.6");
    panelMade.setAttribute("label", "ignored");
    QCOMPARE(panelMade.title(), QString("TQ3700N"));
    QCOMPARE(panelMade.ipAddress(), QString("127.0.0.5"));
    QCOMPARE(panelMade.ipPort(), QString("24"));
    QCOMPARE(panelMade.monitorPort(), QString("8002"));
    QCOMPARE(panelMade.connectionPort(), QString("10061"));
    QCOMPARE(panelMade.getPlatform(), QString("TQ"));
    QVERIFY(panelMade.label().isEmpty());
}

void TestChassis::modelName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("model");

    // modelName drops the last '(' together with the character just before it. "LUM-3570 (RTC)"
    // loses " (RTC)", while "LUM-3570(RTC)" loses "0(RTC)". A bracket at the start leaves the
    // title whole.
    QTest::newRow("plain") << "LUM-530" << "LUM-530";
    QTest::newRow("RTC") << "LUM-3570 (RTC)" << "LUM-3570";
    QTest::newRow("blank in the model") << "LUM-55 II (RTC)" << "LUM-55 II";
    QTest::newRow("cut at the last bracket") << "VO-6190 (A) (RTC)" << "VO-6190 (A)";
    QTest::newRow("bracket first: whole") << "(RTC)" << "(RTC)";
    QTest::newRow("no blank before the bracket") << "LUM-3570(RTC)" << "LUM-357";
    QTest::newRow("empty") << "" << "";
}

void TestChassis::modelName()
{
    QFETCH(QString, title);
    QFETCH(QString, model);
    QCOMPARE(HChassis::modelName(title), model);
}

void TestChassis::modelCheck_data()
{
    QTest::addColumn<QString>("deviceType");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("kept");

    QTest::newRow("LUM-55 II") << "LUM-55 II" << "LUM-55 II" << true;
    QTest::newRow("RTC title") << "LUM-3570" << "LUM-3570 (RTC)" << true;
    // A device type naming only the family accepts any of its models, here "MVT-731".
    QTest::newRow("every LUM model") << "LUM" << "MVT-731" << true;
    QTest::newRow("card chassis") << "TSL472" << "TSL472" << true;
    QTest::newRow("TQ") << "TQ6150N" << "TQ6150N" << true;
    QTest::newRow("GW") << "GW-281D" << "GW-281D" << true;
    QTest::newRow("GWX") << "GWX3607D" << "GWX3607D" << true;
    QTest::newRow("unknown model") << "LUM-999" << "LUM-999" << false;
    // The lookup is exact: "LUM-55" is refused even though "LUM-55 II" is listed.
    QTest::newRow("only a prefix of a model") << "LUM-55" << "LUM-55" << false;
    QTest::newRow("model of another family") << "TQ3700N" << "LUM-530" << false;
    QTest::newRow("lower case") << "LUM-530" << "lum-530" << false;
    QTest::newRow("bracket first") << "LUM-530" << "(RTC)" << false;
    QTest::newRow("no platform") << "XYZ" << "LUM-530" << false;
}

void TestChassis::modelCheck()
{
    QFETCH(QString, deviceType);
    QFETCH(QString, title);
    QFETCH(bool, kept);

    std::unique_ptr<HChassis> chassis(device(title, deviceType));
    if (!kept) {
        // The expected warning must match character for character, including the model name
        // derived from the title, or the test reports it as unexpected.
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable("Failed to find the chassis title in resource file :data/Chassis.dict. This "
                                        "can happen when a new device has been added to ZPD but not SRA. Make sure "
                                        "the resurce file has the string "
                                        + HChassis::modelName(title)));
    }
    QCOMPARE(chassis->completeParse(), kept);
    // Completion keeps the device's own protocol.
    QVERIFY(chassis->protocol());
}

void TestChassis::loudspeakerArrayTransport()
{
    HChassis array("Zel");
    parseProperty(array, "title", "LDQ57V");
    parseProperty(array, "ipAddress", "127.0.0.7");
    // No dictionary lists the arrays: the model name alone keeps them.
    QVERIFY(array.completeParse());
    // For the array platform, setup makes a UDP transport on the array's fixed port and gives it
    // to the protocol too.
    array.setupInterface();
    QVERIFY(array.getInterface());
    QCOMPARE(array.getInterface()->typeName(), QString("UDPClient Interface"));
    QCOMPARE(array.connectionPort(), QString("49494"));
    QCOMPARE(array.protocol()->getInterface(), array.getInterface());
}

void TestChassis::lentTransportGoesBackUnlessOnline_data()
{
    QTest::addColumn<bool>("ownBefore");
    QTest::addColumn<bool>("onlineMeanwhile");
    QTest::addColumn<bool>("kept");
    QTest::newRow("given back offline") << false << false << false;
    QTest::newRow("went online meanwhile") << false << true << true;
    QTest::newRow("had its own before") << true << false << true;
}

// A transport lent to the dashboard before the device ever went online goes
// when it is given back; one the device went online with, or had before, stays.
void TestChassis::lentTransportGoesBackUnlessOnline()
{
    QFETCH(bool, ownBefore);
    QFETCH(bool, onlineMeanwhile);
    QFETCH(bool, kept);
    HChassis array("Zel");
    parseProperty(array, "title", "LDQ57V");
    parseProperty(array, "ipAddress", "127.0.0.7");
    QVERIFY(array.completeParse());
    if (ownBefore)
        array.setupInterface();
    // After lending, the device and its protocol share one transport. With ownBefore it is the one
    // already made.
    array.lendInterface();
    const QPointer<IInterface> pLent = array.getInterface();
    QVERIFY(pLent);
    QCOMPARE(array.protocol()->getInterface(), pLent.data());
    if (onlineMeanwhile)
        array.setOnline(true);

    array.returnInterface();
    // When the transport is freed, pLent.data() is null, so the next comparisons check that the
    // device and the protocol were both left without it.
    QCOMPARE(!pLent.isNull(), kept);
    QCOMPARE(array.getInterface(), pLent.data());
    QCOMPARE(array.protocol()->getInterface(), pLent.data());
    // A second return changes nothing: a kept transport stays and a freed one is not touched
    // again.
    array.returnInterface();
    QCOMPARE(!pLent.isNull(), kept);
}

void TestChassis::transportIsWiredBothWays()
{
    std::unique_ptr<HChassis> chassis(device("LUM-530", "LUM-530"));
    // An unparsable serial port number does not stop setup from making a TCP transport.
    parseProperty(*chassis, "serialPortNumber", "not a port");
    chassis->setupInterface();
    IInterface* transport = chassis->getInterface();
    QVERIFY(transport);
    QCOMPARE(transport->typeName(), QString("TcpClient Interface"));
    QCOMPARE(transport->chassis(), chassis.get());
    QCOMPARE(transport->protocol(), chassis->protocol());
    QCOMPARE(chassis->protocol()->getInterface(), transport);
    // Making the transport does not connect it.
    QVERIFY(!chassis->isConnected());
}

void TestChassis::proxyDecision_data()
{
    QTest::addColumn<QString>("mainTitle"); // empty: the design names no main device
    QTest::addColumn<QString>("pcProxy");   // the address the user saved; empty: none
    QTest::addColumn<bool>("pcProxyOnly");
    QTest::addColumn<QString>("proxyType");
    QTest::addColumn<QString>("proxyInfo");
    QTest::addColumn<QString>("transport");
    QTest::addColumn<QString>("monitoredAddress"); // empty: no PC proxy, no monitor

    // An RTC main device is used unless pcProxyOnly is set and a PC proxy address is saved. The
    // saved address is otherwise used only when there is no RTC. With neither, the transport is a
    // null interface.
    const QString rtcInfo = "Using RTC for GWX Proxy.\n127.0.0.2";
    QTest::newRow("no RTC, no PC proxy") << "" << "" << false << "none"
                                         << "There is no GWX Proxy configured for ZPD or RTC."
                                         << "Null Interface" << "";
    QTest::newRow("main device is no RTC, no PC proxy")
        << "LUM-530" << "" << true << "none" << "There is no GWX Proxy configured for ZPD or RTC." << "Null Interface"
        << "";
    QTest::newRow("RTC, no PC proxy") << "LUM-530 (RTC)" << "" << true << "rtc" << rtcInfo << "TcpClient Interface"
                                      << "";
    QTest::newRow("RTC and PC proxy, not PC only")
        << "LUM-530 (RTC)" << "127.0.0.3" << false << "rtc" << rtcInfo << "TcpClient Interface" << "";
    QTest::newRow("PC proxy, no RTC") << "" << "127.0.0.3" << false << "zpd" << "Using ZPD for GWX Proxy."
                                      << "TcpClient Interface" << "127.0.0.3";
    QTest::newRow("RTC and PC proxy, PC only") << "LUM-530 (RTC)" << "127.0.0.3" << true << "zpd"
                                               << "Using ZPD for GWX Proxy." << "TcpClient Interface"
                                               << "127.0.0.3";
}

void TestChassis::proxyDecision()
{
    QFETCH(QString, mainTitle);
    QFETCH(QString, pcProxy);
    QFETCH(bool, pcProxyOnly);
    QFETCH(QString, proxyType);
    QFETCH(QString, proxyInfo);
    QFETCH(QString, transport);
    QFETCH(QString, monitoredAddress);

    // Each proxyStore() call opens the store afresh; the value is written before the devices exist
    // so that setup sees it.
    proxyStore().setValue("isGwxIpSet", true);
    if (!pcProxy.isEmpty())
        proxyStore().setValue("gwxIp", pcProxy);

    HRoot root;
    HChassis* main = nullptr;
    if (!mainTitle.isEmpty()) {
        main = device(mainTitle, "LUM-530", "127.0.0.2");
        root.addChild(main);
    }
    HChassis* amplifier = device("GWX5307D", "GWX5307D", "127.0.0.8");
    root.addChild(amplifier);
    amplifier->setMainDevice(main);
    amplifier->setPcProxyOnly(pcProxyOnly);

    // ignoreMessage also fails the test if these warnings are not printed. The first comes with no
    // main device, the second with no proxy at all.
    if (!main)
        QTest::ignoreMessage(QtWarningMsg, "Failed to obtain RTC for GWX.");
    if (proxyType == "none")
        QTest::ignoreMessage(QtWarningMsg, "Warning: There is no Proxy configured for the GWX to communicate with.");
    amplifier->setupInterface();

    QVERIFY(amplifier->getInterface());
    QCOMPARE(amplifier->getInterface()->typeName(), transport);
    QCOMPARE(amplifier->getInterface()->chassis(), amplifier);
    QVariantMap expected = { { "isDesignHasGwx", true }, { "isGwxIpSet", true }, { "proxyType", proxyType },
                             { "proxyInfo", proxyInfo } };
    if (!pcProxy.isEmpty())
        expected.insert("gwxIp", pcProxy);
    // Comparing the whole map also shows that setup writes no key other than these.
    QCOMPARE(storeContents(), expected);
    // The monitor runs exactly when the PC proxy is used, and it remembers the address it last
    // read.
    QCOMPARE(amplifier->usesPcProxy(), !monitoredAddress.isEmpty());
    QCOMPARE(amplifier->isProxyMonitorActive(), !monitoredAddress.isEmpty());
    QCOMPARE(amplifier->lastPcProxyIp(), monitoredAddress);
}

void TestChassis::proxyResetForDesignsWithoutGwx_data()
{
    QTest::addColumn<QVariant>("storedHasGwx"); // invalid: never written
    QTest::addColumn<bool>("designHasGwx");
    QTest::addColumn<bool>("reset");

    // A processor's setup resets the saved choice when the design has no GWX device, unless the
    // store says the last design had one. A stored true keeps the user's address.
    QTest::newRow("never written, no GWX") << QVariant() << false << true;
    QTest::newRow("false, no GWX") << QVariant(false) << false << true;
    QTest::newRow("true, no GWX") << QVariant(true) << false << false;
    // The user's saved address survives a processor that goes online before
    // the amplifiers of its design.
    QTest::newRow("false, GWX in the design") << QVariant(false) << true << false;
}

void TestChassis::proxyResetForDesignsWithoutGwx()
{
    QFETCH(QVariant, storedHasGwx);
    QFETCH(bool, designHasGwx);
    QFETCH(bool, reset);

    proxyStore().setValue("isGwxIpSet", true);
    proxyStore().setValue("gwxIp", "127.0.0.3");
    proxyStore().setValue("proxyType", "zpd");
    proxyStore().setValue("proxyInfo", "Using ZPD for GWX Proxy.");
    if (storedHasGwx.isValid())
        proxyStore().setValue("isDesignHasGwx", storedHasGwx);
    const QVariantMap before = storeContents();

    HRoot root;
    HChassis* processor = device("LUM-530", "LUM-530");
    root.addChild(processor);
    if (designHasGwx)
        root.addChild(device("GWX5307D", "GWX5307D", "127.0.0.8"));
    processor->setupInterface();

    QVariantMap expected = before;
    if (reset) {
        expected.insert("isGwxIpSet", false);
        expected.insert("gwxIp", QString());
        expected.insert("proxyType", "rtc");
        expected.insert("proxyInfo", "This design does not use GWX.");
    }
    const QVariantMap after = storeContents();
    // Values are compared as text, which makes false and "false" equal whichever form the store
    // gives back.
    QCOMPARE(after.keys(), expected.keys());
    for (const QString& key : expected.keys())
        QCOMPARE(after.value(key).toString(), expected.value(key).toString());
}

// Each device of a design without GWX resets the proxy choice as it goes
// online: the store is written for the first, and not again, to disk, for
// each of the others (a new file takes the old one's place at each write).
void TestChassis::proxyResetIsWrittenOnceForADesign()
{
    proxyStore().setValue("proxyType", "zpd");
    HRoot root;
    QList<HChassis*> processors;
    for (const char* address : { "127.0.0.2", "127.0.0.3", "127.0.0.4" }) {
        processors.append(device("LUM-530", "LUM-530", address));
        root.addChild(processors.constLast());
    }
    // The first setup writes the reset. Its file's inode is then taken, so that writes by the next
    // two setups would show as a different inode.
    processors.at(0)->setupInterface();
    UProxySettings::waitForWrites();
    const auto written = storeFileIdentity();
    processors.at(1)->setupInterface();
    processors.at(2)->setupInterface();

    QCOMPARE(storeContents().value("proxyType").toString(), QStringLiteral("rtc"));
    QVERIFY(written != 0);
    // The same inode means the later setups, finding the reset already stored, replaced no file.
    QCOMPARE(storeFileIdentity(), written);
}

void TestChassis::goingOnlineWritesOnlyAChangedChoice_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<bool>("written");

    // rtcChoice is what this design decides, so storing it beforehand means the decision matches
    // what is stored.
    const QVariantMap rtcChoice = { { "isDesignHasGwx", true },
                                    { "proxyType", "rtc" },
                                    { "proxyInfo", "Using RTC for GWX Proxy.\n127.0.0.2" } };
    QVariantMap pcChoice = rtcChoice;
    pcChoice.insert("proxyType", "zpd");
    pcChoice.insert("proxyInfo", "Using ZPD for GWX Proxy.");
    QTest::newRow("nothing stored yet") << QVariantMap() << true;
    QTest::newRow("the choice of the last time") << rtcChoice << false;
    QTest::newRow("another choice stored") << pcChoice << true;
}

// A design with an amplifier behind its RTC goes online and offline, every
// device as the model takes it: the store is written only when the choice
// changed, and never on this thread.
void TestChassis::goingOnlineWritesOnlyAChangedChoice()
{
    QFETCH(QVariantMap, stored);
    QFETCH(bool, written);
    {
        // Scoped so that this QSettings object is destroyed, and its values synced, before the
        // file's inode is read.
        QSettings store = proxyStore();
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            store.setValue(it.key(), it.value());
    }
    const ino_t fileBefore = storeFileIdentity();
    const ProxyWriteLog writes;

    HRoot root;
    HChassis* rtc = device("LUM-530 (RTC)", "LUM-530", "127.0.0.2");
    HChassis* amplifier = device("GWX5307D", "GWX5307D", "127.0.0.8");
    HChassis* processor = device("LUM-530", "LUM-530", "127.0.0.3");
    for (HChassis* chassis : { rtc, amplifier, processor })
        root.addChild(chassis);
    amplifier->setMainDevice(rtc);
    // Every device goes online, then every device goes offline, in the same order; the amplifier's
    // setup makes the proxy decision.
    for (bool online : { true, false }) {
        for (HChassis* chassis : { rtc, amplifier, processor })
            chassis->setOnline(online);
    }
    UProxySettings::waitForWrites();

    QCOMPARE(writes.count() > 0, written);
    // The writes run on another thread, so none may be logged on the test thread.
    QVERIFY(!writes.anyOn(QThread::currentThread()));
    // A new inode appears exactly in the cases where a write is expected.
    QCOMPARE(storeFileIdentity() != fileBefore, written);
    const QVariantMap after = storeContents();
    QCOMPARE(after.value("proxyType").toString(), QStringLiteral("rtc"));
    QCOMPARE(after.value("proxyInfo").toString(), QStringLiteral("Using RTC for GWX Proxy.\n127.0.0.2"));
    QCOMPARE(after.value("isDesignHasGwx").toBool(), true);
}

void TestChassis::secondSetupWritesNothing()
{
    HRoot root;
    HChassis* main = device("LUM-530 (RTC)", "LUM-530", "127.0.0.2");
    root.addChild(main);
    HChassis* amplifier = device("GWX5307D", "GWX5307D", "127.0.0.8");
    root.addChild(amplifier);
    amplifier->setMainDevice(main);

    for (HChassis* chassis : { main, amplifier }) {
        chassis->setupInterface();
        IInterface* first = chassis->getInterface();
        // Clearing the store after the first setup shows that neither the second setup nor going
        // offline writes it again.
        proxyStore().clear();
        chassis->setupInterface();
        chassis->setOnline(false);
        QCOMPARE(chassis->getInterface(), first);
        QVERIFY(storeContents().isEmpty());
    }
}

void TestChassis::proxyMonitorFollowsTheSavedAddress()
{
    proxyStore().setValue("gwxIp", "127.0.0.3");
    std::unique_ptr<HChassis> amplifier(device("GWX5307D", "GWX5307D", "127.0.0.8"));
    QTest::ignoreMessage(QtWarningMsg, "Failed to obtain RTC for GWX.");
    amplifier->setupInterface();
    QVERIFY(amplifier->isProxyMonitorActive());
    QCOMPARE(amplifier->lastPcProxyIp(), QString("127.0.0.3"));

    // The address the user saves while the program runs is the one used.
    proxyStore().setValue("gwxIp", "127.0.0.9");
    // The monitor picks up the address on its timer, so the change appears after a delay; QTRY
    // retries the comparison for up to 3000 ms.
    QTRY_COMPARE_WITH_TIMEOUT(amplifier->lastPcProxyIp(), QString("127.0.0.9"), 3000);
    QVERIFY(amplifier->isProxyMonitorActive());
}

void TestChassis::proxyMonitorEndsWithoutPcProxy()
{
    std::unique_ptr<HChassis> amplifier(device("GWX5307D", "GWX5307D", "127.0.0.8"));
    // A timer tick with no saved PC proxy address, since init cleared the store, stops the monitor
    // and clears the remembered address.
    amplifier->onPcProxyIpMonitorTimeout();
    QVERIFY(!amplifier->isProxyMonitorActive());
    QVERIFY(amplifier->lastPcProxyIp().isEmpty());
}

void TestChassis::goingOnlineNeedsAUsedDevice_data()
{
    QTest::addColumn<QString>("use");
    QTest::addColumn<bool>("connects");

    QTest::newRow("no block used") << "none" << false;
    QTest::newRow("a block used") << "block" << true;
    // A room control selects the room under its room-combiner group.
    QTest::newRow("a room control used") << "room" << true;
}

void TestChassis::goingOnlineNeedsAUsedDevice()
{
    QFETCH(QString, use);
    QFETCH(bool, connects);

    std::unique_ptr<HChassis> chassis(device("LUM-530", "LUM-530"));
    // An unselected block on its own does not count as use.
    chassis->addChild(new HBlock);
    if (use == "block") {
        selectBlock(*chassis);
    } else if (use == "room") {
        auto* group = new HRCGroup;
        chassis->addChild(group);
        auto* room = new HRCRoom;
        group->addChild(room);
        room->setSelected(true);
    }
    QSignalSpy states(chassis.get(), &HChassis::onlineStateChanged);
    chassis->setOnline(true);
    // The transport is made either way, once.
    IInterface* transport = chassis->getInterface();
    QVERIFY(transport);
    chassis->setOnline(false);
    QCOMPARE(chassis->getInterface(), transport);
    // onlineStateChanged fires only for a used device: true on going online, then false on going
    // offline. An unused device gets a transport but no signals.
    QCOMPARE(states.size(), connects ? 2 : 0);
    if (connects) {
        QCOMPARE(states.at(0).at(0).toBool(), true);
        QCOMPARE(states.at(1).at(0).toBool(), false);
    }
}

void TestChassis::connectInterfaceConnectsOnce()
{
    std::unique_ptr<HChassis> chassis(device("LUM-530", "LUM-530"));
    StatusReceiver receiver;
    // Four calls are made, one of them before the transport exists. Together they must give a
    // single delivery of the state change.
    chassis->connectInterface(&receiver);
    chassis->setupInterface();
    for (int i = 0; i < 3; ++i)
        chassis->connectInterface(&receiver);
    chassis->getInterface()->emitStateChanged();
    QCOMPARE(receiver.calls, 1);

    // A receiver without the slot is left alone.
    QObject other;
    // A receiver without the slot, and a null receiver, are accepted with no effect.
    chassis->connectInterface(&other);
    chassis->connectInterface(nullptr);
}

void TestChassis::gwxServicesMadeAtReadTimeButSilent()
{
    std::unique_ptr<HChassis> amplifier(device("GWX5307D", "GWX5307D", "127.0.0.8"));
    QVERIFY(amplifier->completeParse());
    auto* gwx = qobject_cast<PGWXProtocol*>(amplifier->gwxProtocol());
    QVERIFY(gwx);
    QCOMPARE(gwx->typeName(), QString("GWXProtocol"));
    QCOMPARE(gwx->addressText(), QString("127.0.0.8"));
    QCOMPARE(gwx->webSocketClient(), amplifier->webSocketClient());
    QCOMPARE(amplifier->gwxModelRepository()->webSocketClient(), amplifier->webSocketClient());
    QCOMPARE(amplifier->gwxRestApiRepository()->ipAddress(), QString("127.0.0.8"));
    // Nothing reaches the amplifier before going online.
    QVERIFY(!amplifier->gwxRestApiRepository()->isPolling());
    QVERIFY(amplifier->webSocketClient()->url().isEmpty());
    QVERIFY(!amplifier->webSocketClient()->isConnected());

    // Completing the node again makes nothing twice.
    QVERIFY(amplifier->completeParse());
    // The protocol pointer is unchanged after the second completion.
    QCOMPARE(amplifier->gwxProtocol(), gwx);

    std::unique_ptr<HChassis> processor(device("LUM-530", "LUM-530"));
    QVERIFY(processor->completeParse());
    // A processor gets no GWX protocol at all.
    QVERIFY(!processor->gwxProtocol());
}

void TestChassis::gwxServicesRunOnlyWhileOnline()
{
    FakeWebSocketPeer meters;
    QVERIFY(meters.listen());
    FakeHttpPeer rest;
    QVERIFY(rest.listen());

    HRoot root;
    HChassis* rtc = device("LUM-530 (RTC)", "LUM-530", "127.0.0.2");
    root.addChild(rtc);
    // The web-socket peer's address becomes the device address, and REST is pointed at the second
    // peer, so both services reach local fakes.
    HChassis* amplifier = device("GWX5307D", "GWX5307D", meters.address());
    root.addChild(amplifier);
    amplifier->setMainDevice(rtc);
    QVERIFY(amplifier->completeParse());
    amplifier->gwxRestApiRepository()->setIpAddress(rest.address());
    selectBlock(*amplifier);

    QSignalSpy states(amplifier, &HChassis::onlineStateChanged);
    amplifier->setOnline(true);
    // Online, the amplifier's transport is set to drop GL commands.
    QVERIFY(amplifier->getInterface()->dropGLCommands());
    QVERIFY(amplifier->gwxRestApiRepository()->isPolling());
    // Two REST requests and one web-socket connection on the socket.io path show that both
    // services started.
    QVERIFY(rest.waitForRequests(2));
    QVERIFY(meters.waitForConnections(1));
    QCOMPARE(meters.requestPaths(), QStringList({ "/socket.io" }));
    QCOMPARE(states.size(), 1);

    amplifier->setOnline(false);
    QVERIFY(!amplifier->gwxRestApiRepository()->isPolling());
    QVERIFY(meters.waitForClosed(1));
    // Going offline stops polling and closes the socket with code 1000, the normal WebSocket
    // closure.
    QCOMPARE(meters.closeCodes(), QList<int>({ 1000 }));
    QVERIFY(!amplifier->webSocketClient()->isConnected());

    // Online again: the same client reconnects.
    amplifier->setOnline(true);
    QVERIFY(meters.waitForConnections(2));
    QVERIFY(rest.waitForRequests(4));
    amplifier->setOnline(false);
    QVERIFY(meters.waitForClosed(2));
    // Exactly four requests in total show that polling stopped after the second time offline.
    QCOMPARE(rest.requestCount(), 4);
}

void TestChassis::designReadAgainMovesTheWebSocket_data()
{
    QTest::addColumn<bool>("onlineBeforeMoving");

    QTest::newRow("never online before") << false;
    QTest::newRow("online at the old address before") << true;
}

// Reading the design again with the amplifier at a new address keeps the
// device node; going online must then reach the new address only.
void TestChassis::designReadAgainMovesTheWebSocket()
{
    QFETCH(bool, onlineBeforeMoving);
    FakeWebSocketPeer oldPlace;
    FakeWebSocketPeer newPlace;
    FakeHttpPeer rest;
    QVERIFY(oldPlace.listen());
    QVERIFY(newPlace.listen());
    QVERIFY(rest.listen());
    proxyStore().setValue("gwxIp", "127.0.0.3");

    HRoot root;
    // The first load is given false. The second, given true, must keep the same node object, as
    // the check after it shows.
    QVERIFY(root.loadDesignFile(gwxDesignAt(oldPlace.address()), false, nullptr));
    auto* amplifier = qobject_cast<HChassis*>(root.child(0));
    QVERIFY(amplifier && amplifier->isGwx());
    amplifier->gwxRestApiRepository()->setIpAddress(rest.address());
    if (onlineBeforeMoving) {
        amplifier->setOnline(true);
        QVERIFY(oldPlace.waitForOpenConnection(1));
        amplifier->setOnline(false);
        QVERIFY(oldPlace.waitForClosed(1));
    }

    QVERIFY(root.loadDesignFile(gwxDesignAt(newPlace.address()), true, nullptr));
    QCOMPARE(root.child(0), amplifier);
    QCOMPARE(amplifier->ipAddress(), newPlace.address());
    amplifier->gwxRestApiRepository()->setIpAddress(rest.address());
    amplifier->setOnline(true);

    QVERIFY(newPlace.waitForOpenConnection(1));
    QCOMPARE(newPlace.requestPaths(), QStringList({ "/socket.io" }));
    // The client's URL was rebuilt from the new address, not reused from the first load.
    QCOMPARE(amplifier->webSocketClient()->url(), IWebSocketClient::urlFor(newPlace.address()));
    // The old place saw its one connection of the first time online, if any,
    // and nothing since.
    QCOMPARE(oldPlace.connectionCount(), onlineBeforeMoving ? 1 : 0);
    amplifier->setOnline(false);
    QVERIFY(newPlace.waitForClosed(1));
}

void TestChassis::searchesAndCollections()
{
    HRoot root;
    HChassis* chassis = device("LUM-530", "LUM-530");
    chassis->setNodeID(3);
    chassis->setLabel("rack");
    root.addChild(chassis);
    auto* block = new HBlock;
    block->setNodeID(3);
    block->setLabel("gain");
    chassis->addChild(block);
    auto* nested = new HChassis;
    nested->setLabel("nested");
    chassis->addChild(nested);
    HChassis* array = new HChassis("Zel");
    array->setLabel("array");
    root.addChild(array);

    // A device answers category searches for itself only.
    QCOMPARE(root.findByCategory("Chassis"), chassis);
    QCOMPARE(root.findByCategory("Blocks"), nullptr);
    QCOMPARE(chassis->findByCategoryAndId("Chassis", 3), chassis);
    QCOMPARE(chassis->findByCategoryAndId("Blocks", 3), block);
    QCOMPARE(chassis->findByCategoryAndAttribute("Chassis", "label", "rack"), chassis);
    QCOMPARE(chassis->findByCategoryAndAttribute("Blocks", "label", "gain"), block);

    QList<HNode*> list;
    QVERIFY(root.collectByCategory("Chassis", &list));
    // Collection stops at devices: the chassis nested under a chassis is not listed. Below, only
    // the array counts as a main chassis.
    QCOMPARE(list, QList<HNode*>({ chassis, array }));
    QVERIFY(root.collectByType("Blocks", &list));
    QCOMPARE(list, QList<HNode*>({ block }));
    QVERIFY(root.collectMainChassis(&list));
    QCOMPARE(list, QList<HNode*>({ array }));
    // With a null list, collectMainChassis returns false.
    QVERIFY(!chassis->collectMainChassis(nullptr));
}

void TestChassis::counterpart_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("nodeID");
    QTest::addColumn<QString>("expected");

    QTest::newRow("same title") << "LUM-530" << 4 << "first";
    // A "(Main)" suffix on this side's title still matches. Of two equal candidates, the first is
    // returned.
    QTest::newRow("main title of the other") << "LUM-530 (Main)" << 4 << "first";
    QTest::newRow("other id") << "LUM-530" << 5 << "";
    QTest::newRow("other title") << "LUM-3570" << 4 << "";
}

void TestChassis::counterpart()
{
    QFETCH(QString, title);
    QFETCH(int, nodeID);
    QFETCH(QString, expected);

    HRoot other;
    for (const char* label : { "first", "second" }) {
        auto* candidate = new HChassis;
        candidate->setTitle("LUM-530");
        candidate->setNodeID(4);
        candidate->setLabel(label);
        other.addChild(candidate);
    }
    HChassis chassis;
    chassis.setTitle(title);
    chassis.setNodeID(nodeID);
    HNode* found = chassis.findCounterpart(&other);
    QCOMPARE(found ? found->label() : QString(), expected);
    QVERIFY(!chassis.findCounterpart(nullptr));
}

void TestChassis::deletingFreesEverythingOnce()
{
    DestructionLog log;
    auto* chassis = device("LUM-530", "LUM-530");
    selectBlock(*chassis);
    auto* router = new HBlock;
    parseProperty(*router, "title", "Standard Room Combiner");
    parseProperty(*router, "roomNumber", "1");
    parseProperty(*router, "rcGroupNumber", "1");
    // Its title and its room and group numbers make this block a room-combiner block. Once
    // childAdded announces it and the device goes online, the room record counts one room.
    chassis->addChild(router);
    chassis->childAdded(router);
    chassis->setOnline(true);
    QCOMPARE(chassis->roomCombineIndex()->roomCount(), 1);
    watchEverythingOwned(log, *chassis);

    delete chassis;
    // Some owned objects are freed with deleteLater, so deferred deletes are run before checking
    // that each was destroyed once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(log.allOnce());
    QCOMPARE(log.count("interface"), 1);
    QCOMPARE(log.count("child 1"), 1);
}

void TestChassis::deletingAnOnlineGwxDevice()
{
    FakeWebSocketPeer meters;
    QVERIFY(meters.listen());
    FakeHttpPeer rest;
    QVERIFY(rest.listen());

    proxyStore().setValue("gwxIp", "127.0.0.3");
    DestructionLog log;
    auto* amplifier = device("GWX5307D", "GWX5307D", meters.address());
    QVERIFY(amplifier->completeParse());
    amplifier->gwxRestApiRepository()->setIpAddress(rest.address());
    selectBlock(*amplifier);
    QTest::ignoreMessage(QtWarningMsg, "Failed to obtain RTC for GWX.");
    amplifier->setOnline(true);
    QVERIFY(meters.waitForConnections(1));
    QVERIFY(rest.waitForRequests(2));
    QVERIFY(amplifier->isProxyMonitorActive());
    watchEverythingOwned(log, *amplifier);
    // While the device lives, its GWX protocol has not been destroyed.
    QCOMPARE(log.count("gwx protocol"), 0);

    delete amplifier;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(log.allOnce());
    QCOMPARE(log.count("gwx protocol"), 1);
    // The amplifier sees its connection end.
    QVERIFY(meters.waitForClosed(1));
}

void TestChassis::deletingInsideTheEventLoop()
{
    DestructionLog log;
    auto* amplifier = device("GWX5307D", "GWX5307D", "127.0.0.8");
    QVERIFY(amplifier->completeParse());
    watchEverythingOwned(log, *amplifier);

    // While an event loop runs, the amplifier protocol may be waiting in a
    // nested one: it goes once control is back in the loop.
    QEventLoop loop;
    bool protocolAliveAfterDelete = false;
    // Deleting inside the running loop leaves the protocol alive at first. It is destroyed once
    // control returns to the loop, or when the posted deletes run afterwards.
    QTimer::singleShot(0, &loop, [&] {
        delete amplifier;
        protocolAliveAfterDelete = log.count("gwx protocol") == 0;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
    });
    loop.exec();
    QVERIFY(protocolAliveAfterDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(log.allOnce());
}

SRA_TEST_MAIN(TestChassis)
#include "tst_chassis.moc"
