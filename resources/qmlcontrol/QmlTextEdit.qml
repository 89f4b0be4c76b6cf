import QtQuick
import wtextedit 1.0

// Value text beside a fader: shows what the widget writes into "text".
Rectangle {
    id: item
    property string text: ""
    property int textSize: intrf.textLinkTextSize
    color: "transparent"

    onHeightChanged: textSize = Math.max(1, Math.round(height / 2))

    Text {
        anchors.fill: parent
        text: item.text
        color: intrf.textColor
        font.family: "Helvetica"
        font.pixelSize: item.textSize
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    WTextEdit {
        id: wwidget
        objectName: "widget"
    }
}
