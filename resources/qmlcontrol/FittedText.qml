import QtQuick

// A widget's text: it shrinks to fit its room down to the legible minimum
// and is cut only below that. While its widget's page is away the text is
// held back, so that placing, sizing and scaling a page not shown shapes no
// text; the page lays its texts out once, at their final size, when it
// shows.
Text {
    id: fitted
    // What the text shows.
    property string content: ""
    // Bound to the widget's "pageHidden": true while its page is not shown.
    property bool held: false
    // The text may break into lines at word boundaries (never inside a
    // word) when its room has the height; with oneLineFirst only once one
    // line does not fit at the minimum size. A text whose lines do not fit
    // at the minimum size stays on one line and is elided.
    property bool wraps: false
    property bool oneLineFirst: false
    // False where the text is fitted by other means than its font size.
    property bool fitsItself: true

    // Does the text need lines to fit, and do they fit? Laid out at the
    // minimum size only when one line may not fit there, as its characters
    // without markup tell.
    readonly property bool mayNotFitOneLine: oneLine.text !== "" && oneLine.advanceWidth > width * 0.9
    readonly property Item minimumLayout: measure.item
    readonly property bool oneLineAtMinimum: !minimumLayout
                                             || (minimumLayout.lineCount <= 1 && minimumLayout.contentWidth <= width)
    // A line that runs below the room is not drawn: the lines must fit whole.
    readonly property bool linesAtMinimum: !!minimumLayout && minimumLayout.contentWidth <= width
                                           && minimumLayout.contentHeight <= height
    // The height of the text on two lines at the minimum size, where one
    // line does not fit there and two do across its width; 0 otherwise. A
    // caption whose own row is lower takes that height from its widget.
    readonly property real twoLinesHeight: !oneLineAtMinimum && minimumLayout.lineCount === 2
                                           && minimumLayout.contentWidth <= width
                                           ? Math.ceil(minimumLayout.contentHeight) : 0
    readonly property int fittedWrapMode: {
        if (!wraps)
            return Text.NoWrap
        if (oneLineFirst)
            return !oneLineAtMinimum && linesAtMinimum ? Text.WordWrap : Text.NoWrap
        return oneLineAtMinimum || linesAtMinimum ? Text.WordWrap : Text.NoWrap
    }

    // Markup that only the rich-text engine draws: a whole HTML document
    // (as a rich-text editor writes it), a table, inline styles, a font
    // face or an alignment. The light subset would drop them.
    function needsRichEngine(markup) {
        return /<(html|head|style|table|div)\b|<[a-z][^>]*\s(style|face|align)\s*=/i.test(markup)
    }

    // Rich text the light subset draws fully shrinks and elides as such.
    function fittedFormat(richText) {
        if (!richText)
            return Text.PlainText
        return needsRichEngine(content) ? Text.RichText : Text.StyledText
    }

    text: held ? "" : content
    font.family: "Helvetica"
    fontSizeMode: Text.HorizontalFit
    minimumPixelSize: intrf.minimumTextSize
    verticalAlignment: Text.AlignVCenter
    elide: Text.ElideRight
    wrapMode: fittedWrapMode

    function withoutMarkup(markup) {
        return markup.replace(/<[^>]*>/g, "").replace(/&#?[a-z0-9]+;/gi, "x")
    }

    TextMetrics {
        id: oneLine
        font.family: fitted.font.family
        font.bold: fitted.font.bold
        font.italic: fitted.font.italic
        font.pixelSize: fitted.minimumPixelSize
        text: fitted.wraps && fitted.fitsItself && !fitted.held ? fitted.withoutMarkup(fitted.content) : ""
    }

    // The text laid out in lines at the minimum size, never drawn.
    Loader {
        id: measure
        active: fitted.mayNotFitOneLine
        sourceComponent: Text {
            visible: false
            width: fitted.width
            text: fitted.text
            textFormat: fitted.textFormat
            font.family: fitted.font.family
            font.bold: fitted.font.bold
            font.italic: fitted.font.italic
            font.pixelSize: fitted.minimumPixelSize
            wrapMode: Text.WordWrap
        }
    }
}
