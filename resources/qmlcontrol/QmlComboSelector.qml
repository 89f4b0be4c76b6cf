import QtQuick
import wcomboselection 1.0

// Combination picker: the item its widget drives by property name.
Item {
    id: item
    property string text: ""

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.color: intrf.borderColor
        radius: intrf.controlRadius
    }

    WComboSelection {
        id: wwidget
        objectName: "widget"
    }
}
