import QtQuick
import wimage 1.0

// Picture: the item its widget drives by property name.
Item {
    id: item
    property string text: ""

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.color: intrf.borderColor
        radius: intrf.controlRadius
    }

    WImage {
        id: wwidget
        objectName: "widget"
    }
}
