/*
 * Unit tests for the transport parts: the factory that picks a transport from a device-type
 * string, IComposite with its list of IInterface members, octet access in IIPAddress, and the
 * IInterface filter that drops some requests. SpyInterface records every call it receives as
 * "name:call" in a QStringList shared by the test. Its open and close return whatever result it
 * was built with. Comparing that log with an expected list shows which members a composite
 * reached, in what order, and whether one failure stopped the rest. Members are either test-owned
 * stack objects or heap objects that the composite or the test deletes. Those deletions show how
 * the composite treats ownership and members destroyed from outside.
 */
#include "IComposite.h"
#include "IIPAddress.h"
#include "IInterfaceFactory.h"
#include "ITcpClient.h"
#include "IUDPClient.h"
#include "TestEnvironment.h"

#include <QSignalSpy>

#include <memory>

namespace {

// A transport that writes each call into a shared log and answers open and
// close as it is told.
class SpyInterface : public IInterface
{
public:
    // pLog is not owned and must outlive the spy. openResult and closeResult are what open and
    // close return, so a test can make any member fail.
    SpyInterface(const QString& name, QStringList* pLog, bool openResult = true, bool closeResult = true)
        : m_name(name)
        , m_pLog(pLog)
        , m_openResult(openResult)
        , m_closeResult(closeResult)
    {
    }

    // Sets the connection flag inherited from IInterface. The composite's connectedCount and
    // emitStateChanged read this flag.
    void setConnected(bool connected) { m_isConnected = connected; }

    bool open() override
    {
        note("open");
        return m_openResult;
    }
    bool close() override
    {
        note("close");
        return m_closeResult;
    }
    void ensureOpen() override { note("ensureOpen"); }
    void ensureClosed() override { note("ensureClosed"); }
    void resetSubscriptionState() override { note("resetSubscriptionState"); }
    // dump is const and so cannot call the non-const note. It appends to the log directly, in the
    // same "name:call" form.
    void dump() const override { m_pLog->append(m_name + ":dump"); }

private:
    void note(const QString& call) { m_pLog->append(m_name + ":" + call); }

    QString m_name;
    QStringList* m_pLog;
    bool m_openResult;
    bool m_closeResult;
};

} // namespace

class TestTransports : public QObject
{
    Q_OBJECT

private slots:
    void factoryChoosesTransportByDeviceType_data();
    void factoryChoosesTransportByDeviceType();

    void compositeOpensAndClosesEveryMember_data();
    void compositeOpensAndClosesEveryMember();
    void compositeFansOutToMembersInOrder_data();
    void compositeFansOutToMembersInOrder();
    void compositeAnnouncesEachMembersState();
    void compositeAddIgnoresNullAndDuplicates();
    void compositeCountsConnectedMembers();
    void compositeClearKeepsMembersAlive();
    void compositeClearWithDeleteClosesThenDeletes();
    void compositeForgetsMemberDestroyedElsewhere();

    void addressOctets_data();
    void addressOctets();
    void addressSetOctet_data();
    void addressSetOctet();

    void meterRequestsDroppedOnlyWhenAsked_data();
    void meterRequestsDroppedOnlyWhenAsked();
};

void TestTransports::factoryChoosesTransportByDeviceType_data()
{
    QTest::addColumn<QString>("deviceType");
    QTest::addColumn<bool>("udp");

    // Only the exact string "LDQ57V" gives a UDP client. A change of case, a suffix, another type
    // or an empty string all give a TCP client.
    QTest::newRow("loudspeaker array") << "LDQ57V" << true;
    QTest::newRow("array, other case") << "ldq57v" << false;
    QTest::newRow("array name with suffix") << "LDQ57V-2" << false;
    QTest::newRow("networked amplifier") << "GWX" << false;
    QTest::newRow("processor") << "LUM-530" << false;
    QTest::newRow("empty") << "" << false;
}

void TestTransports::factoryChoosesTransportByDeviceType()
{
    QFETCH(QString, deviceType);
    QFETCH(bool, udp);

    // The factory returns a new transport. unique_ptr deletes it when the row ends.
    const std::unique_ptr<IInterface> pTransport(IInterfaceFactory().create(deviceType));
    QVERIFY(pTransport);
    // Exactly one of the two casts must succeed, so every device type maps to one kind of
    // transport.
    QCOMPARE(qobject_cast<IUDPClient*>(pTransport.get()) != nullptr, udp);
    QCOMPARE(qobject_cast<ITcpClient*>(pTransport.get()) != nullptr, !udp);
}

void TestTransports::compositeOpensAndClosesEveryMember_data()
{
    QTest::addColumn<bool>("opening");
    QTest::addColumn<QList<bool>>("results");
    QTest::addColumn<bool>("expected");

    // Each case is added twice, once for open and once for close, with names such as "open: first
    // fails".
    for (const bool opening : { true, false }) {
        const char* verb = opening ? "open" : "close";
        // With no members there is nothing to fail, so the composite reports success.
        QTest::addRow("%s: empty set", verb) << opening << QList<bool>() << true;
        QTest::addRow("%s: all succeed", verb) << opening << QList<bool>{ true, true, true } << true;
        // A failing member does not stop the loop. The log still lists every member, and the
        // overall result is false.
        QTest::addRow("%s: first fails", verb) << opening << QList<bool>{ false, true, true } << false;
        QTest::addRow("%s: middle fails", verb) << opening << QList<bool>{ true, false, true } << false;
        QTest::addRow("%s: all fail", verb) << opening << QList<bool>{ false, false } << false;
    }
}

void TestTransports::compositeOpensAndClosesEveryMember()
{
    QFETCH(bool, opening);
    QFETCH(QList<bool>, results);
    QFETCH(bool, expected);

    QStringList log;
    std::vector<std::unique_ptr<SpyInterface>> members;
    IComposite composite;
    QStringList expectedLog;
    for (int i = 0; i < results.size(); ++i) {
        const QString name = QString::number(i);
        // Each spy returns the same result for open and close, so one results list serves both
        // kinds of row.
        members.push_back(std::make_unique<SpyInterface>(name, &log, results[i], results[i]));
        composite.add(members.back().get());
        expectedLog << name + (opening ? ":open" : ":close");
    }

    // The composite's result is the AND of all its members' results. For { true, false, true }
    // that is false.
    QCOMPARE(opening ? composite.open() : composite.close(), expected);
    QCOMPARE(log, expectedLog);
}

void TestTransports::compositeFansOutToMembersInOrder_data()
{
    QTest::addColumn<QString>("call");

    QTest::newRow("ensureOpen") << "ensureOpen";
    QTest::newRow("ensureClosed") << "ensureClosed";
    QTest::newRow("resetSubscriptionState") << "resetSubscriptionState";
    QTest::newRow("dump") << "dump";
}

void TestTransports::compositeFansOutToMembersInOrder()
{
    QFETCH(QString, call);

    QStringList log;
    SpyInterface first("first", &log);
    SpyInterface second("second", &log);
    IComposite composite;
    composite.add(&first);
    composite.add(&second);

    // The row name picks which fan-out call is made. Any name other than the first three falls
    // through to dump.
    if (call == "ensureOpen")
        composite.ensureOpen();
    else if (call == "ensureClosed")
        composite.ensureClosed();
    else if (call == "resetSubscriptionState")
        composite.resetSubscriptionState();
    else
        composite.dump();

    // Members are reached in the order they were added, first before second.
    QCOMPARE(log, QStringList({ "first:" + call, "second:" + call }));
}

void TestTransports::compositeAnnouncesEachMembersState()
{
    QStringList log;
    SpyInterface up("up", &log);
    SpyInterface down("down", &log);
    // Only "up" is connected. emitStateChanged makes each member emit its own
    // interfaceStateChanged with its own flag, so the spies sit on the members, not on the
    // composite.
    up.setConnected(true);
    IComposite composite;
    composite.add(&up);
    composite.add(&down);
    QSignalSpy upSpy(&up, &IInterface::interfaceStateChanged);
    QSignalSpy downSpy(&down, &IInterface::interfaceStateChanged);

    composite.emitStateChanged();

    QCOMPARE(upSpy.size(), 1);
    QCOMPARE(upSpy.first().first().toBool(), true);
    QCOMPARE(downSpy.size(), 1);
    QCOMPARE(downSpy.first().first().toBool(), false);
}

void TestTransports::compositeAddIgnoresNullAndDuplicates()
{
    QStringList log;
    SpyInterface member("member", &log);
    IComposite composite;

    // A null pointer is ignored and does not count as a member.
    composite.add(nullptr);
    QCOMPARE(composite.count(), 0);
    composite.add(&member);
    // Adding the same member a second time leaves the count at 1.
    composite.add(&member);
    QCOMPARE(composite.count(), 1);

    composite.open();
    // A member added twice is still opened only once.
    QCOMPARE(log, QStringList({ "member:open" }));
}

void TestTransports::compositeCountsConnectedMembers()
{
    QStringList log;
    SpyInterface a("a", &log), b("b", &log), c("c", &log);
    IComposite composite;
    for (SpyInterface* pMember : { &a, &b, &c })
        composite.add(pMember);
    QCOMPARE(composite.connectedCount(), 0);

    // The flags are set after the members were added, so connectedCount reads the members' current
    // state rather than a copy taken at add.
    a.setConnected(true);
    c.setConnected(true);
    QCOMPARE(composite.connectedCount(), 2);
    QCOMPARE(composite.count(), 3);
}

void TestTransports::compositeClearKeepsMembersAlive()
{
    QStringList log;
    auto* pMember = new SpyInterface("member", &log);
    QSignalSpy destroyed(pMember, &QObject::destroyed);
    IComposite composite;
    composite.add(pMember);

    // clear(false) only empties the list. It neither closes nor deletes, so the test must delete
    // the member itself.
    composite.clear(false);

    QCOMPARE(composite.count(), 0);
    QVERIFY(log.isEmpty()); // not closed
    QCOMPARE(destroyed.size(), 0);
    delete pMember;
}

void TestTransports::compositeClearWithDeleteClosesThenDeletes()
{
    QStringList log;
    IComposite composite;
    for (const QString name : { "a", "b" }) {
        auto* pMember = new SpyInterface(name, &log);
        // log is captured by reference and name by value, since the loop variable is gone by the
        // time destroyed fires during clear.
        connect(pMember, &QObject::destroyed, this, [&log, name] { log << name + ":destroyed"; });
        composite.add(pMember);
    }

    composite.clear(true);

    // Each member is closed and then destroyed before the next one is touched. "b:close" therefore
    // follows "a:destroyed".
    QCOMPARE(log, QStringList({ "a:close", "a:destroyed", "b:close", "b:destroyed" }));
    QCOMPARE(composite.count(), 0);
}

void TestTransports::compositeForgetsMemberDestroyedElsewhere()
{
    QStringList log;
    auto* pKept = new SpyInterface("kept", &log);
    auto* pGone = new SpyInterface("gone", &log);
    pGone->setConnected(true);
    IComposite composite;
    composite.add(pGone);
    composite.add(pKept);

    // Deleted behind the composite's back. The composite drops it from its list, so neither the
    // count nor connectedCount includes it any more.
    delete pGone;

    QCOMPARE(composite.count(), 1);
    QCOMPARE(composite.connectedCount(), 0);
    QVERIFY(composite.open());
    QSignalSpy keptDestroyed(pKept, &QObject::destroyed);
    // clear(true) deletes "kept" exactly once and leaves the object already deleted alone. The log
    // shows only "kept" being opened and closed.
    composite.clear(true); // deletes only what is still there
    QCOMPARE(keptDestroyed.size(), 1);
    QCOMPARE(log, QStringList({ "kept:open", "kept:close" }));
}

void TestTransports::addressOctets_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("octet");

    QTest::newRow("192.168.0.1 #0") << "192.168.0.1" << 0 << 192;
    QTest::newRow("192.168.0.1 #1") << "192.168.0.1" << 1 << 168;
    QTest::newRow("192.168.0.1 #2") << "192.168.0.1" << 2 << 0;
    QTest::newRow("192.168.0.1 #3") << "192.168.0.1" << 3 << 1;
    QTest::newRow("255.254.253.252 #3") << "255.254.253.252" << 3 << 252;
    // Any index outside 0 to 3 returns -1, whether it is just above, just below or far below that
    // range.
    QTest::newRow("index 4") << "192.168.0.1" << 4 << -1;
    QTest::newRow("index -1") << "192.168.0.1" << -1 << -1;
    QTest::newRow("index far below") << "192.168.0.1" << -40 << -1;
    // The address built from an empty string and the IPv6 address both return 0 for an index in
    // range, not -1.
    QTest::newRow("null address") << "" << 0 << 0;
    QTest::newRow("IPv6 address") << "fe80::1" << 3 << 0;
}

void TestTransports::addressOctets()
{
    QFETCH(QString, address);
    QFETCH(int, index);
    QFETCH(int, octet);

    IIPAddress ip;
    ip.setAddress(QHostAddress(address));
    QCOMPARE(ip.octet(index), octet);
}

void TestTransports::addressSetOctet_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("first") << "192.168.0.1" << 0 << 10 << "10.168.0.1";
    QTest::newRow("second") << "192.168.0.1" << 1 << 0 << "192.0.0.1";
    QTest::newRow("last") << "192.168.0.1" << 3 << 255 << "192.168.0.255";
    // An index outside 0 to 3 leaves the address exactly as it was.
    QTest::newRow("index 4 changes nothing") << "192.168.0.1" << 4 << 7 << "192.168.0.1";
    QTest::newRow("index -1 changes nothing") << "192.168.0.1" << -1 << 7 << "192.168.0.1";
    QTest::newRow("from a null address") << "" << 0 << 10 << "10.0.0.0";
}

void TestTransports::addressSetOctet()
{
    QFETCH(QString, address);
    QFETCH(int, index);
    QFETCH(int, value);
    QFETCH(QString, expected);

    IIPAddress ip;
    ip.setAddress(QHostAddress(address));
    // The value is narrowed to quint8. Every value in the table lies between 0 and 255, so nothing
    // is cut off.
    ip.setOctet(index, static_cast<quint8>(value));
    QCOMPARE(ip.address(), QHostAddress(expected));

    // The copy must carry the changed address, not the one first set.
    const IIPAddress copy(ip);
    QCOMPARE(copy.address(), QHostAddress(expected));
}

void TestTransports::meterRequestsDroppedOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("dropFlag");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("dropped");

    // A payload is dropped only when the flag is set and it starts with upper-case "GL" followed
    // by a blank. A longer word such as "GLOBAL" or "GLX", "GL" later in the text, lower case and
    // an empty payload all pass.
    QTest::newRow("meter request") << true << QByteArray("GL 1F\r") << true;
    QTest::newRow("meter request, flag clear") << false << QByteArray("GL 1F\r") << false;
    QTest::newRow("object named GLOBAL") << true << QByteArray("SA \"GLOBAL Gain\">1=-3\r") << false;
    QTest::newRow("GL inside a get") << true << QByteArray("GA\"Level GL\">1\r") << false;
    QTest::newRow("GL without blank") << true << QByteArray("GLX 1\r") << false;
    QTest::newRow("lower case") << true << QByteArray("gl 1f\r") << false;
    QTest::newRow("empty") << true << QByteArray() << false;
}

void TestTransports::meterRequestsDroppedOnlyWhenAsked()
{
    QFETCH(bool, dropFlag);
    QFETCH(QByteArray, payload);
    QFETCH(bool, dropped);

    // The filter belongs to the base IInterface, so a plain base object is enough here.
    IInterface transport;
    transport.setDropGLCommands(dropFlag);
    QCOMPARE(transport.isDroppedCommand(payload), dropped);
}

SRA_TEST_MAIN(TestTransports)
#include "tst_transports.moc"
