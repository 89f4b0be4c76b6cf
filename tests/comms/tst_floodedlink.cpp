#include "FloodingPeer.h"
#include "ITcpClient.h"
#include "ITcpServer.h"
#include "RecordingProtocol.h"
#include "ScriptedHostProbe.h"
#include "SocketReceiveQueue.h"
#include "TestEnvironment.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpSocket>

#include <algorithm>

using sra::test::FloodingPeer;
using sra::test::RecordingProtocol;
using sra::test::ScriptedHostProbe;
using sra::test::SocketReceiveQueue;

namespace {

// The link a device floods: the processor link the program opens, or the
// connection of a sender that the program's receive takes.
enum class Flooded { ProcessorLink, FileReceive };

// The socket that reads the link once it is made; none when it is not.
QTcpSocket* connectProcessorLink(ITcpClient& client, PProtocol& protocol, FloodingPeer& device)
{
    const quint16 port = device.listen();
    client.setHostProbe(std::make_unique<ScriptedHostProbe>(true));
    client.setProtocol(&protocol);
    client.setAddress(QHostAddress(QHostAddress::LocalHost));
    client.setPort(port);
    if (port == 0 || !client.open()
        || !QTest::qWaitFor([&] { return client.isLinkUp() && device.isConnected(); }, 10000))
        return nullptr;
    return client.findChild<QTcpSocket*>();
}

QTcpSocket* connectFileReceive(ITcpServer& server, PProtocol& protocol, FloodingPeer& sender)
{
    server.setProtocol(&protocol);
    server.setPort(0);
    if (!server.open() || !sender.connectTo(server.serverPort())
        || !QTest::qWaitFor([&] { return server.findChild<QTcpSocket*>() != nullptr; }, 10000))
        return nullptr;
    return server.findChild<QTcpSocket*>();
}

} // namespace

Q_DECLARE_METATYPE(Flooded)

class TestFloodedLink : public QObject
{
    Q_OBJECT

private slots:
    void eachReadIsBounded_data();
    void eachReadIsBounded();
};

void TestFloodedLink::eachReadIsBounded_data()
{
    QTest::addColumn<Flooded>("flooded");
    QTest::addColumn<qint64>("bound");

    QTest::newRow("processor link") << Flooded::ProcessorLink << qint64(ITcpClient::ReadBufferBytes);
    QTest::newRow("file receive") << Flooded::FileReceive << qint64(ITcpServer::ReadBufferBytes);
}

// A peer that writes faster than the program reads, while the program's
// thread is busy, piles its bytes up at the program's end of the connection,
// as much as the system lets wait there. However much that is, the program
// takes it off in reads of at most the bound, so that a flood makes it hold
// no more than one read (and, on the processor link, an unfinished reply),
// and loses none of it on the way.
void TestFloodedLink::eachReadIsBounded()
{
    QFETCH(Flooded, flooded);
    QFETCH(qint64, bound);
    FloodingPeer peer;
    RecordingProtocol protocol;
    ITcpClient client;
    ITcpServer server;
    QTcpSocket* pSocket = flooded == Flooded::ProcessorLink ? connectProcessorLink(client, protocol, peer)
                                                            : connectFileReceive(server, protocol, peer);
    QVERIFY(pSocket);
    const SocketReceiveQueue end(pSocket->socketDescriptor());
    QCOMPARE(end.taken(), qint64(0));
    QVERIFY(end.setCapacity(int(8 * bound)));
    if (flooded == Flooded::ProcessorLink)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Reply without end dropped"));

    const qint64 written = peer.writeAhead();
    QVERIFY(written > 0);
    const qint64 piledUp = end.unread();
    QVERIFY2(piledUp > 2 * bound, qPrintable(QStringLiteral("the system let only %1 bytes wait").arg(piledUp)));

    qint64 taken = 0;
    qint64 largestRead = 0;
    // After the link's own reading: what the program took off the
    // connection in that read.
    connect(pSocket, &QIODevice::readyRead, this, [&] {
        largestRead = std::max(largestRead, end.taken() - taken);
        taken = end.taken();
    });
    QTRY_COMPARE_WITH_TIMEOUT(taken, written, 30000);
    QVERIFY2(largestRead <= bound, qPrintable(QStringLiteral("one read took %1 bytes").arg(largestRead)));
    if (flooded == Flooded::FileReceive)
        QCOMPARE(protocol.receivedBytes(), QByteArray(written, 'a'));
    qInfo("written ahead %lld, waiting at the program's end %lld, largest read %lld", written, piledUp, largestRead);
}

SRA_TEST_MAIN(TestFloodedLink)
#include "tst_floodedlink.moc"
