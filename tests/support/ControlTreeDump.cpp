/*
 * Renders a control tree as deterministic text for tests. TreeDumper first walks the whole tree
 * and names each distinct transform T1, T2 ... in pre-order of first appearance. It then walks the
 * tree again, writing one indented line per control, one per live widget and one for the
 * attributes. Fields drops each value that equals its start value, so a line shows only what was
 * set. The naming pass has to come first because a partner or head link can point to a transform
 * that appears later in the tree.
 */
#include "ControlTreeDump.h"

#include "CComposite.h"
#include "CControl.h"
#include "CControlWidget.h"
#include "FakeControlWidget.h"
#include "HNode.h"
#include "TTransform.h"

#include <QHash>
#include <QStringList>

namespace sra::test {

namespace {

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString number(qreal value)
{
    return QString::number(value, 'g', 6);
}

// Gathers one line's fields in call order. The typed helpers skip a value equal to the given
// initial, flag keeps only set flags, and raw always appends.
class Fields
{
public:
    void text(const char* key, const QString& value, const QString& initial = QString())
    {
        if (value != initial)
            m_fields << QLatin1String(key) + QLatin1Char('=') + quoted(value);
    }
    void integer(const char* key, qint64 value, qint64 initial)
    {
        if (value != initial)
            m_fields << QLatin1String(key) + QLatin1Char('=') + QString::number(value);
    }
    void real(const char* key, float value, float initial)
    {
        // The comparison is exact: only a value bit-equal to the initial is left out, and any
        // other value prints with six significant digits.
        if (value != initial)
            m_fields << QLatin1String(key) + QLatin1Char('=') + number(value);
    }
    void flag(const char* key, bool set)
    {
        if (set)
            m_fields << QLatin1String(key);
    }
    void raw(const QString& field) { m_fields << field; }
    QString joined() const { return m_fields.join(QLatin1Char(' ')); }

private:
    QStringList m_fields;
};

class TreeDumper
{
public:
    explicit TreeDumper(const CControl* root) { numberTransforms(root); }

    QString dump(const CControl* root)
    {
        dumpControl(root, 0);
        return m_lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }

private:
    static QList<const CControl*> childrenOf(const CControl* control)
    {
        QList<const CControl*> children;
        // Only composites have children; any other control gives an empty list, which ends the
        // recursion.
        if (const auto* composite = qobject_cast<const CComposite*>(control)) {
            for (int i = 0; i < composite->childCount(); ++i)
                children << composite->childAt(i);
        }
        return children;
    }

    void numberTransforms(const CControl* control)
    {
        // A transform shared by several controls keeps the name from its first appearance; the
        // number is the count of names so far plus one, so the third distinct transform becomes
        // T3.
        if (TTransform* transform = control->transform(); transform && !m_transformNames.contains(transform))
            m_transformNames.insert(transform, QStringLiteral("T") + QString::number(m_transformNames.size() + 1));
        for (const CControl* child : childrenOf(control))
            numberTransforms(child);
    }

    QString transformName(const TTransform* transform) const
    {
        // A transform that no control of this tree holds, such as a partner elsewhere, prints as
        // outside.
        return m_transformNames.value(transform, QStringLiteral("outside"));
    }

    void dumpControl(const CControl* control, int depth)
    {
        const QString indent(depth * 2, QLatin1Char(' '));
        Fields line;
        line.text("kind", control->kind());
        line.text("type", control->type());
        // The name is always written, even when empty, so every control line carries it.
        line.raw(QStringLiteral("name=") + quoted(control->name()));
        const auto* composite = qobject_cast<const CComposite*>(control);
        if (composite) {
            // A composite shows its panel kind and current index only when they differ from
            // UnsetPanel and 0; a plain control always shows its id instead.
            line.integer("panelKind", composite->panelKind(), CComposite::UnsetPanel);
            line.integer("current", composite->currentIndex(), 0);
        } else {
            line.raw(QStringLiteral("id=") + QString::number(control->id()));
        }
        describeNode(control->boundNode(), line);
        describeTransform(control->transform(), line);
        m_lines << indent + QLatin1String(control->metaObject()->className()) + QLatin1Char(' ') + line.joined();
        // Widgets are held through QPointer, so a widget that has already been destroyed reads as
        // null and is skipped.
        for (const QPointer<CControlWidget>& widget : control->widgets()) {
            if (widget)
                m_lines << indent + QStringLiteral("  ") + describeWidget(*widget);
        }
        const QString attributes = describeAttributes(control->attributes());
        if (!attributes.isEmpty())
            m_lines << indent + QStringLiteral("  attributes ") + attributes;
        for (const CControl* child : childrenOf(control))
            dumpControl(child, depth + 1);
    }

    static void describeNode(const HNode* node, Fields& line)
    {
        if (!node)
            return;
        QString text = QStringLiteral("node=[") + node->getCategory() + QStringLiteral("]") + quoted(node->label());
        // A node ID of 0 counts as unset and is not appended.
        if (node->nodeID() != 0)
            text += QLatin1Char('#') + QString::number(node->nodeID());
        line.raw(text);
    }

    void describeTransform(const TTransform* transform, Fields& line) const
    {
        if (!transform)
            return;
        line.raw(QStringLiteral("transform=") + transformName(transform) + QLatin1Char(':') + transform->typeName());
        line.integer("uses", transform->useCount(), 0);
        if (transform->partner())
            line.raw(QStringLiteral("partner=") + transformName(transform->partner()));
        // The head is shown only when it is another transform; a transform that is its own head
        // adds nothing.
        if (transform->headLink() != transform)
            line.raw(QStringLiteral("head=") + transformName(transform->headLink()));
    }

    static QString describeWidget(const CControlWidget& widget)
    {
        Fields line;
        line.raw(QStringLiteral("widget ") + widget.type());
        line.integer("id", widget.id(), 0);
        line.integer("link", widget.link(), 0);
        const QRectF rect = widget.getRect();
        // A rectangle of zero width and height is left out.
        if (!rect.isNull())
            line.raw(QStringLiteral("rect=%1,%2,%3x%4")
                         .arg(number(rect.x()), number(rect.y()), number(rect.width()), number(rect.height())));
        const auto* fake = qobject_cast<const FakeControlWidget*>(&widget);
        // Other widget classes stop here; fake widgets go on to add what the tests recorded on
        // them.
        if (!fake)
            return line.joined();
        if (fake->linkedWidget)
            line.raw(QStringLiteral("linked=") + fake->linkedWidget->type() + QLatin1Char('#')
                     + QString::number(fake->linkedWidget->id()));
        if (fake->childControl)
            line.raw(QStringLiteral("child=") + quoted(fake->childControl->name()));
        QStringList settings;
        for (const auto& [name, value] : fake->settings)
            settings << name + QLatin1Char('=') + quoted(value);
        // The settings field is always written, even as [], in the order in which the properties
        // were parsed.
        line.raw(QStringLiteral("settings=[") + settings.join(QLatin1Char(',')) + QLatin1Char(']'));
        return line.joined();
    }

    static QString describeAttributes(const CAttributes& a)
    {
        Fields line;
        line.text("block", a.attributeType());
        line.integer("index1", a.index1(), 0);
        line.integer("index2", a.index2(), 0);
        line.integer("link", a.link(), 0);
        line.text("set", a.set());
        line.text("format", a.format());
        line.text("transform", a.transform());
        line.text("units", a.units());
        line.real("minimum", a.minimum(), 0.0f);
        // minLimit is compared against -40 and cardPin against -1, not against zero.
        line.real("minLimit", a.minLimit(), -40.0f);
        line.real("maximum", a.maximum(), 0.0f);
        line.real("maxLimit", a.maxLimit(), 0.0f);
        line.real("step", a.step(), 0.0f);
        line.integer("precision", a.precision(), 0);
        line.integer("field", a.field(), 0);
        line.integer("struct", a.structType(), 0);
        line.text("channelLabel", a.channelLabel());
        line.integer("cardPin", a.cardPin(), -1);
        line.text("callType", a.callType());
        // noEdit appears when editing is disabled, the inverse of enableEdit.
        line.flag("noEdit", !a.enableEdit());
        line.flag("actionSet", a.actionSet());
        line.flag("actionReset", a.actionReset());
        line.flag("doNotPoll", a.doNotPoll());
        return line.joined();
    }

    QHash<const TTransform*, QString> m_transformNames;
    QStringList m_lines;
};

} // namespace

QString dumpControlTree(const CControl* root)
{
    // A null root gives a single newline, like the trailing newline of a non-empty dump.
    if (!root)
        return QStringLiteral("\n");
    return TreeDumper(root).dump(root);
}

} // namespace sra::test
