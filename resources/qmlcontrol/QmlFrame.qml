import QtQuick
import wframe 1.0

// Frame: the item its widget drives by property name.
Item {
    id: item
    property string text: ""

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.color: intrf.borderColor
        radius: intrf.controlRadius
    }

    WFrame {
        id: wwidget
        objectName: "widget"
    }
}
