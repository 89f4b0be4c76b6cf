#include "IRestAPIClient.h"

#include "SraLog.h"
#include "ULogExcerpt.h"
#include "coreString.h"

#include <QDebug>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <utility>

namespace {

// The amplifier's fixed REST login: user name and password are the same.
const char* const kRestCredential = "quillfern";
const int kRestPort = 80;

} // namespace

IRestAPIClient::IRestAPIClient(QObject* parent)
    : QObject(parent)
    , m_pNetwork(new QNetworkAccessManager(this))
    , m_troubleLog(lcGwx)
{
}

// The manager is a child and goes with the client, together with every
// reply still in flight, so no reply handler can outlive the client.
IRestAPIClient::~IRestAPIClient() = default;

QUrl IRestAPIClient::endpointUrl(const QString& address)
{
    QUrl url(QStringLiteral("http://") + address);
    if (url.port() == -1)
        url.setPort(kRestPort);
    url.setPath(QStringLiteral("/am"));
    return url;
}

QNetworkRequest IRestAPIClient::buildHttpRequest(const QString& address, int transferTimeoutMs)
{
    QNetworkRequest request(endpointUrl(address));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const QByteArray login = QByteArray(kRestCredential) + ':' + kRestCredential;
    request.setRawHeader("Authorization", "Basic " + login.toBase64());
    request.setTransferTimeout(transferTimeoutMs);
    return request;
}

QJsonDocument IRestAPIClient::buildEnvelope(const QString& clientId, const QString& actionType,
                                            const QJsonArray& values)
{
    const QJsonObject action{{QStringLiteral("type"), actionType},
                             {QStringLiteral("values"), values}};
    const QJsonObject payload{{QStringLiteral("type"), QStringLiteral("ACTION")},
                              {QStringLiteral("action"), action}};
    return QJsonDocument(QJsonObject{{QStringLiteral("clientId"), clientId},
                                     {QStringLiteral("payload"), payload}});
}

QByteArray IRestAPIClient::encodeBody(const QJsonDocument& request)
{
    return request.toJson(QJsonDocument::Indented);
}

void IRestAPIClient::post(const QString& address, const QJsonDocument& request,
                          SuccessCallback onSuccess, FailureCallback onFailure,
                          NetworkErrorCallback onNetworkError)
{
    auto pCall = std::make_shared<PendingCall>();
    pCall->onSuccess = std::move(onSuccess);
    pCall->onFailure = std::move(onFailure);
    pCall->onNetworkError = std::move(onNetworkError);

    QNetworkReply* pReply = m_pNetwork->post(buildHttpRequest(address, m_transferTimeoutMs),
                                             encodeBody(request));
    // Qt's network thread stops reading from the socket while the reply
    // holds its read buffer's worth. The size reaches that thread only once
    // the request has started, which Qt does from the event loop: set right
    // behind the start, it gets there before the request's body, which
    // passes through this thread, and so before any answer. Again with the
    // headers, for the new request of a redirection.
    const auto limitReadBuffer = [pReply] { pReply->setReadBufferSize(kReadAheadBytes); };
    QMetaObject::invokeMethod(pReply, limitReadBuffer, Qt::QueuedConnection);
    connect(pReply, &QNetworkReply::metaDataChanged, this, [this, pReply, pCall, limitReadBuffer] {
        limitReadBuffer();
        refuseAnnouncedLength(pReply, *pCall);
    });
    connect(pReply, &QNetworkReply::readyRead, this, [this, pReply, pCall] { takeArrived(pReply, *pCall); });
    connect(pReply, &QNetworkReply::errorOccurred, this,
            [this, pReply, pCall] { onReplyError(pReply, pCall); });
    connect(pReply, &QNetworkReply::finished, this,
            [this, pReply, pCall] { handleReply(pReply, pCall); });
}

QString IRestAPIClient::tooLargeFailure()
{
    return IDS_UNKNOWN_RECEIVED + QStringLiteral("Reply too large: over %1 bytes").arg(kMaxReplyBytes);
}

void IRestAPIClient::reportFailure(PendingCall& call, const QString& text)
{
    if (call.failureReported)
        return;
    call.failureReported = true;
    emit apiCallFailed(text);
    if (call.onFailure)
        call.onFailure(text);
}

void IRestAPIClient::reportReplyError(PendingCall& call, QNetworkReply::NetworkError error,
                                      const QString& errorText)
{
    if (call.failureReported)
        return;
    // Carries the marker, so that the caller tells an unreachable device
    // apart from a bad answer whichever notification came first.
    reportFailure(call, IDS_NETWORK_ERROR + errorText);
    if (call.onNetworkError)
        call.onNetworkError(error, errorText);
}

void IRestAPIClient::refuseAnnouncedLength(QNetworkReply* pReply, PendingCall& call)
{
    const QVariant length = pReply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > kMaxReplyBytes && !call.tooLarge && !call.failureReported)
        dropTooLarge(pReply, call, QStringLiteral("%1 bytes announced").arg(length.toLongLong()));
}

bool IRestAPIClient::takeArrived(QNetworkReply* pReply, PendingCall& call)
{
    if (call.tooLarge || call.failureReported)
        return false;
    if (call.bodyBytes + pReply->bytesAvailable() > kMaxReplyBytes) {
        dropTooLarge(pReply, call, QStringLiteral("over %1 bytes").arg(kMaxReplyBytes));
        return false;
    }
    const QByteArray arrived = pReply->readAll();
    if (!arrived.isEmpty()) {
        call.body << arrived;
        call.bodyBytes += arrived.size();
    }
    return true;
}

void IRestAPIClient::dropTooLarge(QNetworkReply* pReply, PendingCall& call, const QString& size)
{
    call.tooLarge = true;
    call.body.clear();
    m_troubleLog.report(QStringLiteral("too large"),
                        QStringLiteral("GWX API reply from %1 too large (%2); dropped.")
                            .arg(pReply->url().toString(QUrl::RemoveUserInfo), size));
    pReply->abort();
    // Last: the callback may end the client.
    reportFailure(call, tooLargeFailure());
}

// A failure of the connection itself, not an answer of the device.
bool IRestAPIClient::isUnreachable(QNetworkReply::NetworkError error)
{
    return error != QNetworkReply::NoError && error < QNetworkReply::ProxyConnectionRefusedError;
}

void IRestAPIClient::logReplyError(const QUrl& url, QNetworkReply::NetworkError error, const QString& errorText)
{
    const QString address = url.toString(QUrl::RemoveUserInfo);
    if (isUnreachable(error))
        m_troubleLog.report(QStringLiteral("unreachable"),
                            QStringLiteral("GWX API call to %1 failed: %2 (unreachable)").arg(address, ULogExcerpt::of(errorText)));
    else
        m_troubleLog.report(QStringLiteral("error %1").arg(int(error)),
                            QStringLiteral("GWX API call to %1 failed: %2").arg(address, ULogExcerpt::of(errorText)));
}

void IRestAPIClient::onReplyError(QNetworkReply* pReply, const std::shared_ptr<PendingCall>& pCall)
{
    if (pCall->tooLarge)
        return;
    const QString errorText = pReply->errorString();
    qCDebug(lcGwx).noquote() << "Network Reply Error." << ULogExcerpt::of(errorText);
    reportReplyError(*pCall, pReply->error(), errorText);
}

void IRestAPIClient::handleReply(QNetworkReply* pReply, const std::shared_ptr<PendingCall>& pCall)
{
    pReply->deleteLater();
    if (pCall->tooLarge)
        return;
    if (pReply->error() != QNetworkReply::NoError) {
        const QString errorText = pReply->errorString();
        // The log's only line of a failed call; its callers only add debug lines.
        logReplyError(pReply->url(), pReply->error(), errorText);
        reportReplyError(*pCall, pReply->error(), errorText);
        return;
    }

    // The end may come with bytes that no readyRead announced.
    if (!takeArrived(pReply, *pCall))
        return;
    const QByteArray body = std::exchange(pCall->body, {}).join();
    const QJsonDocument reply = QJsonDocument::fromJson(body);
    if (!reply.isObject()) {
        m_troubleLog.report(QStringLiteral("invalid JSON"),
                            "Invalid JSON Response from GWX API: " + ULogExcerpt::of(body));
        reportFailure(*pCall, IDS_JSON_PARSING_ERROR_RECEIVED);
        return;
    }
    m_troubleLog.recover(QStringLiteral("GWX API at %1 answers again.")
                             .arg(pReply->url().toString(QUrl::RemoveUserInfo)));
    // The callback may end the client's owner, and with it the client.
    const QPointer<IRestAPIClient> self(this);
    if (pCall->onSuccess)
        pCall->onSuccess(reply);
    if (self)
        emit apiCallSuccess(reply);
}
