import QtQuick
import wdialer 1.0

// Telephone dialer: the item its widget drives by property name.
Item {
    id: item
    property string text: ""

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.color: intrf.borderColor
        radius: intrf.controlRadius
    }

    WDialer {
        id: wwidget
        objectName: "widget"
    }
}
