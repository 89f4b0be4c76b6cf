#include "GwxRestApiRepository.h"

#include "IRestAPIClient.h"
#include "SraLog.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>

namespace {

const char* const kOutputChannelsPath = "/Device/Audio/Presets/Live/OutputProcess/Channels/";
const char* const kInputMatrixPath = "/Device/Audio/Presets/Live/InputMatrix";

} // namespace

GwxRestApiRepository::GwxRestApiRepository()
    : m_pPollTimer(new QTimer(this))
{
    m_pPollTimer->setInterval(kPollIntervalMs);
    m_pPollTimer->setSingleShot(false);
    connect(m_pPollTimer, &QTimer::timeout, this, &GwxRestApiRepository::onPollLoopTimeout);
}

// The timer and a client of its own are children. A client handed over
// may outlive the repository: its replies find the repository gone.
GwxRestApiRepository::~GwxRestApiRepository() = default;

void GwxRestApiRepository::setIpAddress(const QString& address)
{
    m_address = address;
}

void GwxRestApiRepository::setRestClient(IRestAPIClient* pClient)
{
    if (pClient == m_pRestClient)
        return;
    // A client of its own goes, with whatever it still has under way.
    if (m_pRestClient && m_pRestClient->parent() == this)
        delete m_pRestClient.data();
    m_pRestClient = pClient;
}

IRestAPIClient& GwxRestApiRepository::restClient()
{
    if (!m_pRestClient)
        m_pRestClient = new IRestAPIClient(this);
    return *m_pRestClient;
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
    // A good reply's values are not read into the model yet.
    const QPointer<GwxRestApiRepository> self(this);
    restClient().post(m_address, request, {}, {},
                      [self](QNetworkReply::NetworkError error, const QString& errorText) {
                          if (self)
                              self->onReplyError(error, errorText);
                      });
}

void GwxRestApiRepository::onReplyError(QNetworkReply::NetworkError error, const QString& errorText)
{
    qCWarning(lcGwx).noquote() << "REST API Error Response: " + errorText;
    emit gwxRestReplyError(errorText, error);
}
