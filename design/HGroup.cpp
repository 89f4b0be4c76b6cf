#include "HGroup.h"

#include "SraLog.h"
#include "coreString.h"

#include <QDebug>
#include <QXmlAttributes>

#include <algorithm>
#include <cmath>

namespace {

int decimal(const QString& text)
{
    return text.toInt(nullptr, 10);
}

bool finiteNumber(const QString& text, double& value)
{
    bool ok = false;
    value = text.toDouble(&ok);
    return ok && std::isfinite(value);
}

QString choiceText(double value)
{
    return QLatin1Char('<') + QString::number(value, 'g', 15) + QLatin1Char('>');
}

} // namespace

HGroup::HGroup() = default;

void HGroup::parseProperty(const QXmlAttributes& attributes)
{
    if (xmlAttribute(QStringLiteral("name"), attributes) == QLatin1String("groupType"))
        m_groupType = xmlAttribute(QStringLiteral("value"), attributes);
    else
        HNode::parseProperty(attributes);
}

void HGroup::parseAssign(const QXmlAttributes& attributes, bool)
{
    if (m_groupType == QLatin1String("Selector") && !takeSelectorAssign(attributes))
        return;
    HNode* device = findChassisNode();
    if (!device) {
        qCWarning(lcDesign) << "No chassis for HGroup found.";
        return;
    }
    if (device->title().toLower().contains(QLatin1String("gwx"))) {
        const int target = decimal(xmlAttribute(QStringLiteral("targetID"), attributes));
        if (!m_gwxTargetIds.contains(target))
            m_gwxTargetIds.append(target);
    }
}

// A selector drives one block: assignments to any other block are ignored.
bool HGroup::takeSelectorAssign(const QXmlAttributes& attributes)
{
    const int target = decimal(xmlAttribute(QStringLiteral("targetID"), attributes));
    if (m_targetId == 0)
        m_targetId = target;
    else if (m_targetId != target)
        return false;
    const QString property = xmlAttribute(QStringLiteral("targetProp"), attributes);
    if (property.startsWith(QLatin1String("name"))) {
        if (choicesThatFit(1) == 1)
            m_targetValues.append(xmlAttribute(QStringLiteral("targetValue"), attributes));
    } else if (property == QLatin1String("selector")) {
        appendSelectorRange(attributes);
    }
    return true;
}

// The range comes from the design file: a step that would never reach the
// end is refused, and the choices are cut where the group would hold more
// than a selector can show, so that a bad file cannot hang the reader or
// exhaust memory, whether with one range or with many.
void HGroup::appendSelectorRange(const QXmlAttributes& attributes)
{
    double min = 0;
    double max = 0;
    double step = 0;
    if (!finiteNumber(xmlAttribute(QStringLiteral("targetMin"), attributes), min)
        || !finiteNumber(xmlAttribute(QStringLiteral("targetMax"), attributes), max)
        || !finiteNumber(xmlAttribute(QStringLiteral("targetStep"), attributes), step) || min > max)
        return;
    if (step <= 0) {
        qCWarning(lcDesign).noquote() << QStringLiteral("Selector group %1: range step %2 is not above 0; range ignored.")
                                    .arg(label())
                                    .arg(step);
        return;
    }
    // Each choice is computed from the start, so that fractional steps do
    // not drift; the small allowance keeps a range end reached by such a
    // step.
    const double steps = std::floor((max - min) / step + 1e-9);
    const int count = choicesThatFit(steps + 1);
    for (int i = 0; i < count; ++i)
        m_targetValues.append(choiceText(min + i * step));
}

int HGroup::choicesThatFit(double wanted)
{
    const int room = MaxSelectorChoices - static_cast<int>(std::min<qsizetype>(m_targetValues.size(), MaxSelectorChoices));
    if (wanted <= room)
        return static_cast<int>(wanted);
    if (!m_choicesCut)
        qCWarning(lcDesign).noquote()
            << QStringLiteral("Selector group %1 has more than %2 choices; cut to %2.").arg(label()).arg(MaxSelectorChoices);
    m_choicesCut = true;
    return room;
}

bool HGroup::completeParse()
{
    HNode::completeParse();
    static const QStringList types = { QStringLiteral("Level"), QStringLiteral("Level + Mute"), QStringLiteral("Mute"),
                                       QStringLiteral("Selector") };
    const qsizetype type = types.indexOf(m_groupType);
    if (type >= 0)
        setTypenum(QString::number(type));
    return true;
}

// A design read again says anew what the group drives: the group already in
// the tree takes its type and name, and its targets start over, to be filled
// by the assignments that follow the definition.
void HGroup::updateFrom(HNode* other)
{
    const auto* read = qobject_cast<const HGroup*>(other);
    if (!read || read == this)
        return;
    setLabel(read->label());
    setTypenum(read->typenum());
    m_groupType = read->m_groupType;
    m_targetId = read->m_targetId;
    m_targetValues = read->m_targetValues;
    m_gwxTargetIds = read->m_gwxTargetIds;
}

// The first group of the same title and label; failing that, the last one
// of the same title and node id, when this group has one.
QList<HNode::CounterpartSearch> HGroup::counterpartSearches() const
{
    const QStringList keys = counterpartKeys();
    QList<CounterpartSearch> searches = { { { keys.at(0) }, false } };
    if (nodeID() > 0)
        searches.append({ { keys.at(1) }, true });
    return searches;
}

QString HGroup::getCategory() const
{
    return IDS_CATEGORY_GROUPS;
}
