/*
 * Base codec: virtual data and reply accessors that do nothing, plus state that every member
 * shares. Unset indices fall back to the attributes, and pollTick counts ticks down by a divider.
 * link and findChainHead build chains of linked transforms through partner and head pointers.
 * retain and release count users, while addHolder and removeHolder track attribute records and
 * switch to another holder's attributes when the current one leaves.
 */
#include "TTransform.h"

#include "CAttributes.h"
#include "HNode.h"
#include "SraLog.h"

#include <QDebug>
#include <QSet>
#include <algorithm>

TTransform::TTransform(QObject* pParent)
    : QObject(pParent)
    , m_pHeadLink(this)
{
}

TTransform::~TTransform() = default;

void TTransform::configure() {}
void TTransform::setDataInt(int) {}
void TTransform::setDataFloat(float) {}
void TTransform::setData(quint8) {}
void TTransform::setDataText(const QString&) {}
void TTransform::setReplyText(const QString&) {}
void TTransform::getDataInt(int&) const {}
void TTransform::getDataFloat(float&) const {}
void TTransform::getData(quint8&) const {}
void TTransform::getDataText(QString&) const {}
void TTransform::getReplyInt(int&) const {}
void TTransform::getReplyFloat(float&) const {}
void TTransform::getReply(quint8&) const {}
void TTransform::getReplyText(QString&) const {}
void TTransform::setReplyValue(const QString&) {}

QString TTransform::getDisplayText() const
{
    return QString();
}

void TTransform::setDisplayValue(float) {}

bool TTransform::pollTick()
{
    // With the default divider 4, the first tick goes from 0 to -1, polls and resets to 4. The
    // next ticks go to 3, 2 and 1 without polling, and the fifth tick reaches 0 and polls, so
    // every fourth tick polls.
    if (--m_pollCountdown > 0)
        return false;
    // A divider of 1 or less polls on every tick.
    m_pollCountdown = std::max(m_pollDivider, 0);
    return true;
}

QString TTransform::getNodeText()
{
    return QString();
}

bool TTransform::hasData() const
{
    return false;
}

QString TTransform::typeName() const
{
    return QStringLiteral("TTransform");
}

HNode* TTransform::node() const
{
    return m_pNode.data();
}

void TTransform::setNode(HNode* pNode)
{
    m_pNode = pNode;
}

int TTransform::ownOrAttribute(int own, int (CAttributes::*read)() const) const
{
    // An own index of 0 or more wins even without attributes.
    if (own >= 0 || !m_pAttributes)
        return own;
    return (m_pAttributes->*read)();
}

int TTransform::getIndex1() const
{
    return ownOrAttribute(m_index1, &CAttributes::index1);
}

int TTransform::getIndex2() const
{
    return ownOrAttribute(m_index2, &CAttributes::index2);
}

int TTransform::getAltIndex1() const
{
    // The alternate indices fall back to the same attribute indices as the main ones.
    return ownOrAttribute(m_altIndex1, &CAttributes::index1);
}

int TTransform::getAltIndex2() const
{
    return ownOrAttribute(m_altIndex2, &CAttributes::index2);
}

void TTransform::setIndices(int index1, int index2, bool flag)
{
    m_index1 = index1;
    m_index2 = index2;
    m_indexFlag = flag;
}

void TTransform::setReplyIndices(int index1, int index2)
{
    m_replyIndex1 = index1;
    m_replyIndex2 = index2;
}

void TTransform::setPollDivider(int divider)
{
    m_pollDivider = divider;
    // The next tick polls at once, and the new divider applies after that. For example, divider 2
    // polls on the next tick and on every second tick after it.
    m_pollCountdown = 0;
}

void TTransform::link(int mode)
{
    // Mode 0 overwrites the partner's head link, so when two transforms name the same partner, the
    // one linked last wins.
    if (mode == 0) {
        if (!m_pAttributes)
            return;
        m_pPartner = m_pAttributes->getLinkedTransform();
        if (m_pPartner)
            m_pPartner->m_pHeadLink = this;
    } else if (mode == 1) {
        // This step needs mode 0 to have run on every transform first. If A links B and B links C,
        // mode 0 sets C to B and B to A, and mode 1 on B then points C at A.
        if (m_pPartner)
            m_pPartner->m_pHeadLink = findChainHead();
    }
}

TTransform* TTransform::headLink() const
{
    // A head link whose transform is gone leaves this one at the head.
    return m_pHeadLink ? m_pHeadLink.data() : const_cast<TTransform*>(this);
}

TTransform* TTransform::findChainHead()
{
    QSet<const TTransform*> visited;
    TTransform* pCurrent = this;
    // The walk ends at a transform whose head link is itself or has been destroyed. The visited
    // set catches a loop at the first transform that comes up again.
    while (pCurrent->headLink() != pCurrent) {
        visited.insert(pCurrent);
        pCurrent = pCurrent->headLink();
        if (visited.contains(pCurrent)) {
            qCWarning(lcDocument).nospace() << "Linked controls form a loop; it is cut at the control linked to id "
                                 << (m_pAttributes ? m_pAttributes->link() : 0u);
            m_pHeadLink = this;
            return this;
        }
    }
    return pCurrent;
}

QStringList TTransform::leadingSetFields(int maxCount) const
{
    QStringList fields;
    if (!m_pAttributes)
        return fields;
    // split keeps empty parts by default, so "a,,b" yields only "a", and an empty set yields no
    // fields.
    const QStringList all = m_pAttributes->set().split(',');
    for (const QString& field : all) {
        if (field.isEmpty() || fields.size() >= maxCount)
            break;
        fields << field;
    }
    return fields;
}

void TTransform::retain()
{
    // Retaining after a release to 0 makes the transform active again.
    ++m_useCount;
    m_active = true;
}

bool TTransform::release()
{
    // A release without a matching retain returns false and leaves the count and the active flag
    // unchanged.
    if (m_useCount <= 0)
        return false;
    if (--m_useCount > 0)
        return false;
    m_active = false;
    return true;
}

void TTransform::addHolder(CAttributes* pAttributes)
{
    // Null and duplicate holders are ignored, so each record appears at most once.
    if (pAttributes && !m_holders.contains(pAttributes))
        m_holders.append(pAttributes);
}

bool TTransform::removeHolder(CAttributes* pAttributes)
{
    m_holders.removeAll(pAttributes);
    if (m_pAttributes == pAttributes) {
        // The transform switches only when the removed holder supplied its attributes. It then
        // takes the last remaining holder and reconfigures; with no holder left it keeps its
        // settings and is not reconfigured.
        m_pAttributes = m_holders.isEmpty() ? nullptr : m_holders.last();
        if (m_pAttributes)
            configure();
    }
    // The result depends only on the holders, not on the use count.
    return m_holders.isEmpty();
}
