/*
 * Renders a design tree as text by recursive pre-order descent into composites, one indented line
 * per node. Each line starts with the class name and the category. describeNode then adds the
 * fields common to all nodes, and describeKind adds those of every kind the node casts to.
 * LineBuilder drops empty texts and lists, unset flags and numbers at their initial value, so a
 * node with nothing set shows only its class and category.
 */
#include "DesignTreeDump.h"

#include "HAudioIO.h"
#include "HBlock.h"
#include "HChassis.h"
#include "HComposite.h"
#include "HDante.h"
#include "HGroup.h"
#include "HMirabus.h"
#include "HNode.h"
#include "HParameterSetList.h"

#include <QStringList>

namespace sra::test {

namespace {

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString quotedList(const QStringList& texts)
{
    QStringList items;
    for (const QString& text : texts)
        items << quoted(text);
    return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString numberList(const QList<int>& numbers)
{
    QStringList items;
    for (int number : numbers)
        items << QString::number(number);
    return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
}

class LineBuilder
{
public:
    // Texts are skipped when empty, not when they equal some start value.
    void text(const char* key, const QString& value)
    {
        if (!value.isEmpty())
            m_fields << QLatin1String(key) + QLatin1Char('=') + quoted(value);
    }
    void number(const char* key, int value, int initial)
    {
        if (value != initial)
            m_fields << QLatin1String(key) + QLatin1Char('=') + QString::number(value);
    }
    void flag(const char* key, bool set)
    {
        if (set)
            m_fields << QLatin1String(key);
    }
    void texts(const char* key, const QStringList& values)
    {
        if (!values.isEmpty())
            m_fields << QLatin1String(key) + QLatin1Char('=') + quotedList(values);
    }
    void numbers(const char* key, const QList<int>& values)
    {
        if (!values.isEmpty())
            m_fields << QLatin1String(key) + QLatin1Char('=') + numberList(values);
    }
    QString line() const { return m_fields.join(QLatin1Char(' ')); }

private:
    QStringList m_fields;
};

void describeNode(const HNode& node, LineBuilder& line)
{
    line.text("title", node.title());
    line.text("label", node.label());
    line.text("id", node.id());
    line.text("typenum", node.typenum());
    line.number("nodeID", node.nodeID(), 0);
    line.number("index", node.index(), 0);
    // The flags are cast to int and left out only when they equal -1.
    line.number("flags", static_cast<int>(node.flags()), -1);
    line.number("portIndex", node.portIndex(), -1);
    line.number("pinIndex", node.pinIndex(), -1);
    line.flag("gwxComponent", node.isGwxComponent());
    // The level prints as max,min, and only when levels are set and the maximum is non-empty.
    if (node.levelsSet() && !node.levelMax().isEmpty())
        line.text("level", node.levelMax() + QLatin1Char(',') + node.levelMin());
    QStringList ranges;
    // Each range becomes key:value, in the container's own iteration order.
    for (auto range = node.ranges().cbegin(); range != node.ranges().cend(); ++range)
        ranges << range.key() + QLatin1Char(':') + range.value();
    line.texts("ranges", ranges);
    line.texts("inputLabels", node.inputLabels());
    line.number("roomNumber", node.roomNumber(), -1);
    line.number("rcGroup", node.rcGroupNumber(), -1);
}

void describeDevice(const HChassis& chassis, LineBuilder& line)
{
    line.text("platform", chassis.platform());
    line.text("ip", chassis.ipAddress());
    line.text("port", chassis.connectionPort());
    line.flag("mainChassis", chassis.isMainChassis());
    line.flag("cardChassis", chassis.isCardChassis());
    // A chassis without a main device prints "none", so this field always appears.
    line.text("mainDevice", chassis.mainDevice() ? chassis.mainDevice()->title() : QStringLiteral("none"));
    line.flag("pcProxyOnly", chassis.pcProxyOnly());
    line.text("pcProxyIp", chassis.pcProxyIp());
    line.flag("gwxServices", chassis.gwxProtocol() != nullptr);
    // roomCombineIndex is not callable on a const chassis, hence the cast; a room count of zero is
    // left out.
    line.number("rooms", const_cast<HChassis&>(chassis).roomCombineIndex()->roomCount(), 0);
}

void describeKind(const HNode& node, LineBuilder& line)
{
    // Each cast is tested independently rather than with else-if, so a node that matches several
    // kinds gets the fields of each, in this order.
    if (const auto* chassis = qobject_cast<const HChassis*>(&node))
        describeDevice(*chassis, line);
    if (const auto* io = qobject_cast<const HAudioIO*>(&node)) {
        line.text("module", io->moduleType());
        line.number("direction", io->direction(), -1);
    }
    if (const auto* link = qobject_cast<const HMirabus*>(&node))
        line.texts("labels", link->labels());
    if (const auto* dante = qobject_cast<const HDante*>(&node)) {
        line.texts("labels", dante->labels());
        line.numbers("pins", dante->cardPins());
    }
    if (const auto* block = qobject_cast<const HBlock*>(&node)) {
        line.texts("labels", block->labels());
        line.text("roomName", block->roomName());
    }
    if (const auto* group = qobject_cast<const HGroup*>(&node)) {
        line.text("groupType", group->groupType());
        line.number("target", group->targetId(), 0);
        line.texts("values", group->targetValues());
        line.numbers("gwxTargets", group->gwxTargetIds());
    }
    if (const auto* list = qobject_cast<const HParameterSetList*>(&node)) {
        line.numbers("panelIds", list->panelIds());
        line.texts("panelNames", list->panelNames());
    }
}

void dumpInto(const HNode* node, int depth, QStringList& lines)
{
    LineBuilder line;
    describeNode(*node, line);
    describeKind(*node, line);
    QString text = QString(depth * 2, QLatin1Char(' ')) + QLatin1String(node->metaObject()->className())
        + QStringLiteral(" [") + node->getCategory() + QLatin1Char(']');
    const QString fields = line.line();
    // The separating blank is added only when there are fields.
    if (!fields.isEmpty())
        text += QLatin1Char(' ') + fields;
    lines << text;
    const auto* composite = qobject_cast<const HComposite*>(node);
    if (!composite)
        return;
    for (int i = 0; i < composite->childCount(); ++i) {
        // Null children are skipped and leave no line.
        if (const HNode* child = composite->child(i))
            dumpInto(child, depth + 1, lines);
    }
}

} // namespace

QString dumpDesignTree(const HNode* node)
{
    QStringList lines;
    if (node)
        dumpInto(node, 0, lines);
    // The trailing newline is always added, so a null node gives a lone newline.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace sra::test
