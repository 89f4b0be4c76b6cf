import QtQuick
import wcmdbutton 1.0

// Command button: the item its widget drives by property name.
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

    WCmdButton {
        id: wwidget
        objectName: "widget"
    }
}
