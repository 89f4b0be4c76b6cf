import QtQuick
import wregion 1.0

// Region: the item its widget drives by property name.
Item {
    id: item
    property string text: ""

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.color: intrf.borderColor
        radius: intrf.controlRadius
    }

    WRegion {
        id: wwidget
        objectName: "widget"
    }
}
