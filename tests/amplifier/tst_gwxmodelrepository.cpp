/*
 * Tests for GwxModelRepository that connect a real IWebSocketClient to a FakeWebSocketPeer and
 * pass meter frames through it. init creates a fresh listening peer before each test function and
 * each data row, and cleanup deletes it, so connectClient and push may only run between the two.
 * Frames the peer sends become lists in the repository's model and audioModelUpdate signals. The
 * tests cover opening, reopening and closing with and without a client, the emptying of the model
 * on disconnection, the conversion of peaks and rms values into levels, and frames that are
 * malformed or incomplete.
 */
#include "FakeWebSocketPeer.h"
#include "GwxModelRepository.h"
#include "GwxReplies.h"
#include "IWebSocketClient.h"
#include "Sentinels.h"
#include "TestEnvironment.h"
#include "WarningLog.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QWebSocket>

using sra::test::FakeWebSocketPeer;
using sra::test::gwx::readingsFrame;

namespace {

using Levels = QList<double>;

// Puts inputs under source_selection and outputs under output_process inside a meters object,
// which readingsFrame wraps into a whole readings frame.
QString metersFrame(const QJsonArray& inputs, const QJsonArray& outputs)
{
    return readingsFrame(QJsonObject{
        {"meters", QJsonObject{{"source_selection", inputs}, {"output_process", outputs}}}});
}

// Compares two lists of levels entry by entry with a tolerance of 1e-4, so the rounded figures in
// the data rows can match computed values. For example, 0.516291 against 0.51629 differs by 1e-6
// and passes. A length mismatch fails at once.
bool closeTo(const Levels& actual, const Levels& expected)
{
    if (actual.size() != expected.size())
        return false;
    for (int i = 0; i < actual.size(); ++i) {
        if (std::abs(actual.at(i) - expected.at(i)) > 1e-4)
            return false;
    }
    return true;
}

} // namespace

class TestGwxModelRepository : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void meterBoundBeforeOnlineWarnsNothing();

    void withoutClientEveryCallIsSafe();
    void openWebSocketReopensOnlyWhenDown();
    void reopenWebSocketAlwaysReopens();
    void closeWebSocketClosesNormally();
    void disconnectionEmptiesTheModelAndTellsTheWidgets();
    void repositoryGoneBeforeItsClient();
    void framesBecomeTheMeterPicture_data();
    void framesBecomeTheMeterPicture();
    void framesThatAreNotReadings_data();
    void framesThatAreNotReadings();
    void partialFrameIsCompletedByTheNext();

private:
    // A client of a repository, connected to the peer.
    bool connectClient(IWebSocketClient& client, GwxModelRepository& repository);
    // Sends the frames from this test's peer through framesTaken and returns its result, so a
    // failed delivery fails the QVERIFY around the call.
    bool push(IWebSocketClient& client, const QStringList& frames)
    {
        return sra::test::framesTaken(*m_pPeer, client, frames);
    }

    // Owned by the test object: created in init and deleted in cleanup, so no test sees
    // connections or close codes left over from another.
    FakeWebSocketPeer* m_pPeer = nullptr;
};

// Attaches the client before opening it, so the repository is already bound when the first frame
// arrives. The wait targets one more open connection than the peer has counted so far, so the
// helper also works on a peer that has already had connections.
bool TestGwxModelRepository::connectClient(IWebSocketClient& client, GwxModelRepository& repository)
{
    repository.setWebSocketClient(&client);
    client.open(m_pPeer->address());
    return m_pPeer->waitForOpenConnection(m_pPeer->connectionCount() + 1);
}

void TestGwxModelRepository::init()
{
    m_pPeer = new FakeWebSocketPeer;
    QVERIFY(m_pPeer->listen());
}

void TestGwxModelRepository::cleanup()
{
    delete m_pPeer;
    m_pPeer = nullptr;
}

void TestGwxModelRepository::withoutClientEveryCallIsSafe()
{
    // A chassis that never finished its set-up has no client to open.
    GwxModelRepository repository;
    // Each expected warning is registered before its call, and Qt Test fails the test if that
    // warning never comes. The three warnings each name their own operation.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no WebSocket client for open"));
    repository.openWebSocket();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no WebSocket client for reopen"));
    repository.reopenWebSocket();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no WebSocket client for close"));
    repository.closeWebSocket();
    QVERIFY(!repository.isWebSocketConnected());
    // No connection attempt reached the peer, because there was no client to make one.
    QCOMPARE(m_pPeer->connectionCount(), 0);
}

void TestGwxModelRepository::openWebSocketReopensOnlyWhenDown()
{
    IWebSocketClient client;
    GwxModelRepository repository;
    repository.setWebSocketClient(&client);
    client.open(m_pPeer->address());
    QVERIFY(m_pPeer->waitForOpenConnection(1));
    QVERIFY(repository.isWebSocketConnected());

    // Opening again would first close the socket, then and there.
    QSignalSpy socketStates(client.findChild<QWebSocket*>(), &QWebSocket::stateChanged);
    repository.openWebSocket();
    QCOMPARE(socketStates.count(), 0);
    QCOMPARE(m_pPeer->openConnectionCount(), 1);

    client.close();
    QVERIFY(!repository.isWebSocketConnected());
    // After the client is closed, the same call does open a new connection, and the test expects
    // isWebSocketConnected to be true before the peer has even seen it.
    repository.openWebSocket();
    QVERIFY(repository.isWebSocketConnected());
    QVERIFY(m_pPeer->waitForConnections(2));
    // The reconnection asks for the /socket.io path.
    QCOMPARE(m_pPeer->requestPaths().last(), QStringLiteral("/socket.io"));
}

void TestGwxModelRepository::reopenWebSocketAlwaysReopens()
{
    IWebSocketClient client;
    GwxModelRepository repository;
    repository.setWebSocketClient(&client);
    client.open(m_pPeer->address());
    QVERIFY(m_pPeer->waitForOpenConnection(1));
    repository.reopenWebSocket();
    // A reopen makes a second connection even though the first one was still up. The old one is
    // then closed, which brings the open count back to one.
    QVERIFY(m_pPeer->waitForConnections(2));
    QTRY_COMPARE(m_pPeer->openConnectionCount(), 1);
    QVERIFY(repository.isWebSocketConnected());
}

void TestGwxModelRepository::closeWebSocketClosesNormally()
{
    IWebSocketClient client;
    GwxModelRepository repository;
    repository.setWebSocketClient(&client);
    client.open(m_pPeer->address());
    QVERIFY(m_pPeer->waitForOpenConnection(1));
    repository.closeWebSocket();
    QVERIFY(!repository.isWebSocketConnected());
    QVERIFY(m_pPeer->waitForClosed(1));
    // 1000 is the WebSocket close code for a normal closure.
    QCOMPARE(m_pPeer->closeCodes(), QList<int>{1000});
}

void TestGwxModelRepository::disconnectionEmptiesTheModelAndTellsTheWidgets()
{
    IWebSocketClient client;
    GwxModelRepository repository;
    QSignalSpy disconnected(&repository, &GwxModelRepository::websocketDisconnect);
    QSignalSpy updates(&repository, &GwxModelRepository::audioModelUpdate);
    QVERIFY(connectClient(client, repository));
    const QJsonObject input{{"meter_peak_0", 0.4}};
    QVERIFY(push(client, {metersFrame({input, input, input, input}, {QJsonObject{{"meter_v_post_rms", 4}}})}));
    QCOMPARE(updates.count(), 1);
    QCOMPARE(repository.model().digitalInputLevels.size(), 4);

    m_pPeer->closeFromServer();
    QVERIFY(disconnected.wait());
    const GwxWebSocketModel& model = repository.model();
    // Every one of the six meter lists is cleared when the server ends the connection, not only
    // the lists the last frame filled.
    for (const Levels* list : {&model.analogInputPeaks, &model.digitalInputPeaks, &model.outputRms,
                               &model.analogInputLevels, &model.digitalInputLevels, &model.outputLevels})
        QVERIFY(list->isEmpty());
    QVERIFY(!repository.isWebSocketConnected());
    // A second notification of the same end would come before the next
    // connection is open.
    repository.openWebSocket();
    QVERIFY(m_pPeer->waitForOpenConnection(2));
    // Reopening does not raise a second disconnection signal, and clearing the model raises no
    // update of its own.
    QCOMPARE(disconnected.count(), 1);
    QCOMPARE(updates.count(), 1);

    // The next update carries only what the next frame brings.
    QVERIFY(push(client, {metersFrame({input}, {})}));
    QCOMPARE(updates.count(), 2);
    const GwxWebSocketModel next = updates.last().at(0).value<GwxWebSocketModel>();
    // One input in the new frame gives a single-entry list. The four entries from before the
    // disconnection are gone, and outputs the frame lacks stay empty.
    QCOMPARE(next.digitalInputPeaks, Levels{1.0});
    QVERIFY(next.outputRms.isEmpty());
    QVERIFY(next.outputLevels.isEmpty());
}

void TestGwxModelRepository::repositoryGoneBeforeItsClient()
{
    IWebSocketClient client;
    client.open(m_pPeer->address());
    QVERIFY(m_pPeer->waitForOpenConnection(1));
    {
        // The repository is destroyed inside this scope while the client, which it was attached
        // to, stays open. Frames and the disconnection afterwards must then be handled by the
        // client alone.
        GwxModelRepository repository;
        repository.setWebSocketClient(&client);
    }
    // Frames and the disconnection after the repository is gone reach no one.
    QSignalSpy clientDisconnected(&client, &IWebSocketClient::websocketDisconnected);
    QVERIFY(m_pPeer->sendText(QStringLiteral("42[\"readings\",{}]")));
    m_pPeer->closeFromServer();
    QVERIFY(clientDisconnected.wait());
}

void TestGwxModelRepository::framesBecomeTheMeterPicture_data()
{
    QTest::addColumn<QJsonArray>("inputs");
    QTest::addColumn<QJsonArray>("outputs");
    QTest::addColumn<Levels>("analogPeaks");
    QTest::addColumn<Levels>("analogLevels");
    QTest::addColumn<Levels>("digitalPeaks");
    QTest::addColumn<Levels>("digitalLevels");
    QTest::addColumn<Levels>("outputRms");
    QTest::addColumn<Levels>("outputLevels");

    // The rows show which meter_peak key feeds which list. An entry without a usable peak shows as
    // -1 with a level of 0, as the row with no peaks shows for every entry.
    QTest::newRow("peak 2 when peak 1 shows nothing")
        << QJsonArray{QJsonObject{{"meter_peak_0", 0.1}, {"meter_peak_1", 0}, {"meter_peak_2", 0.4}}} << QJsonArray()
        << Levels{1.0} << Levels{0.51629} << Levels{0.25} << Levels{0.31571} << Levels() << Levels();
    QTest::newRow("peak 1 first")
        << QJsonArray{QJsonObject{{"meter_peak_1", 0.2}, {"meter_peak_2", 0.4}, {"meter_peak_3", 4}}} << QJsonArray()
        << Levels{0.5} << Levels{0.416} << Levels{-1.0} << Levels{0.0} << Levels() << Levels();
    QTest::newRow("peak 3 last")
        << QJsonArray{QJsonObject{{"meter_peak_1", -1}, {"meter_peak_2", 0}, {"meter_peak_3", 0.4}}} << QJsonArray()
        << Levels{1.0} << Levels{0.51629} << Levels{-1.0} << Levels{0.0} << Levels() << Levels();
    QTest::newRow("peaks below the noise floor")
        << QJsonArray{QJsonObject{{"meter_peak_0", 3e-11}, {"meter_peak_1", 1e-11}, {"meter_peak_3", 5e-11}}}
        << QJsonArray() << Levels{1.25e-10} << Levels{0.0} << Levels{-1.0} << Levels{0.0} << Levels() << Levels();
    QTest::newRow("no peaks at all, or not numbers")
        << QJsonArray{QJsonObject(), 7, QJsonObject{{"meter_peak_0", "0.4"}, {"meter_peak_3", true}}} << QJsonArray()
        << Levels{-1.0, -1.0, -1.0} << Levels{0, 0, 0} << Levels{-1.0, -1.0, -1.0} << Levels{0, 0, 0}
        << Levels() << Levels();
    // Outputs 40 and 400 both give a level of 1.0, so levels stop at full scale. A missing value
    // and the string "5" both give an rms of 0 and a level of 0.
    QTest::newRow("rms full scale to silence")
        << QJsonArray()
        << QJsonArray{QJsonObject{{"meter_v_post_rms", 40}}, QJsonObject{{"meter_v_post_rms", 20}},
                      QJsonObject{{"meter_v_post_rms", 4}}, QJsonObject{{"meter_v_post_rms", 0.04}},
                      QJsonObject{{"meter_v_post_rms", 400}}, QJsonObject(), QJsonObject{{"meter_v_post_rms", "5"}}}
        << Levels() << Levels() << Levels() << Levels()
        << Levels{40, 20, 4, 0.04, 400, 0, 0} << Levels{1.0, 0.94971, 0.71686, 0, 1.0, 0, 0};
    const QJsonObject input{{"meter_peak_0", 0.4}};
    const QJsonObject output{{"meter_v_post_rms", 4}};
    QTest::newRow("four inputs, two outputs")
        << QJsonArray{input, input, input, input} << QJsonArray{output, output}
        << Levels{-1, -1, -1, -1} << Levels{0, 0, 0, 0} << Levels{1, 1, 1, 1}
        << Levels{0.51629, 0.51629, 0.51629, 0.51629} << Levels{4, 4} << Levels{0.71686, 0.71686};
}

void TestGwxModelRepository::framesBecomeTheMeterPicture()
{
    QFETCH(QJsonArray, inputs);
    QFETCH(QJsonArray, outputs);
    QFETCH(Levels, analogPeaks);
    QFETCH(Levels, analogLevels);
    QFETCH(Levels, digitalPeaks);
    QFETCH(Levels, digitalLevels);
    QFETCH(Levels, outputRms);
    QFETCH(Levels, outputLevels);

    IWebSocketClient client;
    GwxModelRepository repository;
    QSignalSpy updates(&repository, &GwxModelRepository::audioModelUpdate);
    QVERIFY(connectClient(client, repository));
    // A longer picture first: every list takes the length of the new frame.
    const QJsonObject wide{{"meter_peak_1", 4}, {"meter_v_post_rms", 4}};
    // Eight wide entries are sent first, so the test can check that each list is cut to the length
    // of the second frame rather than keeping stale entries at its end.
    QVERIFY(push(client, {metersFrame(QJsonArray{wide, wide, wide, wide, wide, wide, wide, wide},
                                      QJsonArray{wide, wide, wide, wide, wide, wide, wide, wide}),
                          metersFrame(inputs, outputs)}));
    QCOMPARE(updates.count(), 2);
    const GwxWebSocketModel model = updates.last().at(0).value<GwxWebSocketModel>();
    QVERIFY2(closeTo(model.analogInputPeaks, analogPeaks), "analog peaks");
    QVERIFY2(closeTo(model.analogInputLevels, analogLevels), "analog levels");
    QVERIFY2(closeTo(model.digitalInputPeaks, digitalPeaks), "digital peaks");
    QVERIFY2(closeTo(model.digitalInputLevels, digitalLevels), "digital levels");
    QVERIFY2(closeTo(model.outputRms, outputRms), "output rms");
    QVERIFY2(closeTo(model.outputLevels, outputLevels), "output levels");
    // The amplifier's own precision.
    for (double rms : model.outputRms)
        QCOMPARE(rms, double(float(rms)));
}

void TestGwxModelRepository::framesThatAreNotReadings_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("warning");

    // socket.io open, ping and connect packets, and readings without meters, are not meter frames
    // and cause no warning.
    QTest::newRow("socket.io open") << R"(0{"sid":"x"})" << QString();
    QTest::newRow("socket.io ping") << "2" << QString();
    QTest::newRow("socket.io connect") << "40" << QString();
    QTest::newRow("readings of slows only") << readingsFrame(QJsonObject{{"slows", QJsonObject()}}) << QString();
    // Each malformed frame must log a warning that begins with the given text.
    QTest::newRow("broken json") << R"(42["readings",{)" << "Invalid JSON Received from WebSocket: ";
    QTest::newRow("event without data") << R"(42["readings"])" << "Unexpected JSON structure obtained from WebSocket: ";
    QTest::newRow("no payload") << R"(42["readings",{}])" << "WebSocket JSON does not have payload member: ";
    QTest::newRow("payload not an object") << R"(42["readings",{"payload":3}])"
                                           << "WebSocket payload member is not an object: ";
    QTest::newRow("no readings") << R"(42["readings",{"payload":{}}])"
                                 << "WebSocket payload does not contain readings member: ";
    QTest::newRow("readings not an object") << R"(42["readings",{"payload":{"readings":[]}}])"
                                            << "WebSocket readings member is not an object.";
    QTest::newRow("meters not an object") << readingsFrame(QJsonObject{{"meters", QJsonArray()}})
                                          << "WebSocket readings member is not an array: ";
    QTest::newRow("no source_selection")
        << readingsFrame(QJsonObject{{"meters", QJsonObject{{"output_process", QJsonArray()}}}})
        << "WebSocket meters does not contain source_selection member: ";
    QTest::newRow("source_selection not an array")
        << readingsFrame(QJsonObject{{"meters", QJsonObject{{"source_selection", 1}, {"output_process", QJsonArray()}}}})
        << "WebSocket source_selection member is not an array: ";
}

// Each leaves the picture as the last good frame made it, without a signal.
void TestGwxModelRepository::framesThatAreNotReadings()
{
    QFETCH(QString, frame);
    QFETCH(QString, warning);

    IWebSocketClient client;
    GwxModelRepository repository;
    QSignalSpy updates(&repository, &GwxModelRepository::audioModelUpdate);
    QVERIFY(connectClient(client, repository));
    const QJsonObject good{{"meter_peak_0", 0.4}, {"meter_v_post_rms", 20}};
    QVERIFY(push(client, {metersFrame({good}, {good})}));
    const GwxWebSocketModel before = repository.model();

    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression('^' + QRegularExpression::escape(warning)));
    QVERIFY(push(client, {frame}));
    // Still one update, from the good frame, so the bad frame emitted no signal.
    QCOMPARE(updates.count(), 1);
    // Comparing with the snapshot taken before shows that the bad frame changed neither inputs nor
    // outputs.
    QCOMPARE(repository.model().digitalInputPeaks, before.digitalInputPeaks);
    QCOMPARE(repository.model().outputLevels, before.outputLevels);
}

void TestGwxModelRepository::partialFrameIsCompletedByTheNext()
{
    IWebSocketClient client;
    GwxModelRepository repository;
    QSignalSpy updates(&repository, &GwxModelRepository::audioModelUpdate);
    QVERIFY(connectClient(client, repository));
    const QJsonObject input{{"meter_peak_0", 0.4}};
    const QJsonObject output{{"meter_v_post_rms", 20}};
    QVERIFY(push(client, {metersFrame({input}, {output})}));

    // Inputs without outputs: taken, but not announced.
    const QJsonObject louder{{"meter_peak_0", 16}};
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^WebSocket meters does not contain output_process member: "));
    QVERIFY(push(client, {readingsFrame(QJsonObject{{"meters", QJsonObject{{"source_selection", QJsonArray{louder, louder}}}}})}));
    QCOMPARE(updates.count(), 1);
    // The input lists already hold the frame's two new entries, while outputRms keeps the 20 from
    // the earlier whole frame. The model changed, but the count of updates did not.
    QCOMPARE(repository.model().digitalInputPeaks, Levels({40.0, 40.0}));
    QCOMPARE(repository.model().outputRms, Levels{20.0});

    // An output_process that is not an array is also held back from the widgets: the update count
    // stays at one.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^WebSocket output_process is not an array: "));
    QVERIFY(push(client, {readingsFrame(QJsonObject{{"meters", QJsonObject{{"source_selection", QJsonArray{input}}, {"output_process", 5}}}})}));
    QCOMPARE(updates.count(), 1);

    // The next whole frame brings both.
    QVERIFY(push(client, {metersFrame({louder, louder, louder}, {output, output})}));
    // The first frame with both arrays valid emits again, with three inputs and two outputs.
    QCOMPARE(updates.count(), 2);
    const GwxWebSocketModel model = updates.last().at(0).value<GwxWebSocketModel>();
    QCOMPARE(model.digitalInputLevels, Levels({1.0, 1.0, 1.0}));
    QCOMPARE(model.outputRms, Levels({20.0, 20.0}));
}

// A meter bound before the device was ever online asks the repository to
// open a client that has no address yet: nothing to open, nothing to warn.
void TestGwxModelRepository::meterBoundBeforeOnlineWarnsNothing()
{
    // The log is set up before anything runs, so any warning from binding or opening would be
    // recorded.
    sra::test::WarningLog log;
    IWebSocketClient client;
    GwxModelRepository repository;
    repository.setWebSocketClient(&client);
    repository.openWebSocket();
    QVERIFY(!repository.isWebSocketConnected());
    // The client was never given an address. openWebSocket therefore neither connects nor marks
    // the client to be kept open.
    QVERIFY(!client.isKeptOpen());
    QCOMPARE(log.warnings(), QStringList());
}

SRA_TEST_MAIN(TestGwxModelRepository)
#include "tst_gwxmodelrepository.moc"
