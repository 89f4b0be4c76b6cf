#include "GwxModelRepository.h"

#include "IWebSocketClient.h"
#include "SraLog.h"
#include "UGwxJson.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

GwxModelRepository::GwxModelRepository() = default;

GwxModelRepository::~GwxModelRepository()
{
    releaseClient();
}

void GwxModelRepository::setWebSocketClient(IWebSocketClient* pClient)
{
    if (pClient == m_pWebSocket)
        return;
    releaseClient();
    m_pWebSocket = pClient;
    if (!pClient)
        return;
    pClient->setModelMessageHandler([this](const QString& frame) { onWebSocketMessage(frame); });
    connect(pClient, &IWebSocketClient::websocketDisconnected, this,
            &GwxModelRepository::onWebsocketDisconnect);
}

// The client may outlive the repository (both are members of one chassis):
// it must not call into a repository that is gone.
void GwxModelRepository::releaseClient()
{
    if (!m_pWebSocket)
        return;
    m_pWebSocket->setModelMessageHandler(nullptr);
    disconnect(m_pWebSocket, nullptr, this, nullptr);
    m_pWebSocket = nullptr;
}

// A chassis that never completed its set-up has no client; the repository
// is then asked in vain rather than crashing.
bool GwxModelRepository::hasClient(const char* operation) const
{
    if (m_pWebSocket)
        return true;
    qCWarning(lcGwx) << "GWX meter repository has no WebSocket client for" << operation;
    return false;
}

void GwxModelRepository::openWebSocket()
{
    if (hasClient("open") && !m_pWebSocket->isConnected())
        m_pWebSocket->reopen();
}

void GwxModelRepository::reopenWebSocket()
{
    if (hasClient("reopen"))
        m_pWebSocket->reopen();
}

void GwxModelRepository::closeWebSocket()
{
    if (hasClient("close"))
        m_pWebSocket->close();
}

bool GwxModelRepository::isWebSocketConnected() const
{
    return m_pWebSocket && m_pWebSocket->isConnected();
}

void GwxModelRepository::onWebsocketDisconnect()
{
    m_model.clear();
    m_frameWarnings.reset();
    emit websocketDisconnect();
}

// Only socket.io event frames carry readings; the rest are dropped
// silently.
void GwxModelRepository::onWebSocketMessage(const QString& frame)
{
    if (frame.startsWith(QLatin1String("42[")))
        parseReadings(frame.mid(2));
}

void GwxModelRepository::parseReadings(const QString& text)
{
    QJsonObject meters;
    QJsonArray selection;
    if (!findMeters(text, meters)
        || !meterArray(meters, "source_selection", "WebSocket meters does not contain source_selection member: ",
                       "WebSocket source_selection member is not an array: ", text, selection))
        return;
    applyInputs(selection);

    // A frame without outputs keeps the inputs it brought, unannounced: the
    // next whole frame brings both.
    QJsonArray outputs;
    if (!meterArray(meters, "output_process", "WebSocket meters does not contain output_process member: ",
                    "WebSocket output_process is not an array: ", text, outputs))
        return;
    applyOutputs(outputs);
    emit audioModelUpdate(m_model);
}

bool GwxModelRepository::meterArray(const QJsonObject& meters, const char* key, const char* missingWarning,
                                    const char* notArrayWarning, const QString& text, QJsonArray& array)
{
    const QJsonValue value = meters.value(QLatin1String(key));
    if (value.isUndefined()) {
        m_frameWarnings.warn(QLatin1String(missingWarning), text);
        return false;
    }
    if (!value.isArray()) {
        m_frameWarnings.warn(QLatin1String(notArrayWarning), text);
        return false;
    }
    array = value.toArray();
    return true;
}

bool GwxModelRepository::findMeters(const QString& text, QJsonObject& meters)
{
    QJsonObject readings;
    if (!UGwxJson::eventReadings(text, readings, text, m_frameWarnings))
        return false;
    const QJsonValue value = readings.value(QLatin1String("meters"));
    if (value.isUndefined())
        return false;
    if (!value.isObject()) {
        m_frameWarnings.warn(QStringLiteral("WebSocket readings member is not an array: "), text);
        return false;
    }
    meters = value.toObject();
    return true;
}

// The analog peak is the first of inputs 1 and 2 that shows a signal, else
// input 3; an element that is not an object reads as one without peaks.
void GwxModelRepository::applyInputs(const QJsonArray& selection)
{
    const int count = selection.size();
    m_model.analogInputPeaks.resize(count);
    m_model.digitalInputPeaks.resize(count);
    m_model.analogInputLevels.resize(count);
    m_model.digitalInputLevels.resize(count);
    for (int i = 0; i < count; ++i) {
        const QJsonObject element = selection.at(i).toObject();
        double analog = readMeterValue(element, QStringLiteral("meter_peak_1"));
        if (!(analog > 0))
            analog = readMeterValue(element, QStringLiteral("meter_peak_2"));
        if (!(analog > 0))
            analog = readMeterValue(element, QStringLiteral("meter_peak_3"));
        const double digital = readMeterValue(element, QStringLiteral("meter_peak_0"));
        m_model.analogInputPeaks[i] = analog;
        m_model.digitalInputPeaks[i] = digital;
        m_model.analogInputLevels[i] = voltsToLevel(analog);
        m_model.digitalInputLevels[i] = voltsToLevel(digital);
    }
}

void GwxModelRepository::applyOutputs(const QJsonArray& outputs)
{
    const int count = outputs.size();
    m_model.outputRms.resize(count);
    m_model.outputLevels.resize(count);
    for (int i = 0; i < count; ++i) {
        const QJsonValue rms = outputs.at(i).toObject().value(QLatin1String("meter_v_post_rms"));
        // The amplifier's own precision.
        const double value = double(float(rms.isDouble() ? rms.toDouble() : 0.0));
        m_model.outputRms[i] = value;
        m_model.outputLevels[i] = voltsToLevel(value);
    }
}

double GwxModelRepository::readMeterValue(const QJsonObject& element, const QString& key)
{
    if (!element.contains(key))
        return -1.0;
    const QJsonValue value = element.value(key);
    const double scaled = 2.5 * (value.isDouble() ? value.toDouble() : 0.0);
    return scaled > 1e-10 ? scaled : -1.0;
}

// Full scale is 40; each halving of the value is about 5 dB on the meter's
// 50 dB scale, and what lies below the scale reads 0.
double GwxModelRepository::voltsToLevel(double value)
{
    if (!(value > 0))
        return 0.0;
    const double decibels = 20.0 * std::log10(value / 40.0) * 0.8328567561957783;
    if (decibels > 0)
        return 1.0;
    if (decibels <= -50.0)
        return 0.0;
    const double level = 0.05 + (decibels + 50.0) / 50.0;
    if (level <= 0.055)
        return 0.0;
    return std::min(level, 1.0);
}
