import QtQuick
import wlevelbuttons 1.0

// Level step buttons: the item its widget drives by property name.
Item {
    id: item
    property string text: ""

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.color: intrf.borderColor
        radius: intrf.controlRadius
    }

    WLevelButtons {
        id: wwidget
        objectName: "widget"
    }
}
