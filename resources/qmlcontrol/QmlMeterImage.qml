import QtQuick
import wmeterimage 1.0

// Level shown by an image: the item its widget drives by property name.
Item {
    id: item
    property string text: ""

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.color: intrf.borderColor
        radius: intrf.controlRadius
    }

    WMeterImage {
        id: wwidget
        objectName: "widget"
    }
}
