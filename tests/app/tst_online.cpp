#include "CCanvas.h"
#include "CComposite.h"
#include "DeviceStatusInterfaceObject.h"
#include "FakeProcessor.h"
#include "HChassis.h"
#include "HRoot.h"
#include "IInterface.h"
#include "MModel.h"
#include "MQmlInterface.h"
#include "PProtocol.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "TwoProcessorPanel.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using sra::test::FakeProcessor;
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

// The model as the main window has it, a bridge for the screens' properties
// and a canvas with its skin, with the two-processor panel open; a design
// read before the panel stays.
struct OnlineModel
{
    OnlineModel()
    {
        canvas.setSkin(QStringLiteral("Dark"));
        model.setCanvas(&canvas);
        bridge.setModel(&model);
        model.initModel();
    }
    ~OnlineModel() { model.setOnline(false); }

    bool openPanel(const TwoProcessorPanel& processors)
    {
        const QString path = folder.filePath(QStringLiteral("two-processors.cpf"));
        if (!sra::test::writeFile(path, processors.text()))
            return false;
        model.openPanelFile(path);
        return model.showSceneAt(0);
    }

    QString indicator() const { return bridge.property("connectInd").toString(); }
    HChassis* device(const QString& label) const { return sra::test::findDevice(model, label); }

    QTemporaryDir folder;
    CCanvas canvas;
    MQmlInterface bridge;
    MModel model;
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
    void addressText_data();
    void addressText();
    void dashboardListHoldsOnlyArraysAndAmplifiers();
};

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
