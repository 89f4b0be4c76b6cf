import QtQuick

// A widget's text: it shrinks to fit its room down to the legible minimum
// and is cut only below that. While its widget's page is away the text is
// held back, so that placing, sizing and scaling a page not shown shapes no
// text; the page lays its texts out once, at their final size, when it
// shows.
Text {
    // What the text shows.
    property string content: ""
    // Bound to the widget's "pageHidden": true while its page is not shown.
    property bool held: false

    // Rich text shrinks and elides only as styled text; a whole HTML
    // document (as a rich-text editor writes it) keeps the document engine.
    function fittedFormat(richText) {
        if (!richText)
            return Text.PlainText
        return /<(html|head|style|table)\b/i.test(content) ? Text.RichText : Text.StyledText
    }

    text: held ? "" : content
    font.family: "Helvetica"
    fontSizeMode: Text.HorizontalFit
    minimumPixelSize: intrf.minimumTextSize
    verticalAlignment: Text.AlignVCenter
    elide: Text.ElideRight
}
