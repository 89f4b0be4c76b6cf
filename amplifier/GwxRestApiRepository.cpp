#include "GwxRestApiRepository.h"

#include "IRestAPIClient.h"
#include "SraLog.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTimer>

namespace {

const char* const kOutputChannelsPath = "/Device/Audio/Presets/Live/OutputProcess/Channels/";
const char* const kInputMatrixPath = "/Device/Audio/Presets/Live/InputMatrix";

} // namespace

GwxRestApiRepository::GwxRestApiRepository()
    : m_pNetwork(new QNetworkAccessManager(this))
    , m_pPollTimer(new QTimer(this))
{
    m_pPollTimer->setInterval(kPollIntervalMs);
    m_pPollTimer->setSingleShot(false);
    connect(m_pPollTimer, &QTimer::timeout, this, &GwxRestApiRepository::onPollLoopTimeout);
}

// Manager and timer are children: replies in flight are dropped with them.
GwxRestApiRepository::~GwxRestApiRepository() = default;

void GwxRestApiRepository::setIpAddress(const QString& address)
{
    m_address = address;
}

void GwxRestApiRepository::startPolling()
{
    readOutputChannels();
    readInputMatrix();
    m_pPollTimer->start();
}

void GwxRestApiRepository::stopPolling()
{
    if (m_pPollTimer->isActive())
        m_pPollTimer->stop();
}

bool GwxRestApiRepository::isPolling() const
{
    return m_pPollTimer->isActive();
}

void GwxRestApiRepository::onPollLoopTimeout()
{
    readOutputChannels();
    readInputMatrix();
}

void GwxRestApiRepository::readOutputChannels()
{
    post(buildReadRequest(QString::fromLatin1(kOutputChannelsPath)));
}

void GwxRestApiRepository::readInputMatrix()
{
    post(buildReadRequest(QString::fromLatin1(kInputMatrixPath)));
}

QJsonDocument GwxRestApiRepository::buildReadRequest(const QString& path)
{
    const QJsonArray values{QJsonObject{{QStringLiteral("id"), path}}};
    return IRestAPIClient::buildEnvelope(QString::fromLatin1(kClientId), QStringLiteral("READ"),
                                         values);
}

void GwxRestApiRepository::post(const QJsonDocument& request)
{
    if (m_address.isEmpty()) {
        qCWarning(lcGwx) << "Trying to POST while GWX IP is not set.";
        return;
    }
    QNetworkReply* pReply = m_pNetwork->post(IRestAPIClient::buildHttpRequest(m_address),
                                             IRestAPIClient::encodeBody(request));
    connect(pReply, &QNetworkReply::finished, this,
            [this, pReply] { onNetworkReplyFinished(pReply); });
}

void GwxRestApiRepository::onNetworkReplyFinished(QNetworkReply* pReply)
{
    pReply->deleteLater();
    if (pReply->error() != QNetworkReply::NoError) {
        qCWarning(lcGwx).noquote() << "REST API Error Response: " + pReply->errorString();
        emit gwxRestReplyError(pReply->errorString(), pReply->error());
        return;
    }
    // A good reply's values are not read into the model yet.
}
