import QtQuick

// The text of a label or panel link, in the room its item gives it. Light
// markup fits itself as any widget text; markup only the rich-text engine
// draws keeps its styles and is fitted by the widget, which scales it down to
// no less than the minimum size and elides it only below that.
FittedText {
    id: shown
    // The label or panel link that fits rich text.
    property QtObject widget: null
    // Whether the widget's text is markup at all.
    property bool richText: false
    property real roomWidth: 0
    property real roomHeight: 0

    readonly property bool richEngine: richText && !held && needsRichEngine(content)
    readonly property var richFit: richEngine && widget
                                   ? widget.fitRichText(content, font, roomWidth, roomHeight, minimumPixelSize,
                                                        wraps, oneLineFirst)
                                   : null

    fitsItself: !richFit
    textFormat: fittedFormat(richText)
    text: held ? "" : (richFit ? richFit.text : content)
    transformOrigin: Item.TopLeft
    scale: richFit ? richFit.scale : 1.0
    width: roomWidth / scale
    height: roomHeight / scale
    fontSizeMode: richFit ? Text.FixedSize : Text.Fit
    wrapMode: richFit ? (richFit.wraps ? Text.WordWrap : Text.NoWrap) : fittedWrapMode
}
