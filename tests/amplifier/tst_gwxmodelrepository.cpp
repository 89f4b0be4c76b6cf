#include "FakeWebSocketPeer.h"
#include "GwxModelRepository.h"
#include "IWebSocketClient.h"
#include "TestEnvironment.h"

#include <QSignalSpy>
#include <QWebSocket>

using sra::test::FakeWebSocketPeer;

class TestGwxModelRepository : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void withoutClientEveryCallIsSafe();
    void openWebSocketReopensOnlyWhenDown();
    void reopenWebSocketAlwaysReopens();
    void closeWebSocketClosesNormally();
    void disconnectionEmptiesTheModelAndTellsTheWidgets();
    void repositoryGoneBeforeItsClient();

private:
    FakeWebSocketPeer* m_pPeer = nullptr;
};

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
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no WebSocket client for open"));
    repository.openWebSocket();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no WebSocket client for reopen"));
    repository.reopenWebSocket();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no WebSocket client for close"));
    repository.closeWebSocket();
    QVERIFY(!repository.isWebSocketConnected());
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
    repository.openWebSocket();
    QVERIFY(repository.isWebSocketConnected());
    QVERIFY(m_pPeer->waitForConnections(2));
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
    QCOMPARE(m_pPeer->closeCodes(), QList<int>{1000});
}

void TestGwxModelRepository::disconnectionEmptiesTheModelAndTellsTheWidgets()
{
    IWebSocketClient client;
    GwxModelRepository repository;
    QSignalSpy disconnected(&repository, &GwxModelRepository::websocketDisconnect);
    QSignalSpy updates(&repository, &GwxModelRepository::audioModelUpdate);
    repository.setWebSocketClient(&client);
    client.open(m_pPeer->address());
    QVERIFY(m_pPeer->waitForOpenConnection(1));
    m_pPeer->closeFromServer();
    QVERIFY(disconnected.wait());
    QVERIFY(repository.model().analogInputLevels.isEmpty());
    QVERIFY(repository.model().outputLevels.isEmpty());
    QVERIFY(!repository.isWebSocketConnected());
    // A second notification of the same end would come before the next
    // connection is open.
    repository.openWebSocket();
    QVERIFY(m_pPeer->waitForOpenConnection(2));
    QCOMPARE(disconnected.count(), 1);
    QCOMPARE(updates.count(), 0);
}

void TestGwxModelRepository::repositoryGoneBeforeItsClient()
{
    IWebSocketClient client;
    client.open(m_pPeer->address());
    QVERIFY(m_pPeer->waitForOpenConnection(1));
    {
        GwxModelRepository repository;
        repository.setWebSocketClient(&client);
    }
    // Frames and the disconnection after the repository is gone reach no one.
    QSignalSpy clientDisconnected(&client, &IWebSocketClient::websocketDisconnected);
    QVERIFY(m_pPeer->sendText(QStringLiteral("42[\"readings\",{}]")));
    m_pPeer->closeFromServer();
    QVERIFY(clientDisconnected.wait());
}

SRA_TEST_MAIN(TestGwxModelRepository)
#include "tst_gwxmodelrepository.moc"
