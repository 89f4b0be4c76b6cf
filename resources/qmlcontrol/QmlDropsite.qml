import QtQuick
import wdropsite 1.0

// Drop site: while empty a framed cell with a gradient and its title,
// taking drags that carry "application/dropsite"; holding a control it
// draws nothing, so that only the held control shows.
Rectangle {
    id: item
    // Set while the widget's page is not shown: nothing of it is laid out.
    property bool pageHidden: false
    width: 200
    height: 200
    z: 1
    visible: false

    property bool enableDrop: true
    property bool enableProperties: false
    property string label: ""
    property real textScale: 1.0

    radius: 4 * intrf.pixelScale
    border.width: 1
    border.color: item.enableDrop ? intrf.borderColor : "transparent"
    gradient: Gradient {
        GradientStop { position: 0.0; color: item.enableDrop ? intrf.fieldColor : "transparent" }
        GradientStop { position: 1.0; color: item.enableDrop ? intrf.canvasColor : "transparent" }
    }

    // Made the first time the page shows, by the widget; kept from then on.
    property Component drawing: Item {
        anchors.fill: parent

        Text {
            anchors.fill: parent
            anchors.margins: 4
            visible: item.enableDrop
            text: item.label
            textFormat: Text.RichText
            color: intrf.textColor
            font.family: "Helvetica"
            // Never under the legible minimum, however small the page.
            font.pixelSize: Math.max(intrf.minimumTextSize, intrf.textSize * item.textScale)
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.WordWrap
        }

        DropArea {
            anchors.fill: parent
            keys: ["application/dropsite"]
            onDropped: function(drop) {
                intrf.dropSite(drop.text, drop.getDataAsString("application/dropsite"), wwidget)
            }
        }
    }

    WDropSite {
        id: wwidget
        objectName: "widget"
    }
}
