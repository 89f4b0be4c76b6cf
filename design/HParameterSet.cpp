#include "HParameterSet.h"

#include "coreString.h"

#include <QRegularExpression>

HParameterSet::HParameterSet() = default;

void HParameterSet::parseAssign(const QXmlAttributes&, bool) {}

bool HParameterSet::completeParse()
{
    HNode::completeParse();
    static const QRegularExpression dotsAndBlanks(QStringLiteral("[. ]"));
    setTitle(QString(title()).remove(dotsAndBlanks));
    setTypenum(QStringLiteral("0"));
    return true;
}

void HParameterSet::updateFrom(HNode*) {}

void HParameterSet::clearList(QString& text)
{
    text = QString();
}

HNode* HParameterSet::selectParent(HNode* mainDevice, HNode*)
{
    return mainDevice;
}

QString HParameterSet::getPlatform() const
{
    return QStringLiteral("Sonmara");
}

QStringList HParameterSet::counterpartKeys() const
{
    return titledCounterpartKeys();
}

// Without a node id the first one with the same title and label, otherwise
// the last one with the same title and id.
QList<HNode::CounterpartSearch> HParameterSet::counterpartSearches() const
{
    const QStringList keys = counterpartKeys();
    if (nodeID() < 1)
        return { { { keys.at(0) }, false } };
    return { { { keys.at(1) }, true } };
}

QString HParameterSet::getCategory() const
{
    return IDS_CATEGORY_PARAMETER_SETS;
}

