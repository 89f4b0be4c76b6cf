/*
 * Applies a panel label's keys to its item and computes the text it shows. Keys pass through the
 * shared geometry and fraction handlers first, then processLabelKey. "text" swaps every "*LABEL*"
 * for the bound control's escaped chassis name, and "face" wraps whatever the item shows at that
 * moment, so key order matters. fitRichText hands QML's fitting requests to WRichTextFit and packs
 * the result into a map the item can read.
 */
#include "WLabel.h"

#include "CControl.h"
#include "WRichTextFit.h"
#include "SraLog.h"

namespace {

// Qt's horizontal alignment flags, as the item's Text takes them.
constexpr int kAlignLeft = 1;
constexpr int kAlignRight = 2;
constexpr int kAlignHCenter = 4;

const QString kLabelPlaceholder = QStringLiteral("*LABEL*");
const QString kRoomNameControl = QStringLiteral("Room Name");

// Matching ignores case; any word other than center or right, including an empty one, aligns left.
int alignmentOf(const QString& value)
{
    const QString word = value.toLower();
    if (word == QLatin1String("center"))
        return kAlignHCenter;
    if (word == QLatin1String("right"))
        return kAlignRight;
    return kAlignLeft;
}

WRichTextFit::Wrapping wrappingOf(bool wraps, bool oneLineFirst)
{
    if (!wraps)
        return WRichTextFit::Wrapping::None;
    return oneLineFirst ? WRichTextFit::Wrapping::WordsAtMinimum : WRichTextFit::Wrapping::Words;
}

} // namespace

WLabel::WLabel(QQuickItem* parent)
    : WWidget(parent)
{
}

bool WLabel::parseWidgetProperty(const QString& name, const QString& value)
{
    if (!m_pWidget)
        return false;
    if (processRect(name, value) || processFraction(name, value))
        return true;
    if (processLabelKey(name, value))
        return true;
    // Keys the label does not know are logged and refused.
    qCDebug(lcWidgets).noquote() << "Unexpected value for WLabel attribute name: " + name;
    return false;
}

bool WLabel::processLabelKey(const QString& name, const QString& value)
{
    // The edit, select and autosize flags are on only for the exact lowercase "true"; "True" or
    // "1" turns them off.
    if (name == QLatin1String("text"))
        applyText(value);
    else if (name == QLatin1String("align"))
        setQmlProperty("horizontalAlignment", alignmentOf(value));
    else if (name == QLatin1String("face"))
        applyFace(value);
    else if (name == QLatin1String("color"))
        setQmlColor("textColor", value);
    else if (name == QLatin1String("rotation"))
        setQmlProperty("rotation", double(value.toFloat()));
    else if (name == QLatin1String("scale"))
        setQmlProperty("textScale", double(value.toFloat()));
    else if (name == QLatin1String("edit"))
        setQmlProperty("enableEdit", value == QLatin1String("true"));
    else if (name == QLatin1String("select"))
        setQmlProperty("selEnable", value == QLatin1String("true"));
    else if (name == QLatin1String("autosize"))
        setQmlProperty("autoSize", value == QLatin1String("true"));
    else
        return false;
    return true;
}

void WLabel::setText(const QString& text)
{
    setQmlProperty("text", text);
    // The format is forced on each set, so markup, including face tags and escaped names, is
    // always interpreted.
    setQmlProperty("textFormat", QStringLiteral("RichText"));
}

QString WLabel::labelText() const
{
    CControl* pControl = control();
    if (!pControl)
        return QString();
    QString name = pControl->getChassisName();
    // For example a "Room Name" control with chassis name "[Proc-Room]" splits into "[Proc" and
    // "Room]" and shows "[Room]"; a name with no hyphen or with more than one is kept whole.
    if (pControl->name() == kRoomNameControl) {
        const QStringList pieces = name.split(QLatin1Char('-'));
        if (pieces.size() == 2)
            name = QStringLiteral("[") + pieces.at(1);
    }
    // A name from the design is text, never markup.
    return name.toHtmlEscaped();
}

QVariantMap WLabel::fitRichText(const QString& html, const QFont& font, qreal width, qreal height,
                                qreal minimumPixelSize, bool wraps, bool oneLineFirst) const
{
    const WRichTextFit::Result fitted = WRichTextFit::fit(html, font, QSizeF(width, height), minimumPixelSize,
                                                         wrappingOf(wraps, oneLineFirst));
    return { { QStringLiteral("scale"), fitted.scale },
             { QStringLiteral("text"), fitted.text },
             { QStringLiteral("wraps"), fitted.wraps },
             { QStringLiteral("elided"), fitted.elided } };
}

void WLabel::applyText(const QString& value)
{
    // Without a control there is no name to insert, so the text is shown with any "*LABEL*" left
    // as written.
    if (!control()) {
        qCDebug(lcWidgets) << "Null parent found when processing WLabel";
        setText(value);
        return;
    }
    QString text = value;
    // Every occurrence is replaced, and text without the placeholder passes through unchanged.
    text.replace(kLabelPlaceholder, labelText());
    setText(text);
}

// Wraps what the label shows now: a later "text" key replaces it.
void WLabel::applyFace(const QString& value)
{
    static const struct
    {
        const char* face;
        const char* tag;
    } faces[] = { { "bold", "b" }, { "italic", "i" }, { "underline", "u" } };
    for (const auto& face : faces) {
        // Matching is case-sensitive and an unknown face changes nothing; applying "bold" twice
        // nests two b tags.
        if (value == QLatin1String(face.face)) {
            const QString tag = QLatin1String(face.tag);
            setText(QStringLiteral("<%1>%2</%1>").arg(tag, getItemText()));
            return;
        }
    }
}

// The label has no properties dialog, so this slot does nothing.
void WLabel::properties()
{
}

void WLabel::redraw(QQuickItem* pItem)
{
    if (!pItem) {
        qCDebug(lcWidgets) << "No parent lebel for WLabel";
        return;
    }
    // update only schedules a repaint of the given item.
    pItem->update();
}
