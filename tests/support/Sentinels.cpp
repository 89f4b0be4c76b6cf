/*
 * Each helper sends something of its own and waits for it under QTest::qWaitFor. When the wait or
 * a send gives up, it returns false rather than failing the test, so the caller chooses how to
 * report it. The helpers share no state; the peers, clients and repository passed in keep theirs.
 */
#include "Sentinels.h"

#include "FakeHttpPeer.h"
#include "FakeWebSocketPeer.h"
#include "GwxRestApiRepository.h"
#include "IRestAPIClient.h"
#include "IWebSocketClient.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebSocket>

#include <memory>

namespace sra::test {

bool restRoundTrip(const QString& address, IRestAPIClient* pClient)
{
    std::unique_ptr<IRestAPIClient> pFresh;
    if (!pClient) {
        // A fresh client is owned here and destroyed on return, whatever the outcome.
        pFresh = std::make_unique<IRestAPIClient>();
        pClient = pFresh.get();
    }
    // Shared: a client given may report after a wait that gave up.
    const auto pReported = std::make_shared<bool>(false);
    const QJsonDocument request(QJsonObject{{QStringLiteral("clientId"), QStringLiteral("sentinel")}});
    pClient->post(address, request, [pReported](const QJsonDocument&) { *pReported = true; },
                  [pReported](const QString&) { *pReported = true; });
    return QTest::qWaitFor([&] { return *pReported; });
}

bool pollStaysStopped(GwxRestApiRepository& repository, FakeHttpPeer& peer, int readsSent)
{
    if (repository.isPolling())
        return false;
    // The spy is made before the wait for the earlier reads, so a tick during that wait also
    // counts.
    const QSignalSpy ticks(&repository.pollTimer(), &QTimer::timeout);
    if (!peer.waitForRequests(readsSent))
        return false;
    repository.readInputMatrix();
    // With readsSent 3, the peer must reach exactly 4 requests; a fifth would be a poll that got
    // through.
    return peer.waitForRequests(readsSent + 1) && peer.requestCount() == readsSent + 1
        && ticks.isEmpty() && !repository.isPolling();
}

bool framesTaken(FakeWebSocketPeer& peer, IWebSocketClient& client, const QStringList& frames)
{
    // The client's own handlers were connected first, so they have run by
    // the time the spy counts a frame.
    QSignalSpy received(client.findChild<QWebSocket*>(), &QWebSocket::textMessageReceived);
    for (const QString& frame : frames) {
        if (!peer.sendText(frame))
            return false;
    }
    return QTest::qWaitFor([&] { return received.count() == frames.size(); });
}

} // namespace sra::test
