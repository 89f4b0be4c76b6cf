/*
 * Runs a card's refresh as a numbered cycle. requestData clears the previous cycle, then the
 * subclass's startCycle sends queries made with makeQuery and sendTransform; each reply arrives
 * queued at responseReceivedForTransform, is matched to this cycle's queries and is passed once to
 * handleReply. When the subclass calls reportReady, the cycle's state, wording and rows are copied
 * into the shown picture and interfaceObjectDataReady is emitted. A row may sit in both the
 * cycle's list and the shown list, so every deletion path checks the other list first.
 */
#include "DeviceStatusInterfaceObject.h"

#include "DeviceStatusFamily.h"
#include "DeviceStatusInterfaceFeatureDisplayObject.h"
#include "DeviceStatusNetworkState.h"
#include "HChassis.h"
#include "PProtocol.h"
#include "SraLog.h"
#include "TStatusQuery.h"
#include "coreString.h"

#include <QTimer>

#include <algorithm>

namespace {

using Row = DeviceStatusInterfaceFeatureDisplayObject;

} // namespace

DeviceStatusInterfaceObject::DeviceStatusInterfaceObject(QObject* parent)
    : QObject(parent)
{
}

// Queries of earlier cycles were already handed to deleteLater by clearCycle; only the current
// cycle's queries remain here.
DeviceStatusInterfaceObject::~DeviceStatusInterfaceObject()
{
    // The queries have no parent; a protocol that still serves one only
    // watches it.
    qDeleteAll(m_ownedTransforms);
}

void DeviceStatusInterfaceObject::setDeviceType(const QString& typeName)
{
    const DeviceStatusFamily* pFamily = DeviceStatusFamily::byTypeName(typeName);
    // An unknown type name gives OtherDevice (0).
    m_deviceType = pFamily ? pFamily->deviceType : OtherDevice;
}

void DeviceStatusInterfaceObject::setChannel(PProtocol* pChannel)
{
    m_pChannel = pChannel;
}

PProtocol* DeviceStatusInterfaceObject::channel() const
{
    return m_pChannel;
}

// ---- the cycle -------------------------------------------------------------

void DeviceStatusInterfaceObject::requestData()
{
    // clearCycle bumps the cycle number before anything is sent, so a deferred report of the
    // previous cycle can no longer land.
    clearCycle();
    m_isCycleRunning = true;
    if (!startCycle())
        reportReadyLater(); // nothing to ask: the card is done at once
}

void DeviceStatusInterfaceObject::resetData()
{
    dropPicture();
    clearCycle();
}

void DeviceStatusInterfaceObject::clearCycle()
{
    // reportReadyLater compares against this number: a report queued in cycle 4 finds 5 here after
    // a reset and does nothing.
    ++m_cycle;
    m_isCycleRunning = false;
    m_state = Connecting;
    m_wording = Wording();
    m_faultRowAdded = false;
    m_readyReported = false;
    clearFamilyCycle();
    // A reply still on its way finds no query of this cycle and is dropped;
    // the protocols watch the queries and drop replies for deleted ones.
    for (TStatusQuery* pQuery : qAsConst(m_ownedTransforms)) {
        pQuery->disconnect();
        pQuery->deleteLater();
    }
    m_ownedTransforms.clear();
    m_handled.clear();
    // The views are told the rows are gone before the event loop deletes
    // them; rows the card still shows stay. Listeners of the device stay:
    // they are not the device's.
    for (Row* pRow : qAsConst(m_featureRows)) {
        if (!m_shownRows.contains(pRow))
            pRow->deleteLater();
    }
    // Views are told only when rows existed, so a card without rows clears without a signal.
    const bool hadRows = !m_featureRows.isEmpty();
    m_featureRows.clear();
    if (hadRows)
        emit featureRowsChanged();
}

// The complete cycle becomes what the card shows; the views take the new
// rows before the rows they replace go.
void DeviceStatusInterfaceObject::showCycle()
{
    // The old list is copied first because m_shownRows is overwritten below; a row that is still
    // in the new list survives.
    const QList<Row*> replaced = m_shownRows;
    m_hasPicture = true;
    m_shownState = m_state;
    m_shownWording = m_wording;
    m_shownRows = m_featureRows;
    m_shownModuleCount = moduleCount();
    emit featureRowsChanged();
    for (Row* pRow : replaced) {
        if (!m_shownRows.contains(pRow))
            pRow->deleteLater();
    }
}

void DeviceStatusInterfaceObject::dropPicture()
{
    // A shown row that the running cycle also holds is left for clearCycle to delete.
    const QList<Row*> shown = m_shownRows;
    m_hasPicture = false;
    m_shownState = Connecting;
    m_shownWording = Wording();
    m_shownRows.clear();
    m_shownModuleCount = 0;
    for (Row* pRow : shown) {
        if (!m_featureRows.contains(pRow))
            pRow->deleteLater();
    }
    if (!shown.isEmpty())
        emit featureRowsChanged();
}

void DeviceStatusInterfaceObject::setChassis(HChassis* pChassis)
{
    m_pChassis = pChassis;
}

HChassis* DeviceStatusInterfaceObject::chassis() const
{
    // Falls back to the parent when no chassis was set or the set one was destroyed, since the
    // QPointer then reads null.
    return m_pChassis ? m_pChassis.data() : qobject_cast<HChassis*>(parent());
}

TStatusQuery* DeviceStatusInterfaceObject::makeQuery(int queryType, const QString& argument)
{
    // The query is owned here but not sent; sendTransform or a batch send does that.
    auto* pQuery = new TStatusQuery(queryType, argument);
    m_ownedTransforms.append(pQuery);
    return pQuery;
}

void DeviceStatusInterfaceObject::sendTransform(TStatusQuery* pQuery)
{
    // Queued: an answer never arrives inside the call that asked.
    connect(pQuery, SIGNAL(replyValueReady()), this, SLOT(responseReceivedForTransform()), Qt::QueuedConnection);
    TStatusQuery::send(m_pChannel, pQuery);
}

void DeviceStatusInterfaceObject::responseReceivedForTransform()
{
    // Looked up by address before use: only queries of this cycle count.
    const QObject* pSender = sender();
    const auto found = std::find(m_ownedTransforms.cbegin(), m_ownedTransforms.cend(), pSender);
    if (found == m_ownedTransforms.cend()) {
        qCDebug(lcStatus) << "Reply for a query of an earlier cycle dropped";
        return;
    }
    TStatusQuery* pQuery = *found;
    // A protocol that signals the same query twice has it handled once.
    if (m_handled.contains(pQuery))
        return;
    m_handled.insert(pQuery);
    // The query itself is passed as the reply.
    handleReply(pQuery);
}

void DeviceStatusInterfaceObject::reportReady()
{
    // Later calls in the same cycle do nothing, so subclasses may report from several paths.
    if (m_readyReported)
        return;
    m_readyReported = true;
    m_isCycleRunning = false;
    showCycle();
    emit interfaceObjectDataReady();
}

void DeviceStatusInterfaceObject::reportReadyLater()
{
    const int cycle = m_cycle;
    // Deferred to the event loop so that requestData returns before the report; the captured cycle
    // number discards the report if the card was reset meanwhile.
    QTimer::singleShot(0, this, [this, cycle] {
        if (cycle == m_cycle)
            reportReady();
    });
}

// ---- state -----------------------------------------------------------------

void DeviceStatusInterfaceObject::raiseNetworkState(int newState)
{
    // Lower numbers are more severe, and Connecting gives way to anything. From WarningDetected
    // (4), FaultDetected (3) is taken but Standby (5) is ignored.
    if (m_state != Connecting && m_state <= newState)
        return;
    m_state = newState;
}

QString DeviceStatusInterfaceObject::networkStateText(int state)
{
    return QString::fromLatin1(DeviceStatusNetworkState::of(state).text);
}

QString DeviceStatusInterfaceObject::networkStateColor(int state)
{
    return QString::fromLatin1(DeviceStatusNetworkState::of(state).colour);
}

QString DeviceStatusInterfaceObject::networkStateTextColor(int state)
{
    return QString::fromLatin1(DeviceStatusNetworkState::of(state).textColour);
}

QString DeviceStatusInterfaceObject::statusMessage(int state)
{
    return QString::fromLatin1(DeviceStatusNetworkState::of(state).message);
}

QString DeviceStatusInterfaceObject::statusImage(int state)
{
    return QString::fromLatin1(DeviceStatusNetworkState::of(state).image);
}

int DeviceStatusInterfaceObject::severityRank(int state)
{
    // Doubling leaves an odd slot for PartlyKnown: FaultDetected ranks 6, UnknownStatus 12,
    // PartlyKnown 13 and Connected 14.
    return state == PartlyKnown ? 2 * UnknownStatus + 1 : 2 * state;
}

DeviceStatusInterfaceObject::Wording DeviceStatusInterfaceObject::wording() const
{
    return m_hasPicture ? m_shownWording : m_wording;
}

QString DeviceStatusInterfaceObject::shownNetworkStateText() const
{
    const QString text = wording().stateText;
    // An empty cycle text falls back to the state's own text from the state table.
    return text.isEmpty() ? networkStateText(shownNetworkState()) : text;
}

QString DeviceStatusInterfaceObject::shownStatusMessage() const
{
    const QString message = wording().statusMessage;
    return message.isEmpty() ? statusMessage(shownNetworkState()) : message;
}

int DeviceStatusInterfaceObject::networkStateForError(const QString& body)
{
    // Only a body that starts with the network error text means unreachable; every other error
    // body gives UnknownStatus.
    return body.startsWith(IDS_NETWORK_ERROR) ? DeviceUnreachable : UnknownStatus;
}

QString DeviceStatusInterfaceObject::valueAfterPrefix(const QString& text, const QString& prefix)
{
    if (!text.startsWith(prefix))
        return text;
    // A line made of the tag, blanks and a value yields just the trimmed value; text that does not
    // start with the prefix comes back whole.
    return text.mid(prefix.size()).trimmed();
}

QString DeviceStatusInterfaceObject::temperatureText(int celsius)
{
    // 37 gives "37C / 98.6F": Fahrenheit uses up to six significant digits, so a fraction shows
    // only when there is one.
    return QString::number(celsius) + QStringLiteral("C / ") + QString::number(celsius * 9.0 / 5.0 + 32.0, 'g', 6)
        + QLatin1Char('F');
}

// ---- rows ------------------------------------------------------------------

QList<DeviceStatusInterfaceFeatureDisplayObject*> DeviceStatusInterfaceObject::sortedFeatureRows() const
{
    return arrangedRows(m_featureRows);
}

QList<DeviceStatusInterfaceFeatureDisplayObject*> DeviceStatusInterfaceObject::shownFeatureRows() const
{
    // With no picture, the running cycle's rows are shown as they arrive.
    return m_hasPicture ? arrangedRows(m_shownRows) : sortedFeatureRows();
}

DeviceStatusInterfaceFeatureDisplayObject* DeviceStatusInterfaceObject::addRow(int rowType, const QString& name,
                                                                               int order)
{
    // Rows are children of the card and are not announced here, so callers set their fields before
    // announced emits.
    auto* pRow = new Row(this);
    pRow->rowType = rowType;
    pRow->name = name;
    pRow->order = order;
    m_featureRows.append(pRow);
    return pRow;
}

// A row is announced once it is complete: views read it as they are told.
DeviceStatusInterfaceFeatureDisplayObject* DeviceStatusInterfaceObject::announced(Row* pRow)
{
    emit featureRowsChanged();
    return pRow;
}

DeviceStatusInterfaceFeatureDisplayObject* DeviceStatusInterfaceObject::addIndicatorRow(const QString& name,
                                                                                        int indicator, int order)
{
    Row* pRow = addRow(Row::TypeIndicator, name, order);
    pRow->indicator = indicator;
    return announced(pRow);
}

DeviceStatusInterfaceFeatureDisplayObject* DeviceStatusInterfaceObject::addTextRow(const QString& name,
                                                                                   const QString& value, int order)
{
    Row* pRow = addRow(Row::TypeText, name, order);
    pRow->value = value;
    return announced(pRow);
}

DeviceStatusInterfaceFeatureDisplayObject* DeviceStatusInterfaceObject::addCodeRow(const QString& name,
                                                                                   const QString& value,
                                                                                   const QString& errorText,
                                                                                   int order)
{
    Row* pRow = addRow(Row::TypeWarning, name, order);
    pRow->value = value;
    pRow->errorText = errorText;
    return announced(pRow);
}

DeviceStatusInterfaceFeatureDisplayObject* DeviceStatusInterfaceObject::addFlagRow(const QString& name,
                                                                                   const QString& value, int order)
{
    Row* pRow = addRow(Row::TypeIndicator, name, order);
    pRow->value = value;
    // Any value other than exactly "0", an empty one included, counts as set and raises the card
    // toward Standby.
    if (value == QLatin1String("0")) {
        pRow->indicator = Row::Gray;
    } else {
        pRow->indicator = Row::Yellow;
        raiseNetworkState(Standby);
    }
    return announced(pRow);
}

DeviceStatusInterfaceFeatureDisplayObject* DeviceStatusInterfaceObject::addErrorRow(const QString& name,
                                                                                    int indicator, int order,
                                                                                    const QString& errorCode,
                                                                                    const QString& errorText)
{
    Row* pRow = addRow(Row::TypeError, name, order);
    pRow->indicator = indicator;
    pRow->errorCode = errorCode;
    pRow->errorText = errorText;
    return announced(pRow);
}

DeviceStatusInterfaceFeatureDisplayObject* DeviceStatusInterfaceObject::addHeaderRow(const QString& name, int order)
{
    return announced(addRow(Row::TypeHeader, name, order));
}

void DeviceStatusInterfaceObject::moveLastRowTo(int position)
{
    if (m_featureRows.isEmpty())
        return;
    Row* pRow = m_featureRows.takeLast();
    // The position is clamped to the list: -3 puts the row first, and a position past the end puts
    // it last.
    m_featureRows.insert(qBound(0, position, static_cast<int>(m_featureRows.size())), pRow);
    emit featureRowsChanged();
}
