import QtQuick
import wtextlink 1.0

// Text link: the item its widget drives by property name.
Item {
    id: item
    property string text: ""

    Text {
        anchors.fill: parent
        text: item.text
        color: intrf.linkInActive
        font.pixelSize: intrf.textSize
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    WTextLink {
        id: wwidget
        objectName: "widget"
    }
}
