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

// Without a node id the first one with the same title and label, otherwise
// the last one with the same title and id.
HNode* HParameterSet::findCounterpart(HNode* otherTree)
{
    if (!otherTree)
        return nullptr;
    QList<HNode*> candidates;
    otherTree->collectByType(getCategory(), &candidates);
    HNode* found = nullptr;
    for (HNode* candidate : std::as_const(candidates)) {
        if (!candidate || candidate->title() != title())
            continue;
        if (nodeID() < 1) {
            if (candidate->label() == label())
                return candidate;
        } else if (candidate->nodeID() == nodeID()) {
            found = candidate;
        }
    }
    return found;
}

QString HParameterSet::getCategory() const
{
    return IDS_CATEGORY_PARAMETER_SETS;
}

