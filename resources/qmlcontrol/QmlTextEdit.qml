import QtQuick
import wtextedit 1.0

// Value text beside a fader: shows what the widget writes into "text".
Rectangle {
    id: item
    // Set while the widget's page is not shown: nothing of it is laid out.
    property bool pageHidden: false
    property string text: ""
    property int textSize: intrf.textLinkTextSize
    color: "transparent"

    // Set by the fader's widget when the value stands between its fader
    // and the fader's caption: it moves with the height the caption takes
    // from the fader (up for a caption under it, down for one over it).
    property QtObject caption: null
    property int captionDirection: -1

    onHeightChanged: textSize = Math.max(1, Math.round(height / 2))

    // Made the first time the page shows, by the widget; kept from then on.
    property Component drawing: Item {
        anchors.fill: parent
        transform: Translate { y: item.caption ? item.captionDirection * item.caption.takenHeight : 0 }

        // A value is never drawn smaller than text can be read: a short
        // item still gives it the height of one legible line, centred on it.
        FontMetrics {
            id: legibleLine
            font.family: "Helvetica"
            font.pixelSize: intrf.minimumTextSize
        }

        FittedText {
            objectName: "valueText"
            held: item.pageHidden
            width: parent.width
            height: Math.max(parent.height, legibleLine.height)
            y: (parent.height - height) / 2
            content: item.text
            textFormat: Text.PlainText
            color: intrf.textColor
            font.pixelSize: Math.max(intrf.minimumTextSize, item.textSize)
            fontSizeMode: Text.Fit
            horizontalAlignment: Text.AlignHCenter
        }
    }

    WTextEdit {
        id: wwidget
        objectName: "widget"
    }
}
