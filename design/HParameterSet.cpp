/*
 * Parameter sets ignore attributes and re-read updates; parsing ends by stripping dots and blanks
 * from the title and setting type number 0.
 */
#include "HParameterSet.h"

#include "coreString.h"

#include <QRegularExpression>

HParameterSet::HParameterSet() = default;

void HParameterSet::parseAssign(const QXmlAttributes&, bool) {}

bool HParameterSet::completeParse()
{
    HNode::completeParse();
    static const QRegularExpression dotsAndBlanks(QStringLiteral("[. ]"));
    // A title "Zone 1.A" becomes "Zone1A".
    setTitle(QString(title()).remove(dotsAndBlanks));
    setTypenum(QStringLiteral("0"));
    return true;
}

void HParameterSet::updateFrom(HNode*) {}

void HParameterSet::clearList(QString& text)
{
    text = QString();
}

QString HParameterSet::getCategory() const
{
    return IDS_CATEGORY_PARAMETER_SETS;
}

