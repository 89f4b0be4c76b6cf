import QtQuick
import wframe 1.0

// Frame: a filled, optionally bordered rectangle behind a group of controls.
Item {
    id: item
    // Set while the widget's page is not shown: nothing of it is laid out.
    property bool pageHidden: false
    width: 100
    height: 100
    z: 0
    visible: false

    property color fieldColor: "transparent"
    property color borderColor: intrf.borderColor
    property real borderWidth: 1
    property int hasBorder: 1

    // Made the first time the page shows, by the widget; kept from then on.
    property Component drawing: Item {
        anchors.fill: parent

        Rectangle {
            anchors.fill: parent
            color: item.fieldColor
            border.color: item.borderColor
            border.width: item.hasBorder ? Math.max(0, item.borderWidth) * intrf.pixelScale : 0
            radius: intrf.controlRadius * intrf.pixelScale
        }
    }

    WFrame {
        id: wwidget
        objectName: "widget"
    }
}
