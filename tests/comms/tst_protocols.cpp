/*
 * Exercises the protocol layer without any network. The rows check that the factory maps each
 * device type string to a protocol class and its typeName, or to no protocol. A bare PProtocol is
 * checked to report connection and address through a stub transport that the test owns and
 * deletes. restartPolling is checked to emit parameterWriteStarting with or without a model, and
 * RoutingInfo to read a deleted target as null. Each test builds its own objects, so no test
 * depends on the order of the others.
 */
#include "../document/FakeModel.h"
#include "IInterface.h"
#include "PFileProtocol.h"
#include "PLDQ57VProtocol.h"
#include "PProtocolFactory.h"
#include "PZPDProtocol.h"
#include "RoutingInfo.h"
#include "TestEnvironment.h"

#include <QSignalSpy>

#include <memory>

namespace {

// A transport whose address and connection the test sets.
class StubInterface : public IInterface
{
public:
    // Writes the IInterface member directly, so the test alone decides when the transport counts
    // as connected.
    void setConnected(bool connected) { m_isConnected = connected; }
    QString addressText() const override { return QStringLiteral("10.0.0.7"); }
};

} // namespace

class TestProtocols : public QObject
{
    Q_OBJECT

private slots:
    void factoryChoosesProtocolByDeviceType_data();
    void factoryChoosesProtocolByDeviceType();
    void connectedOnlyThroughConnectedTransport();
    void addressComesFromTransportElseFromProtocol();
    void restartPollingTellsEachWrite();
    void routingTargetThatIsGoneReadsAsNull();
};

void TestProtocols::factoryChoosesProtocolByDeviceType_data()
{
    QTest::addColumn<QString>("deviceType");
    QTest::addColumn<QString>("typeName"); // empty: no protocol

    QTest::newRow("Sonmara") << "Sonmara" << "ZPD";
    QTest::newRow("LUM-530") << "LUM-530" << "ZPD";
    QTest::newRow("TQ3700N") << "TQ3700N" << "ZPD";
    QTest::newRow("GW family") << "GW4" << "ZPD";
    QTest::newRow("GWX5307D") << "GWX5307D" << "ZPD";
    QTest::newRow("LDQ57V") << "LDQ57V" << "LDQ57V";
    QTest::newRow("LDQ57V with suffix") << "LDQ57V-16" << "LDQ57V";
    QTest::newRow("File") << "File" << "File";
    // Matching is case-sensitive, is anchored at the start and allows no blank before it ("file",
    // "lum", "XLUM", " TQ" give none). A suffix after a known name is accepted ("GW4",
    // "LDQ57V-16").
    QTest::newRow("file") << "file" << "";
    QTest::newRow("Files") << "Files" << "";
    QTest::newRow("lum") << "lum" << "";
    QTest::newRow("family name not at start") << "XLUM" << "";
    QTest::newRow("leading blank") << " TQ" << "";
    QTest::newRow("empty") << "" << "";
}

void TestProtocols::factoryChoosesProtocolByDeviceType()
{
    QFETCH(QString, deviceType);
    QFETCH(QString, typeName);

    // Taken into a unique_ptr so that the protocol is deleted on every path, the early return
    // included.
    const std::unique_ptr<PProtocol> pProtocol(PProtocolFactory().create(deviceType));
    if (typeName.isEmpty()) {
        QVERIFY(!pProtocol);
        return;
    }
    QVERIFY(pProtocol);
    QCOMPARE(pProtocol->typeName(), typeName);
    // The typeName alone could be right on the wrong class, so the concrete class is checked too.
    if (typeName == "ZPD")
        QVERIFY(qobject_cast<PZPDProtocol*>(pProtocol.get()));
    else if (typeName == "LDQ57V")
        QVERIFY(qobject_cast<PLDQ57VProtocol*>(pProtocol.get()));
    else
        QVERIFY(qobject_cast<PFileProtocol*>(pProtocol.get()));
}

void TestProtocols::connectedOnlyThroughConnectedTransport()
{
    PProtocol protocol;
    QVERIFY(!protocol.isConnected());

    // Made on the heap so it can be deleted while the protocol still holds it.
    auto* pTransport = new StubInterface;
    protocol.setInterface(pTransport);
    QVERIFY(!protocol.isConnected());
    pTransport->setConnected(true);
    QVERIFY(protocol.isConnected());

    // The device node owns the transport; once it is gone the protocol
    // must neither use it nor call itself connected.
    delete pTransport;
    QVERIFY(!protocol.isConnected());
    QVERIFY(!protocol.getInterface());
}

void TestProtocols::addressComesFromTransportElseFromProtocol()
{
    PProtocol protocol;
    QCOMPARE(protocol.addressText(), QString());
    protocol.setAddressText("10.0.0.9");
    QCOMPARE(protocol.addressText(), QString("10.0.0.9"));

    StubInterface transport;
    protocol.setInterface(&transport);
    // Once an interface is set, its address is returned instead of the one set on the protocol.
    QCOMPARE(protocol.addressText(), QString("10.0.0.7"));
}

// A write is told by the protocol's own signal, model or not: whoever polls
// the device follows it; the protocol reaches up into nothing.
void TestProtocols::restartPollingTellsEachWrite()
{
    PProtocol protocol;
    QSignalSpy writes(&protocol, &PProtocol::parameterWriteStarting);
    // No model is set yet, and the signal still fires once for this call.
    protocol.restartPolling();
    QCOMPARE(writes.size(), 1);

    FakeModel model;
    protocol.setModel(&model);
    protocol.restartPolling();
    QCOMPARE(writes.size(), 2);
}

void TestProtocols::routingTargetThatIsGoneReadsAsNull()
{
    auto* pTarget = new QObject;
    RoutingInfo record(0, pTarget, QStringLiteral("GA\"Level 1\">3"));
    // Has no target from the start: it reads as null but is not gone, which only a target deleted
    // later is.
    RoutingInfo probe(999, nullptr, QStringLiteral("SUB"));
    QCOMPARE(record.target<QObject>(), pTarget);
    QVERIFY(!record.isTargetGone());

    delete pTarget;

    QVERIFY(!record.target<QObject>());
    QVERIFY(record.isTargetGone());
    QVERIFY(!probe.target<QObject>());
    QVERIFY(!probe.isTargetGone());
}

SRA_TEST_MAIN(TestProtocols)
#include "tst_protocols.moc"
