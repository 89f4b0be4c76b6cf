import QtQuick
import wslider 1.0

// Fader: the item its widget drives by property name.
Item {
    id: item
    property string text: ""

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.color: intrf.borderColor
        radius: intrf.controlRadius
    }

    WSlider {
        id: wwidget
        objectName: "widget"
    }
}
