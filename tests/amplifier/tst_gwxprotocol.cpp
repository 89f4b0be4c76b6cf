/*
 * Tests PGWXProtocol against two local fakes: a FakeWebSocketPeer, reached through an
 * IWebSocketClient that each test opens itself, and a FakeHttpPeer, reached through the protocol's
 * own REST client. Each test gets fresh listening peers from init, which cleanup deletes after the
 * test's local objects are gone. Frames are sent by the socket peer through the client, and
 * afterwards the protocol's readings state is read back: the pending flag, the meters and slows
 * flags, and the last objects. Other tests check that building the protocol sends nothing, that a
 * transport or model handed to it is not kept, and what happens when the protocol is destroyed
 * before its websocket client or while a REST reply is outstanding.
 */
#include "../document/FakeModel.h"
#include "FakeHttpPeer.h"
#include "FakeWebSocketPeer.h"
#include "IInterface.h"
#include "IRestAPIClient.h"
#include "IWebSocketClient.h"
#include "PGWXProtocol.h"
#include "Sentinels.h"
#include "TestEnvironment.h"

#include <QJsonObject>
#include <QSignalSpy>

using sra::test::FakeHttpPeer;
using sra::test::FakeWebSocketPeer;
using sra::test::restRoundTrip;

class TestGwxProtocol : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void constructionSendsNothing();
    void reachesTheDeviceWithoutATransport();
    void frameHandling_data();
    void frameHandling();
    void disconnectionForgetsTheReadings();
    void protocolGoneBeforeItsClient();
    void restClientGoesWithTheProtocol();

private:
    // Returns whatever framesTaken reports for these frames sent from this test's socket peer to
    // the client. The frame tests check the protocol's state only after it has returned true.
    bool push(IWebSocketClient& client, const QStringList& frames)
    {
        return sra::test::framesTaken(*m_pSocketPeer, client, frames);
    }

    // Created in init and deleted in cleanup, so no test sees another test's connections or
    // request counts.
    FakeWebSocketPeer* m_pSocketPeer = nullptr;
    FakeHttpPeer* m_pHttpPeer = nullptr;
};

void TestGwxProtocol::init()
{
    m_pSocketPeer = new FakeWebSocketPeer;
    m_pHttpPeer = new FakeHttpPeer;
    // A failed listen ends the test in init, before any test body uses the peer's address.
    QVERIFY(m_pSocketPeer->listen());
    QVERIFY(m_pHttpPeer->listen());
}

void TestGwxProtocol::cleanup()
{
    delete m_pSocketPeer;
    delete m_pHttpPeer;
    m_pSocketPeer = nullptr;
    m_pHttpPeer = nullptr;
}

void TestGwxProtocol::constructionSendsNothing()
{
    IWebSocketClient client;
    PGWXProtocol protocol;
    protocol.setAddressText(m_pHttpPeer->address());
    protocol.setWebSocketClient(&client);
    // The REST client exists from construction on; nothing sets it. The round trip below depends
    // on that.
    QVERIFY(protocol.restClient());
    QCOMPARE(protocol.webSocketClient(), &client);
    // Before any frame has arrived, readings count as pending. disconnectionForgetsTheReadings
    // shows that this flag turns false once readings have come.
    QVERIFY(protocol.readingsPending());
    QVERIFY(!client.isConnected());
    // A request of the test's own through the protocol's client comes
    // alone, and by then nothing reached the socket either.
    QVERIFY(restRoundTrip(m_pHttpPeer->address(), protocol.restClient()));
    // With one connection and one request, the only traffic to the HTTP peer is the test's own
    // round trip.
    QCOMPARE(m_pHttpPeer->connectionCount(), 1);
    QCOMPARE(m_pHttpPeer->requestCount(), 1);
    QCOMPARE(m_pSocketPeer->connectionCount(), 0);
}

void TestGwxProtocol::reachesTheDeviceWithoutATransport()
{
    PGWXProtocol protocol;
    QCOMPARE(protocol.typeName(), QStringLiteral("GWXProtocol"));
    protocol.setAddressText(QStringLiteral("192.168.0.1"));

    IInterface transport;
    FakeModel model;
    // The transport and model are accepted here, but both getters return null afterwards, so the
    // protocol keeps neither.
    protocol.setInterface(&transport);
    protocol.setModel(&model);
    QVERIFY(!protocol.getInterface());
    QVERIFY(!protocol.getModel());
    // The address comes from the protocol itself, not from a transport.
    QCOMPARE(protocol.addressText(), QStringLiteral("192.168.0.1"));
    // No websocket client was set, so the protocol does not count as connected.
    QVERIFY(!protocol.isConnected());
}

void TestGwxProtocol::frameHandling_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<QJsonObject>("meters");
    QTest::addColumn<QJsonObject>("slows");

    const QJsonObject meters{{"source_selection", QJsonArray{QJsonObject{{"meter_peak_0", 0.1}}}}};
    const QJsonObject slows{{"ext_state", QJsonObject{{"standby", 0}}}};
    const QJsonObject none;
    // The compact JSON text of meters and slows is spliced into the event template. The expected
    // objects therefore equal exactly what was sent.
    const QString metersText = QString::fromUtf8(QJsonDocument(meters).toJson(QJsonDocument::Compact));
    const QString slowsText = QString::fromUtf8(QJsonDocument(slows).toJson(QJsonDocument::Compact));
    // This is a socket.io event packet: "42" followed by an array of the event name and a data
    // object. %1 becomes the value of payload.readings.
    const QString event = QStringLiteral("42[\"readings\",{\"payload\":{\"readings\":%1}}]");

    QTest::newRow("meters") << event.arg("{\"meters\":" + metersText + "}") << QString()
                            << false << meters << none;
    QTest::newRow("slows") << event.arg("{\"slows\":" + slowsText + "}") << QString()
                           << false << none << slows;
    // When readings carries both meters and slows, only the meters are taken. slowsReceived stays
    // false and lastSlows stays empty.
    QTest::newRow("both: meters only")
        << event.arg("{\"meters\":" + metersText + ",\"slows\":" + slowsText + "}") << QString()
        << false << meters << none;
    // An empty readings object clears pending even though neither meters nor slows are marked as
    // received.
    QTest::newRow("readings of neither") << event.arg("{}") << QString() << false << none << none;
    QTest::newRow("empty frame") << QString() << QString() << true << none << none;
    // Control frames are the client's: none reaches the protocol.
    QTest::newRow("engine.io ping") << "2" << QString() << true << none << none;
    QTest::newRow("engine.io open packet")
        << R"(0{"sid":"a","upgrades":[],"pingInterval":25000,"pingTimeout":20000})" << QString() << true << none
        << none;
    QTest::newRow("socket.io connect") << R"(40{"sid":"b"})" << QString() << true << none << none;
    // From this row on, each malformed frame must log a warning beginning with this text, and
    // pending stays true. An empty warning column means no warning is expected.
    QTest::newRow("broken json") << "42[\"readings\",{" << "Invalid JSON Received from WebSocket: "
                                 << true << none << none;
    QTest::newRow("event without data") << "42[\"readings\"]"
                                        << "Unexpected JSON structure obtained from WebSocket: "
                                        << true << none << none;
    QTest::newRow("data not an object") << "42[\"readings\",7]"
                                        << "Unexpected JSON structure obtained from WebSocket: "
                                        << true << none << none;
    QTest::newRow("no payload") << "42[\"readings\",{}]"
                                << "WebSocket JSON does not have payload member: "
                                << true << none << none;
    QTest::newRow("payload not an object") << "42[\"readings\",{\"payload\":[]}]"
                                           << "WebSocket payload member is not an object: "
                                           << true << none << none;
    QTest::newRow("no readings") << "42[\"readings\",{\"payload\":{}}]"
                                 << "WebSocket payload does not contain readings member: "
                                 << true << none << none;
    // Here readings is the string "x", so every layer above it is valid and only this last check
    // fails.
    QTest::newRow("readings not an object") << event.arg("\"x\"")
                                            << "WebSocket readings member is not an object."
                                            << true << none << none;
}

void TestGwxProtocol::frameHandling()
{
    QFETCH(QString, frame);
    QFETCH(QString, warning);
    QFETCH(bool, pending);
    QFETCH(QJsonObject, meters);
    QFETCH(QJsonObject, slows);

    IWebSocketClient client;
    PGWXProtocol protocol;
    protocol.setWebSocketClient(&client);
    client.open(m_pSocketPeer->address());
    QVERIFY(m_pSocketPeer->waitForOpenConnection(1));
    // The pattern is anchored at the start and escaped, so it matches any message that begins with
    // the warning text, whatever follows.
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression('^' + QRegularExpression::escape(warning)));
    QVERIFY(push(client, {frame}));

    QCOMPARE(protocol.readingsPending(), pending);
    QCOMPARE(protocol.metersReceived(), !meters.isEmpty());
    QCOMPARE(protocol.slowsReceived(), !slows.isEmpty());
    QCOMPARE(protocol.lastMeters(), meters);
    QCOMPARE(protocol.lastSlows(), slows);
}

void TestGwxProtocol::disconnectionForgetsTheReadings()
{
    IWebSocketClient client;
    PGWXProtocol protocol;
    QSignalSpy disconnected(&protocol, &PGWXProtocol::websocketDisconnect);
    protocol.setWebSocketClient(&client);
    client.open(m_pSocketPeer->address());
    QVERIFY(m_pSocketPeer->waitForOpenConnection(1));
    // The event name here is "r", not "readings", and both frames are still taken. The first frame
    // sets the meters and the second sets the slows.
    QVERIFY(push(client, {R"(42["r",{"payload":{"readings":{"meters":{"a":1}}}}])",
                          R"(42["r",{"payload":{"readings":{"slows":{"b":2}}}}])"}));
    QVERIFY(protocol.metersReceived() && protocol.slowsReceived());

    m_pSocketPeer->closeFromServer();
    // This waits for the protocol's own websocketDisconnect signal, not the client's.
    QVERIFY(disconnected.wait());
    QVERIFY(!protocol.metersReceived());
    QVERIFY(!protocol.slowsReceived());
    QVERIFY(protocol.lastMeters().isEmpty());
    QVERIFY(protocol.lastSlows().isEmpty());
    // Readings have come once; that stays known.
    QVERIFY(!protocol.readingsPending());
}

void TestGwxProtocol::protocolGoneBeforeItsClient()
{
    IWebSocketClient client;
    client.open(m_pSocketPeer->address());
    QVERIFY(m_pSocketPeer->waitForOpenConnection(1));
    {
        // The protocol is destroyed while the client it was attached to stays open. The client
        // must then still take a frame and report its own disconnection without reaching the
        // destroyed protocol.
        PGWXProtocol protocol;
        protocol.setWebSocketClient(&client);
    }
    QSignalSpy clientDisconnected(&client, &IWebSocketClient::websocketDisconnected);
    QVERIFY(push(client, {R"(42["r",{"payload":{"readings":{"meters":{}}}}])"}));
    m_pSocketPeer->closeFromServer();
    QVERIFY(clientDisconnected.wait());
}

void TestGwxProtocol::restClientGoesWithTheProtocol()
{
    // The silent peer holds the post unanswered, so the reply is still outstanding when the
    // protocol is deleted.
    m_pHttpPeer->setSilent(true);
    int callbacks = 0;
    auto* pProtocol = new PGWXProtocol;
    // The QPointer turns null when the client QObject is destroyed. This lets the test tell
    // whether deletion is immediate or deferred.
    QPointer<IRestAPIClient> pRestClient = pProtocol->restClient();
    // Both the success and the error handler count into callbacks. The final comparison with zero
    // shows that neither ran after the protocol was deleted.
    pRestClient->post(m_pHttpPeer->address(), QJsonDocument(QJsonObject()),
                      [&](const QJsonDocument&) { ++callbacks; },
                      [&](const QString&) { ++callbacks; });
    QVERIFY(m_pHttpPeer->waitForRequests(1));
    delete pProtocol;
    // Gone at once, not later: no reply can reach a protocol that is gone.
    QVERIFY(pRestClient.isNull());
    m_pHttpPeer->setSilent(false);
    // Once a later request to the same peer has been answered, the held request has had its turn
    // to finish.
    QVERIFY(restRoundTrip(m_pHttpPeer->address()));
    QCOMPARE(callbacks, 0);
}

SRA_TEST_MAIN(TestGwxProtocol)
#include "tst_gwxprotocol.moc"
