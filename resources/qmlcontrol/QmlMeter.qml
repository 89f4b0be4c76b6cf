import QtQuick
import wmeter 1.0

// Level meter: the item its widget drives by property name.
Item {
    id: item
    property string text: ""

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.color: intrf.borderColor
        radius: intrf.controlRadius
    }

    WMeter {
        id: wwidget
        objectName: "widget"
    }
}
