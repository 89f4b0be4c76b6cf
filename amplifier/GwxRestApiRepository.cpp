/*
 * Polls two subtrees of a GWX amplifier's live preset over REST and keeps the output gains, output
 * mutes and input mutes from the replies in m_model. startPolling makes one immediate read, then
 * starts a repeating timer. Each read posts READ requests for the output channels and the input
 * matrix through a REST client that is either handed over or made on first use. Each reply goes to
 * handleReply, which sorts its values by their id paths, stores what it recognises through storeAt
 * and emits gwxRestPostSuccess with the whole model. Network failures are passed on as
 * gwxRestReplyError.
 */
#include "GwxRestApiRepository.h"

#include "IRestAPIClient.h"
#include "SraLog.h"
#include "ULogExcerpt.h"
#include "UGwxJson.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// Both paths are sent verbatim as the id of a READ request.
const char* const kOutputChannelsPath = "/Device/Audio/Presets/Live/OutputProcess/Channels/";
const char* const kInputMatrixPath = "/Device/Audio/Presets/Live/InputMatrix";

// Processing blocks of an output channel that have gains of their own.
const char* const kBlocksWithGains[] = {"DynamicEq", "IIR", "TruePowerLimiter", "CurrentLimiterRMS",
                                        "CurrentClamp", "ClipLimiter", "PeakLimiter",
                                        "VoltageLimiterRMS", "ThermalLimiter"};

// Texts for the ways numberFromId can fail, with one set per marker, so a log line tells a channel
// id from an input-mute id.
struct IdWarnings
{
    const char* noMarker;
    const char* noNumber;
    // Used when the text between the first and second '-' is not a base-10 int.
    const char* nonNumeric;
    const char* noPart;
};

const IdWarnings kChannelWarnings{
    "Channel Index not found in Output result id: ",
    "Channel node in resposne's value id does not contain a channel number: ",
    "Channel node in response's value id and a non-numeric id: ",
    "No Channel number found in response id: "};

const IdWarnings kInputWarnings{
    "Channel Index not found in Input Mute result id: ",
    "Channel node for Input Response's value id does not contain a channel number: ",
    "Channel node for Input response's value id is a non-numeric id: ",
    "No Channel number found for Input response id: "};

// The number after the marker in the first path part that holds it.
int numberFromId(const QString& id, const QString& marker, const IdWarnings& warnings)
{
    if (!id.contains(marker)) {
        qCWarning(lcGwx).noquote() << warnings.noMarker + ULogExcerpt::of(id);
        return -1;
    }
    // Empty parts from a leading or doubled '/' are kept but never contain the marker. For
    // example, .../Channels/Channel-2/Gain/Value gives the part Channel-2, which splits into
    // Channel and 2, so the result is 2.
    const QStringList parts = id.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    for (const QString& part : parts) {
        if (!part.contains(marker))
            continue;
        const QStringList pieces = part.split(QLatin1Char('-'));
        if (pieces.size() < 2) {
            qCWarning(lcGwx).noquote() << warnings.noNumber + ULogExcerpt::of(part);
            return -1;
        }
        bool numeric = false;
        // Only the text between the first and second '-' is read, so Channel-1-x still gives 1.
        const int number = pieces.at(1).toInt(&numeric, 10);
        if (!numeric) {
            qCWarning(lcGwx).noquote() << warnings.nonNumeric + ULogExcerpt::of(part);
            return -1;
        }
        // The range check keeps storeAt from growing the model lists past kMaxChannelNumber + 1
        // entries because of a stray id.
        if (number < 0 || number > GwxRestApiRepository::kMaxChannelNumber) {
            qCWarning(lcGwx).noquote() << "Channel number out of range in response id: " + ULogExcerpt::of(id);
            return -1;
        }
        return number;
    }
    qCWarning(lcGwx).noquote() << warnings.noPart + ULogExcerpt::of(id);
    return -1;
}

// Grows the list to hold the index, new entries taking the default.
template<typename T>
void storeAt(QList<T>& list, int index, T value)
{
    // The index must not be negative; callers pass only numbers that numberFromId accepted. For
    // example, a list of 2 with index 3 is resized to 4, which leaves entry 2 at T's default.
    if (list.size() <= index)
        list.resize(index + 1);
    list[index] = value;
}

// A missing or non-object data member, or a missing key, gives an undefined value, which the store
// methods reject through their type checks.
QJsonValue dataValue(const QJsonObject& entry, const char* key)
{
    return entry.value(QLatin1String("data")).toObject().value(QLatin1String(key));
}

} // namespace

// Repeats every kPollIntervalMs until stopped, and each timeout reads both subtrees again.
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
    // Handing over the same client again does nothing. Only a client this repository made itself
    // (its child) is deleted; a client that was handed over is just dropped.
    if (pClient == m_pRestClient)
        return;
    // A client of its own goes, with whatever it still has under way.
    if (m_pRestClient && m_pRestClient->parent() == this)
        delete m_pRestClient.data();
    m_pRestClient = pClient;
}

IRestAPIClient& GwxRestApiRepository::restClient()
{
    // Makes a child client on first use when none was handed over, so post always has one.
    if (!m_pRestClient)
        m_pRestClient = new IRestAPIClient(this);
    return *m_pRestClient;
}

void GwxRestApiRepository::startPolling()
{
    // Reads at once so that the first values do not wait a whole interval.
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
    // One value whose id is the subtree path.
    const QJsonArray values{QJsonObject{{QStringLiteral("id"), path}}};
    return IRestAPIClient::buildEnvelope(QString::fromLatin1(kClientId), QStringLiteral("READ"),
                                         values);
}

void GwxRestApiRepository::post(const QJsonDocument& request)
{
    // With no address set, the request is dropped with a warning and no error signal.
    if (m_address.isEmpty()) {
        qCWarning(lcGwx) << "Trying to POST while GWX IP is not set.";
        return;
    }
    // The callbacks hold a QPointer rather than this, so a reply or error that arrives after the
    // repository is destroyed is ignored.
    const QPointer<GwxRestApiRepository> self(this);
    restClient().post(m_address, request,
                      [self](const QJsonDocument& reply) {
                          if (self)
                              self->handleReply(reply);
                      },
                      {},
                      [self](QNetworkReply::NetworkError error, const QString& errorText) {
                          if (self)
                              self->onReplyError(error, errorText);
                      });
}

void GwxRestApiRepository::onReplyError(QNetworkReply::NetworkError error, const QString& errorText)
{
    // The client has warned of the failure already.
    qCDebug(lcGwx).noquote() << "REST API Error Response: " + ULogExcerpt::of(errorText);
    // Only logs at debug level and forwards the text and error code to listeners.
    emit gwxRestReplyError(errorText, error);
}

void GwxRestApiRepository::handleReply(const QByteArray& body)
{
    // Parses a raw body. A body that is not a JSON object warns and emits nothing.
    const QJsonDocument reply = QJsonDocument::fromJson(body);
    if (!reply.isObject()) {
        qCWarning(lcGwx).noquote() << "Invalid JSON Response from GWX API: " + ULogExcerpt::of(body);
        return;
    }
    handleReply(reply);
}

void GwxRestApiRepository::handleReply(const QJsonDocument& reply)
{
    // Emits gwxRestPostSuccess only when the values list is present and non-empty and its first
    // entry is an object with an id. For a single value, its channel must also be readable.
    // Otherwise the model is left unchanged.
    const QJsonObject root = reply.object();
    QJsonArray values;
    if (!UGwxJson::valuesList(root, values))
        return;
    if (values.isEmpty()) {
        qCWarning(lcGwx) << "Values list is empty.";
        return;
    }
    if (!values.at(0).isObject()) {
        qCWarning(lcGwx) << "Values list item is not an object.";
        return;
    }
    const QJsonObject first = values.at(0).toObject();
    if (!first.contains(QLatin1String("id"))) {
        qCWarning(lcGwx) << "Value Object does not contain member: id";
        return;
    }
    // A single value goes through applySingleValue, which can refuse it. A longer list is applied
    // entry by entry, and bad entries are skipped without stopping the signal.
    if (values.size() == 1) {
        // A non-string id reads as empty, so it counts as unhandled and the success signal is
        // still emitted.
        if (!applySingleValue(first, first.value(QLatin1String("id")).toString(), root))
            return;
    } else {
        applyValuesList(values);
    }
    emit gwxRestPostSuccess(m_model);
}

// A mute or gain outside "OutputProcess" (an input mute) changes nothing
// here; the next poll of the subtree brings it.
bool GwxRestApiRepository::applySingleValue(const QJsonObject& entry, const QString& id,
                                            const QJsonObject& reply)
{
    // Any id containing Mute counts as a mute, even one that also names a gain.
    const bool mute = id.contains(QLatin1String("Mute"));
    if (!mute && !isGainId(id)) {
        qCDebug(lcGwx).noquote() << "Unhandled response command: " + ULogExcerpt::of(id);
        return true;
    }
    if (!id.contains(QLatin1String("OutputProcess")))
        return true;
    // Returns false, which suppresses the success signal, only when the channel number cannot be
    // read. A value of the wrong type warns but still counts as handled.
    const int channel = channelFromId(id);
    if (channel < 0)
        return false;
    const bool stored = mute ? storeOutputMute(channel, entry) : storeGain(channel, entry);
    if (!stored)
        qCWarning(lcGwx).noquote() << (mute ? "Response JSON boolValue is not a bool: "
                                            : "Response JSON floatValue is NaN: ")
                + ULogExcerpt::of(UGwxJson::compactText(reply));
    return true;
}

void GwxRestApiRepository::applyValuesList(const QJsonArray& values)
{
    for (const QJsonValue& value : values) {
        if (!value.isObject()) {
            qCWarning(lcGwx) << "Found non-object in GWX response value list.";
            continue;
        }
        const QJsonObject entry = value.toObject();
        QString id;
        if (!UGwxJson::stringMember(entry, QStringLiteral("id"), id))
            continue;
        // Output gains that are not mutes are stored first, then output mutes, then input mutes by
        // their InMute number. Anything else is skipped silently, including a Mute id outside
        // OutputProcess that lacks InMute.
        const bool output = id.contains(QLatin1String("OutputProcess"));
        if (!id.contains(QLatin1String("Mute"))) {
            if (!output || !isGainId(id))
                continue;
            const int channel = channelFromId(id);
            // A channel of -1 has already been warned about in numberFromId, so only a bad value
            // type warns here.
            if (channel >= 0 && !storeGain(channel, entry))
                qCWarning(lcGwx).noquote() << "Response JSON floatValue is NaN: " + ULogExcerpt::of(id);
        } else if (output) {
            const int channel = channelFromId(id);
            if (channel >= 0 && !storeOutputMute(channel, entry))
                qCWarning(lcGwx).noquote() << "Response JSON boolValue is not a bool: " + ULogExcerpt::of(id);
        } else if (id.contains(QLatin1String("InMute"))) {
            const int input = inputFromId(id);
            if (input >= 0 && !storeInputMute(input, entry))
                qCWarning(lcGwx).noquote() << "Response JSON boolValue is not a bool: " + ULogExcerpt::of(id);
        }
    }
}

bool GwxRestApiRepository::storeGain(int channel, const QJsonObject& entry)
{
    const QJsonValue value = dataValue(entry, "floatValue");
    if (!value.isDouble())
        return false;
    const double gain = value.toDouble();
    // The two lists grow together.
    storeAt(m_model.outputGains, channel, gain);
    storeAt(m_model.outputGainLevels, channel, gainToPercent(gain));
    return true;
}

bool GwxRestApiRepository::storeOutputMute(int channel, const QJsonObject& entry)
{
    const QJsonValue value = dataValue(entry, "boolValue");
    if (!value.isBool())
        return false;
    storeAt(m_model.outputMutes, channel, value.toBool());
    return true;
}

bool GwxRestApiRepository::storeInputMute(int input, const QJsonObject& entry)
{
    const QJsonValue value = dataValue(entry, "boolValue");
    if (!value.isBool())
        return false;
    // Input mutes are kept as 1 or 0, unlike the bool output mutes.
    storeAt(m_model.inputMutes, input, value.toBool() ? 1 : 0);
    return true;
}

int GwxRestApiRepository::gainToPercent(double gain)
{
    // The logarithm has no value there, and no int could hold it.
    if (!std::isfinite(gain) || gain <= 0)
        return 0;
    // Each halving of the gain takes 10 off. Gain 1 gives (0 + 10) / 10 * 100 = 100, gain 0.5
    // gives 90, and gain 1/1024 gives 0. Truncation drops fractions, so gain 0.7 gives 94, and
    // gains above 1 are clamped to 100.
    const double level = std::trunc(((std::log(gain) / 0.6931471805599453) + 10) / 10 * 100);
    return int(std::clamp(level, 0.0, 100.0));
}

bool GwxRestApiRepository::isGainId(const QString& id)
{
    if (!id.contains(QLatin1String("Gain")))
        return false;
    // Substring match that excludes any id naming one of kBlocksWithGains anywhere in it. So
    // .../Channel-0/Gain/Value counts, while an id with /IIR/ before its Gain part does not.
    return std::none_of(std::begin(kBlocksWithGains), std::end(kBlocksWithGains),
                        [&id](const char* block) { return id.contains(QLatin1String(block)); });
}

int GwxRestApiRepository::channelFromId(const QString& id)
{
    // The marker includes the dash, so the Channels part before Channel-2 is never taken for the
    // channel.
    return numberFromId(id, QStringLiteral("Channel-"), kChannelWarnings);
}

int GwxRestApiRepository::inputFromId(const QString& id)
{
    return numberFromId(id, QStringLiteral("InMute-"), kInputWarnings);
}
