/*
 * Arms a fake mobile sender that acts once receive mode's event loop runs.
 */
#include "ReceiveModeSender.h"

#include "FakeTcpPeer.h"
#include "ITcpServer.h"
#include "MModel.h"

#include <QFile>
#include <QTest>
#include <QTimer>

namespace sra::test {

void sendWhenReceiveModeListens(MModel& model, FakeTcpPeer& sender, const QByteArray& bytes,
                                std::function<void()> cancel)
{
    // The zero timer defers the work to the next event loop turn, which comes once the model's
    // receive box runs its loop. A failed QVERIFY only returns from this lambda.
    QTimer::singleShot(0, &sender, [&model, &sender, bytes, cancel] {
        ITcpServer* pServer = model.receiveServer();
        QVERIFY(pServer);
        QVERIFY(sender.connectTo(pServer->serverPort()));
        // With empty bytes the sender connects and writes nothing.
        if (!bytes.isEmpty())
            QVERIFY(sender.write(bytes));
        if (!cancel) {
            sender.disconnectPeer();
            return;
        }
        // The partial file is the receive path with 't' appended; the wait ends once it holds all
        // of the bytes.
        const QString partial = model.receiveFolderPaths(false) + QLatin1Char('t');
        QVERIFY(QTest::qWaitFor([&] { return QFile(partial).size() == bytes.size(); }, 10000));
        // Cancel runs only after the bytes are stored.
        cancel();
    });
}

} // namespace sra::test
