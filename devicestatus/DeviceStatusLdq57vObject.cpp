/*
 * Queries a loudspeaker array in stages. The status reply gives the module count, and one module
 * object per module asks its own queries; once all modules have reported, their replies are
 * decoded and the follow-up queries go out together. The current-preset reply triggers a
 * description query and one preset check per module. checkComplete finishes the cycle once every
 * follow-up, the description and each preset check have been counted. A failed query adds a row
 * and notes the most telling health gap, which decides between PartlyKnown and Connected. Rows are
 * sorted by their order value.
 */
#include "DeviceStatusLdq57vObject.h"

#include "DeviceStatusInterfaceFeatureDisplayObject.h"
#include "DeviceStatusInterfaceLDQ57VModuleObject.h"
#include "HChassis.h"
#include "PLDQ57VProtocol.h"
#include "SraLog.h"
#include "TStatusQuery.h"
#include "UModuleHealthDecoder.h"
#include "ULogExcerpt.h"
#include "UUnansweredQuery.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

using Row = DeviceStatusInterfaceFeatureDisplayObject;

// The last blank-separated word of the current-preset value, reduced to
// printable non-blank characters: it travels inside further commands.
QString presetWordOf(const QString& value)
{
    // For "USER 4 Main" the word is "Main"; a value of only blanks gives an empty word, which
    // handleCurrentPreset treats as no preset.
    const QStringList words = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString word;
    for (const QChar c : words.isEmpty() ? QString() : words.last()) {
        if (c.isPrint() && !c.isSpace())
            word += c;
    }
    return word;
}

// The gaps in what is known of an array's health, the most telling first.
const QStringList& healthGapTexts()
{
    // Short enough for the state badge of a card at 72 dpi.
    static const QStringList texts = {
        QStringLiteral("Faults unknown"), QStringLiteral("Warnings unknown"), QStringLiteral("Temp. unknown"),
        QStringLiteral("Levels unknown"), QStringLiteral("Standby unknown"),  QStringLiteral("Preset unknown"),
    };
    return texts;
}

// The gap a failed query leaves, as an index of healthGapTexts; -1 for a
// query whose answer cannot change the card's state.
int healthGapOf(int queryType)
{
    using Device = DeviceStatusInterfaceObject;
    // These map to index 0 (faults) for types 9-11 and 15-17, index 1 (warnings) for 12-14 and
    // index 2 (temperature) for 21-32. In the text list a lower index is the more telling gap.
    if ((queryType >= 9 && queryType <= 11) || (queryType >= 15 && queryType <= 17))
        return 0;
    if (queryType >= 12 && queryType <= 14)
        return 1;
    if (queryType >= 21 && queryType <= 32)
        return 2;
    switch (queryType) {
    case Device::AudioLevelQuery:
        return 3;
    case Device::StandbyStateQuery:
        return 4;
    case Device::CurrentPresetQuery:
    case Device::PresetDataQuery:
        return 5;
    default:
        return -1;
    }
}

} // namespace

DeviceStatusLdq57vObject::DeviceStatusLdq57vObject(QObject* parent)
    : DeviceStatusInterfaceObject(parent)
{
}

// The link is opened before the first query so that the status query has something to travel on.
bool DeviceStatusLdq57vObject::startCycle()
{
    openArrayLink();
    sendTransform(makeQuery(ArrayStatusQuery));
    return true;
}

void DeviceStatusLdq57vObject::requestReboot()
{
    openArrayLink();
    sendTransform(makeQuery(ArrayRebootQuery));
}

void DeviceStatusLdq57vObject::clearFamilyCycle()
{
    m_shortFollowUp = false;
    m_moduleAnswers = 0;
    m_followUpAnswers = 0;
    m_presetChecksDone = 0;
    m_presetChecksExpected = 0;
    m_descriptionSeen = false;
    m_beamPresetErrorReported = false;
    m_moduleMismatchReported = false;
    m_followUpsSent = false;
    m_healthGap = -1;
    m_firmwareVersion.clear();
    // Modules are reset and disconnected before deletion so that a module of the old cycle cannot
    // call onModuleObjectDataReady for the new one.
    for (DeviceStatusInterfaceLDQ57VModuleObject* pModule : qAsConst(m_modules)) {
        pModule->resetData();
        pModule->disconnect();
        pModule->deleteLater();
    }
    m_modules.clear();
    // The queries themselves go with the cycle's.
    m_followUps.clear();
}

// Before the design ever went online its array has no link yet: its
// chassis makes it, as going online would.
void DeviceStatusLdq57vObject::openArrayLink()
{
    auto* pArray = qobject_cast<PLDQ57VProtocol*>(channel());
    if (!pArray)
        return;
    // The chassis lends its interface before the protocol opens its query link; releaseLinks
    // undoes both, closing the link first.
    if (HChassis* pChassis = chassis())
        pChassis->lendInterface();
    pArray->openLinkForQueries();
}

void DeviceStatusLdq57vObject::releaseLinks()
{
    if (auto* pArray = qobject_cast<PLDQ57VProtocol*>(channel()))
        pArray->closeQueryLink();
    if (HChassis* pChassis = chassis())
        pChassis->returnInterface();
}

void DeviceStatusLdq57vObject::handleReply(TText* pReply)
{
    QString line;
    pReply->getReplyText(line);
    const QString body = pReply->getReplyBody();
    const QString value = valueAfterPrefix(line, pReply->getReplyTag());
    // Status and reboot replies leave the counting below untouched, because neither is a
    // follow-up.
    switch (pReply->getQueryType()) {
    case ArrayStatusQuery:
        handleArrayStatus(*pReply);
        return;
    case ArrayRebootQuery:
        emit deviceRebooted(body.isEmpty());
        return;
    default:
        break;
    }
    // An error body still falls through to the counting switch; stopping here would leave the
    // cycle waiting forever.
    if (!body.isEmpty()) {
        UUnansweredQuery::addRow(this, *pReply);
        noteHealthGap(pReply->getQueryType());
    }
    switch (pReply->getQueryType()) {
    case CurrentPresetQuery:
        handleCurrentPreset(value, body);
        break;
    case DescriptionQuery:
        parseFollowUpReply(DescriptionQuery, value, body);
        m_descriptionSeen = true;
        ++m_followUpAnswers;
        break;
    case PresetDataQuery:
        handlePresetData(pReply);
        break;
    default:
        parseFollowUpReply(pReply->getQueryType(), value, body);
        ++m_followUpAnswers;
        break;
    }
    checkComplete();
}

void DeviceStatusLdq57vObject::handleArrayStatus(const TText& reply)
{
    QString line;
    reply.getReplyText(line);
    const QString body = reply.getReplyBody();
    const QStringList parts = line.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    // The module count is the second blank-separated word of the status line, so a second word of
    // 3 starts three modules. A word that is not a number, or lies outside 1..MaxModules, ends the
    // cycle as UnknownStatus.
    if (body.isEmpty() && parts.size() >= 2) {
        bool isNumber = false;
        const int count = parts.at(1).toInt(&isNumber);
        if (isNumber && count >= 1 && count <= MaxModules) {
            startModules(count);
            return;
        }
        qCWarning(lcStatus) << "Module count out of range for" << title() << ":" << ULogExcerpt::of(parts.at(1));
        setNetworkState(UnknownStatus);
        reportReady();
        return;
    }
    // An error reply ends the cycle at once, with the state chosen from the error text.
    setNetworkState(networkStateForError(body));
    if (UUnansweredQuery::stayedBusy(body, line))
        setStatusMessage(QStringLiteral("The array is busy; refresh to ask again"));
    reportReady();
}

void DeviceStatusLdq57vObject::noteHealthGap(int queryType)
{
    const int gap = healthGapOf(queryType);
    // The lowest index is kept: gaps 3 then 1 leave 1.
    if (gap >= 0 && (m_healthGap < 0 || gap < m_healthGap))
        m_healthGap = gap;
}

void DeviceStatusLdq57vObject::startModules(int count)
{
    // All modules exist before any asks, so that no early answer finds the
    // module count still growing.
    for (int number = 1; number <= count; ++number) {
        auto* pModule = new DeviceStatusInterfaceLDQ57VModuleObject(number, title(), ipAddress(), channel(), this);
        m_modules.append(pModule);
        connect(pModule, SIGNAL(moduleObjectDataReady()), this, SLOT(onModuleObjectDataReady()));
    }
    for (DeviceStatusInterfaceLDQ57VModuleObject* pModule : qAsConst(m_modules))
        pModule->requestData();
}

void DeviceStatusLdq57vObject::onModuleObjectDataReady()
{
    // Extra signals after all modules have reported are ignored, so the follow-ups go out once per
    // cycle.
    if (m_modules.isEmpty() || m_moduleAnswers >= m_modules.size())
        return;
    if (++m_moduleAnswers < m_modules.size())
        return;
    parseLdq57vModuleReplies();
    sendFollowUps();
}

void DeviceStatusLdq57vObject::sendFollowUps()
{
    // Old firmware, as the module decoder judged it, gets the five-query set that starts with
    // InputModeQuery. Other firmware gets six queries, with BackupStrategyQuery and InputQuery.
    const QList<int> types = m_shortFollowUp ? QList<int>{ InputModeQuery, AudioLevelQuery, StandbyStateQuery,
                                                           StandbyTimeQuery, CurrentPresetQuery }
                                             : QList<int>{ BackupStrategyQuery, InputQuery, AudioLevelQuery,
                                                           StandbyStateQuery, StandbyTimeQuery, CurrentPresetQuery };
    for (int type : types) {
        TStatusQuery* pQuery = makeQuery(type);
        m_followUps.append(pQuery);
        // The queries are connected as in sendTransform but sent as one batch through sendAll;
        // m_followUpsSent tells checkComplete that the expected count is final.
        connect(pQuery, SIGNAL(replyValueReady()), this, SLOT(responseReceivedForTransform()),
                Qt::QueuedConnection);
    }
    m_followUpsSent = true;
    TStatusQuery::sendAll(channel(), m_followUps);
}

void DeviceStatusLdq57vObject::handleCurrentPreset(const QString& value, const QString& body)
{
    // An error body gives no word, so the preset counts as described without a description query.
    const QString word = body.isEmpty() ? presetWordOf(value) : QString();
    if (word.isEmpty()) {
        // Nothing to describe: the description counts as seen.
        m_descriptionSeen = true;
        ++m_followUpAnswers;
        return;
    }
    // The description reply later stands for this preset follow-up in m_followUpAnswers.
    sendTransform(makeQuery(DescriptionQuery, word));
    requestModuleData(word);
}

void DeviceStatusLdq57vObject::requestModuleData(const QString& presetWord)
{
    const int count = moduleCount();
    // Set before any check is sent, so checkComplete waits for one reply per module.
    m_presetChecksExpected = count;
    for (int number = 1; number <= count; ++number) {
        // A two-module array answers for its second module as module 3.
        const int asked = (count == 2 && number == 2) ? 3 : number;
        sendTransform(makeQuery(PresetDataQuery, QString::number(asked) + QLatin1Char(' ') + presetWord));
    }
}

void DeviceStatusLdq57vObject::handlePresetData(TText* pReply)
{
    // An error reply still counts as a finished check.
    if (!pReply->getReplyBody().isEmpty()) {
        ++m_presetChecksDone;
        return;
    }
    const QStringList tagParts = pReply->getReplyTag().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (tagParts.size() != 3) {
        // Still counted, or the cycle would never end.
        ++m_presetChecksDone;
        qCDebug(lcStatus) << "Preset response " + ipAddress() + " without a module: " + ULogExcerpt::of(pReply->getReplyTag());
        return;
    }
    QString line;
    pReply->getReplyText(line);
    // The tag's second word names the module; in a two-module array "3" is read as "2".
    parsePresetCheck(presetCheckModule(tagParts.at(1), moduleCount()), valueAfterPrefix(line, pReply->getReplyTag()));
}

// A two-module array answers for its second module as module 3.
QString DeviceStatusLdq57vObject::presetCheckModule(const QString& askedWord, int moduleCount)
{
    if (moduleCount == 2 && askedWord == QLatin1String("3"))
        return QStringLiteral("2");
    return askedWord;
}

void DeviceStatusLdq57vObject::checkComplete()
{
    // With six follow-ups, five direct answers plus the description reply (or the empty-preset
    // shortcut) make six. A three-module array also needs three preset checks before the cycle
    // finishes.
    if (!m_followUpsSent || m_followUpAnswers < m_followUps.size() || !m_descriptionSeen
        || m_presetChecksDone < m_presetChecksExpected)
        return;
    finishCycle();
}

void DeviceStatusLdq57vObject::finishCycle()
{
    // Guards against finishing a cycle that has already reported.
    if (isReadyReported())
        return;
    // A gap changes the state only while nothing more severe was raised: a card already at
    // WarningDetected keeps that state, gap or not.
    if (networkState() == Connecting && m_healthGap >= 0) {
        setNetworkState(PartlyKnown);
        setStateText(healthGapTexts().at(m_healthGap));
    } else if (networkState() == Connecting) {
        setNetworkState(Connected);
    }
    // A card without a fault row of its own gets a green Fault row at the same order, 13.
    if (!hasFaultRow())
        addIndicatorRow(QStringLiteral("Fault"), Row::Green, 13);
    qCDebug(lcStatus).noquote() << "DEBUG: All data got for " + title() + " and IP: " + ipAddress();
    reportReady();
}

QList<DeviceStatusInterfaceFeatureDisplayObject*> DeviceStatusLdq57vObject::arrangedRows(QList<Row*> rows) const
{
    // stable_sort keeps rows of equal order in the order they were added, so two order-8
    // indicators keep their sequence.
    std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) { return a->order < b->order; });
    return rows;
}

void DeviceStatusLdq57vObject::parseFollowUpReply(int queryType, const QString& value, const QString& body)
{
    // An array that answered its status query is never told to restart:
    // the row of what is missing (UUnansweredQuery) says what failed.
    if (!body.isEmpty())
        return;
    switch (queryType) {
    case AudioLevelQuery:
        addAudioLevelRows(value);
        break;
    case InputModeQuery:
    case InputQuery:
        addTextRow(QStringLiteral("Active Input Priority"), value, 5);
        break;
    case BackupStrategyQuery:
        // Only the exact value FORCE is shown as it is; every other answer reads as Signal
        // presence.
        addTextRow(QStringLiteral("Backup strategy Input Mode"),
                   value == QLatin1String("FORCE") ? value : QStringLiteral("Signal presence"), 4);
        break;
    case StandbyStateQuery:
        addFlagRow(QStringLiteral("Standby Status"), value, 1);
        break;
    case StandbyTimeQuery:
        addTextRow(QStringLiteral("Auto-Standby"),
                   value == QLatin1String("0") ? QStringLiteral("Disabled") : QStringLiteral("Enabled"), 2);
        break;
    case DescriptionQuery:
        if (!value.isEmpty())
            addTextRow(QStringLiteral("Currently Active Preset"), value, 3);
        break;
    default:
        break;
    }
}

void DeviceStatusLdq57vObject::addAudioLevelRows(const QString& value)
{
    const QStringList words = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString word = words.isEmpty() ? QString() : words.first();
    // The first word selects the rows. "18" gives a red clip and a green signal, and "19" an
    // orange limit and a green signal; both raise WarningDetected. "1" and "0" give only a green
    // or gray signal, and any other word adds no signal row.
    if (word == QLatin1String("18")) {
        raiseNetworkState(WarningDetected);
        addIndicatorRow(QStringLiteral("Amplifier Clip"), Row::Red, 8);
        addIndicatorRow(QStringLiteral("Signal Presence"), Row::Green, 6);
    } else {
        addIndicatorRow(QStringLiteral("Amplifier Clip"), Row::Gray, 8);
    }
    if (word == QLatin1String("19")) {
        raiseNetworkState(WarningDetected);
        addIndicatorRow(QStringLiteral("Amplifier Limit"), Row::Orange, 8);
        addIndicatorRow(QStringLiteral("Signal Presence"), Row::Green, 6);
    } else {
        addIndicatorRow(QStringLiteral("Amplifier Limit"), Row::Gray, 8);
    }
    if (word == QLatin1String("1"))
        addIndicatorRow(QStringLiteral("Signal Presence"), Row::Green, 6);
    else if (word == QLatin1String("0"))
        addIndicatorRow(QStringLiteral("Signal Presence"), Row::Gray, 6);
}

void DeviceStatusLdq57vObject::parseLdq57vModuleReplies()
{
    UModuleHealthDecoder decoder(this);
    for (const DeviceStatusInterfaceLDQ57VModuleObject* pModule : qAsConst(m_modules)) {
        decoder.takeReplies(pModule->moduleNumber(), pModule->transforms());
        for (const TStatusQuery* pReply : pModule->transforms()) {
            // Module queries that failed count toward the health gap just like failed follow-ups.
            if (!pReply->getReplyBody().isEmpty())
                noteHealthGap(pReply->getQueryType());
        }
    }
    decoder.addSummaryRows();
    m_firmwareVersion = decoder.firmwareVersion();
    // The decoder's firmware verdict picks the follow-up set that is sent next.
    m_shortFollowUp = decoder.isFirmwareOld();
}

bool DeviceStatusLdq57vObject::parseModuleFaultCodes(int moduleNumber, bool isFault, const QString& value)
{
    return UModuleHealthDecoder::addFaultCodeRow(this, moduleNumber, isFault, value);
}

void DeviceStatusLdq57vObject::parsePresetCheck(const QString& moduleWord, const QString& text)
{
    ++m_presetChecksDone;
    // The reply must contain MDN and MDC numbers: the first must name the asked module, and the
    // second the module count.
    static const QRegularExpression pattern(QStringLiteral("MDN(\\d+):MDC(\\d+):"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        qCDebug(lcStatus).noquote() << "Preset response " + ipAddress() + " Pattern not found! " + ULogExcerpt::of(text);
        return;
    }
    const QString mdn = match.captured(1);
    const int mdc = match.captured(2).toInt();
    // For module "2" of a three-module array, MDN2:MDC3: passes; MDN1:MDC3: raises FaultDetected
    // and adds the beam preset error row.
    if (mdn == moduleWord && mdc == moduleCount())
        return;
    raiseNetworkState(FaultDetected);
    setFaultRowAdded();
    // Each error row is added once per cycle, however many modules disagree.
    if (moduleWord.toInt() != mdn.toInt() && !m_beamPresetErrorReported) {
        addErrorRow(QStringLiteral("Fault"), Row::Red, 13, QStringLiteral("1201"), QStringLiteral("Beam Preset Error"));
        m_beamPresetErrorReported = true;
    }
    if (mdc != moduleCount() && !m_moduleMismatchReported) {
        addErrorRow(QStringLiteral("Fault"), Row::Red, 13, QStringLiteral("1103"),
                    QStringLiteral("Module count mismatch error"));
        m_moduleMismatchReported = true;
    }
}
