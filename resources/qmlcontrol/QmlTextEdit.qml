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

    onHeightChanged: textSize = Math.max(1, Math.round(height / 2))

    // Made the first time the page shows, by the widget; kept from then on.
    property Component drawing: Item {
        anchors.fill: parent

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
    }

    WTextEdit {
        id: wwidget
        objectName: "widget"
    }
}
