#ifndef SENTINELS_H
#define SENTINELS_H

#include <QString>

#include <QStringList>

class GwxRestApiRepository;
class IRestAPIClient;
class IWebSocketClient;

namespace sra::test {

class FakeHttpPeer;
class FakeWebSocketPeer;

// Ways to show that nothing more happens without pausing: something sent
// later is waited for, and whatever was under way before it has had its
// turn by the time it comes.

// Posts one request to the address through the client (a fresh one when
// none is given) and waits until its outcome, success or failure, is
// reported.
bool restRoundTrip(const QString& address, IRestAPIClient* pClient = nullptr);

// After stopPolling: waits until the peer has the reads the repository had
// sent, then has the repository send one read more and waits for it. True
// when that read comes as the only request after them and the poll timer
// did not fire meanwhile (a poll timer left running at interval 0 fires at
// every turn of the event loop).
bool pollStaysStopped(GwxRestApiRepository& repository, FakeHttpPeer& peer, int readsSent);

// Pushes the frames from the peer to its newest connection and waits until
// the client has taken them all: every handler of every frame has run.
bool framesTaken(FakeWebSocketPeer& peer, IWebSocketClient& client, const QStringList& frames);

} // namespace sra::test

#endif // SENTINELS_H
