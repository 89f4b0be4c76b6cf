import QtQuick
import wroomselection 1.0

// Room of a room-combiner group: the item its widget drives by property name.
Item {
    id: item
    property string text: ""

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.color: intrf.borderColor
        radius: intrf.controlRadius
    }

    WRoomSelection {
        id: wwidget
        objectName: "widget"
    }
}
