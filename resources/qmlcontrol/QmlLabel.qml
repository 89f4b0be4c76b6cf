import QtQuick
import wlabel 1.0

// Label: the item its widget drives by property name.
Item {
    id: item
    property string text: ""
    // Set when the label belongs to a fader.
    property bool sliderLabel: false

    Text {
        anchors.fill: parent
        text: item.text
        color: intrf.textColor
        font.pixelSize: intrf.textSize
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    WLabel {
        id: wwidget
        objectName: "widget"
    }
}
