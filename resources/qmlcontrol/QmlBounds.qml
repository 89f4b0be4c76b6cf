import QtQuick
import wframe 1.0

// Bounds of a panel's controls: the rectangle the panel is laid out in. It
// draws nothing unless given a fill or a border; in edit mode its outline
// shows where the panel ends.
Item {
    id: item
    // Set while the widget's page is not shown: nothing of it is laid out.
    property bool pageHidden: false
    width: 100
    height: 100
    z: 0
    visible: false

    property color fieldColor: "transparent"
    property color borderColor: intrf.editColor
    property real borderWidth: 1
    property int hasBorder: 0

    // Made the first time the page shows, by the widget; kept from then on.
    property Component drawing: Item {
        anchors.fill: parent

        Rectangle {
            anchors.fill: parent
            color: item.fieldColor
            border.color: item.borderColor
            border.width: (item.hasBorder || intrf.editModeEnable) ? Math.max(0, item.borderWidth) * intrf.pixelScale : 0
        }
    }

    WFrame {
        id: wwidget
        objectName: "widget"
    }
}
