import QtQuick
import wdroplist 1.0

// Drop list: the item its widget drives by property name.
Item {
    id: item
    property string text: ""

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.color: intrf.borderColor
        radius: intrf.controlRadius
    }

    Text {
        anchors.fill: parent
        text: item.text
        color: intrf.textColor
        font.pixelSize: intrf.textSize
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    WDropList {
        id: wwidget
        objectName: "widget"
    }
}
