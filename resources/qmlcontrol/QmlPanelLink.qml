import QtQuick
import wpanellink 1.0

// Panel link: the item its widget drives by property name.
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

    WPanelLink {
        id: wwidget
        objectName: "widget"
    }
}
