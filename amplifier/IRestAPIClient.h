#ifndef IRESTAPICLIENT_H
#define IRESTAPICLIENT_H

#include "ULinkTroubleLog.h"

#include <QByteArrayList>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;

// Sends JSON requests to the REST API of a GWX amplifier and hands the
// parsed reply, or a failure text, back to the caller. It is also the one
// place that knows the form of every REST call of the program: the URL, the
// headers, the credential and the request envelope.
//
// A reply body over kMaxReplyBytes is dropped as it arrives, before it is
// whole, and one announced over it before it arrives. Qt's network thread
// reads from the socket at most kReadAheadBytes ahead of the client, which
// takes what arrived and counts it, so a reply never holds much more than
// the bound however slow the client's thread is. The device's troubles
// (unreachable, failing, answering too much or what cannot be read) are
// told in the log when they begin and when they end, not at every request.
class IRestAPIClient : public QObject
{
    Q_OBJECT

public:
    using SuccessCallback = std::function<void(const QJsonDocument&)>;
    using FailureCallback = std::function<void(const QString&)>;
    // A failure of the network or the HTTP exchange as the reply gave it:
    // its error code and its own text, without a marker.
    using NetworkErrorCallback = std::function<void(QNetworkReply::NetworkError, const QString&)>;

    // A device that accepts the connection but never answers must not keep
    // a request (and whoever waits on it) alive for ever.
    static constexpr int kDefaultTransferTimeoutMs = 10000;
    // Its answers are a few kilobytes of JSON.
    static constexpr qint64 kMaxReplyBytes = 4 * 1024 * 1024;
    // What a reply may hold that the client has not taken yet.
    static constexpr qint64 kReadAheadBytes = 256 * 1024;

    explicit IRestAPIClient(QObject* parent = nullptr);
    ~IRestAPIClient() override;

    // Sends the request and returns at once. Exactly one outcome is
    // reported for each request: success with the reply object, or failure
    // with a text that begins with a reply marker; a failure of the network
    // or the HTTP exchange also goes to onNetworkError. Any may be empty.
    void post(const QString& address, const QJsonDocument& request,
              SuccessCallback onSuccess = {}, FailureCallback onFailure = {},
              NetworkErrorCallback onNetworkError = {});

    void setTransferTimeout(int timeoutMs) { m_transferTimeoutMs = timeoutMs; }

    // The amplifier's REST endpoint: port 80 and path "/am". An address that
    // already names a port ("host:port") keeps it.
    static QUrl endpointUrl(const QString& address);
    // POST request to the endpoint: JSON content, Basic authorisation.
    static QNetworkRequest buildHttpRequest(const QString& address,
                                            int transferTimeoutMs = kDefaultTransferTimeoutMs);
    // {"clientId": .., "payload": {"type": "ACTION",
    //  "action": {"type": actionType, "values": values}}}
    static QJsonDocument buildEnvelope(const QString& clientId, const QString& actionType,
                                       const QJsonArray& values);
    // The body as sent on the wire.
    static QByteArray encodeBody(const QJsonDocument& request);
    // The failure of a reply over kMaxReplyBytes.
    static QString tooLargeFailure();

signals:
    void apiCallSuccess(const QJsonDocument& reply);
    void apiCallFailed(const QString& text);

private:
    // Shared by the two handlers of one reply: a reply reports its failure
    // once, even though Qt tells of it twice (error, then finished).
    struct PendingCall
    {
        SuccessCallback onSuccess;
        FailureCallback onFailure;
        NetworkErrorCallback onNetworkError;
        bool failureReported = false;
        // Aborted past the size bound: its error notifications are no news.
        bool tooLarge = false;
        // What the client has taken of the reply's body, in the pieces it
        // came in: joined once, when whole.
        QByteArrayList body;
        qint64 bodyBytes = 0;
    };

    void onReplyError(QNetworkReply* pReply, const std::shared_ptr<PendingCall>& pCall);
    void handleReply(QNetworkReply* pReply, const std::shared_ptr<PendingCall>& pCall);
    // The reply's error, taken before any callback runs: a callback may end
    // the client, and the reply with it.
    void reportReplyError(PendingCall& call, QNetworkReply::NetworkError error, const QString& errorText);
    void reportFailure(PendingCall& call, const QString& text);
    // Drops a reply whose headers announce a body over the bound.
    void refuseAnnouncedLength(QNetworkReply* pReply, PendingCall& call);
    // Takes what has arrived into the call's body, so that Qt reads on,
    // unless the body would pass the bound: then the reply is dropped and
    // false returned.
    bool takeArrived(QNetworkReply* pReply, PendingCall& call);
    // The reply is aborted, told in the log as too large and reported once.
    void dropTooLarge(QNetworkReply* pReply, PendingCall& call, const QString& size);
    static bool isUnreachable(QNetworkReply::NetworkError error);
    void logReplyError(const QUrl& url, QNetworkReply::NetworkError error, const QString& errorText);

    QNetworkAccessManager* m_pNetwork = nullptr;
    int m_transferTimeoutMs = kDefaultTransferTimeoutMs;
    ULinkTroubleLog m_troubleLog;
};

#endif // IRESTAPICLIENT_H
