/*
 * Asks one array module's queries as one batch and counts the answers. When every query has
 * answered once, it emits moduleObjectDataReady and keeps the queries so the device can read their
 * replies.
 */
#include "DeviceStatusInterfaceLDQ57VModuleObject.h"

#include "PProtocol.h"
#include "TStatusQuery.h"

#include <algorithm>

DeviceStatusInterfaceLDQ57VModuleObject::DeviceStatusInterfaceLDQ57VModuleObject(int moduleNumber,
                                                                                 const QString& title,
                                                                                 const QString& ipAddress,
                                                                                 PProtocol* pChannel,
                                                                                 QObject* parent)
    : QObject(parent)
    , m_moduleNumber(moduleNumber)
    , m_pChannel(pChannel)
    , m_ipAddress(ipAddress)
    , m_title(title)
{
}

DeviceStatusInterfaceLDQ57VModuleObject::~DeviceStatusInterfaceLDQ57VModuleObject()
{
    resetData();
}

// Each module has its own query types: module 1 asks eight and modules 2 and 3 ask seven each, so
// a module's completion count depends on its number.
QList<int> DeviceStatusInterfaceLDQ57VModuleObject::queryTypesFor(int moduleNumber)
{
    switch (moduleNumber) {
    case 1:
        return { 9, 12, 15, 18, 21, 22, 23, 24 };
    case 2:
        return { 10, 13, 16, 25, 26, 27, 28 };
    case 3:
        return { 11, 14, 17, 29, 30, 31, 32 };
    default:
        return {};
    }
}

void DeviceStatusInterfaceLDQ57VModuleObject::buildQueries()
{
    for (int queryType : queryTypesFor(m_moduleNumber))
        m_transforms.append(new TStatusQuery(queryType));
}

void DeviceStatusInterfaceLDQ57VModuleObject::requestData()
{
    // Clearing first drops the queries and count of an earlier request, so a repeated requestData
    // never mixes two batches.
    resetData();
    buildQueries();
    for (TStatusQuery* pQuery : qAsConst(m_transforms)) {
        // Queued: an answer never arrives inside the request that asked.
        connect(pQuery, SIGNAL(replyValueReady()), this, SLOT(responseReceivedForTransform()),
                Qt::QueuedConnection);
    }
    TStatusQuery::sendAll(m_pChannel, m_transforms);
}

void DeviceStatusInterfaceLDQ57VModuleObject::responseReceivedForTransform()
{
    // Looked up by address before use: a reply of an earlier cycle may come
    // from a query that is about to go.
    const QObject* pSender = sender();
    const auto found = std::find(m_transforms.cbegin(), m_transforms.cend(), pSender);
    if (found == m_transforms.cend())
        return;
    TStatusQuery* pQuery = *found;
    // One answer per query, however often the protocol reports.
    disconnect(pQuery, nullptr, this, nullptr);
    ++m_answers;
    // Example: module 2 has seven queries, so the signal goes out on the seventh distinct answer.
    if (isComplete())
        emit moduleObjectDataReady();
}

bool DeviceStatusInterfaceLDQ57VModuleObject::isComplete() const
{
    // An empty list never counts as complete, so a module numbered outside 1..3 never reports.
    return !m_transforms.isEmpty() && m_answers == m_transforms.size();
}

void DeviceStatusInterfaceLDQ57VModuleObject::resetData()
{
    m_answers = 0;
    for (TStatusQuery* pQuery : qAsConst(m_transforms)) {
        // Disconnecting before deleteLater keeps a query that answers before its deletion from
        // reaching this module.
        pQuery->disconnect();
        pQuery->deleteLater();
    }
    m_transforms.clear();
}
