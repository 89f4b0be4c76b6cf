import QtQuick
import wmeterimage 1.0

// Image meter: the widget picks the picture of the level's zone; the
// caption, when there is one, sits under it. An "imageSize" above zero
// gives the picture's height in pixels, else it fills the item.
Item {
    id: item
    // Set while the widget's page is not shown: nothing of it is laid out.
    property bool pageHidden: false
    property string text: ""
    property string path: ""
    property real imageSize: 0
    property real imageOpacity: 1

    // Made the first time the page shows, by the widget; kept from then on.
    property Component drawing: Item {
        anchors.fill: parent

        Image {
            id: picture
            objectName: "picture"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            width: item.imageSize > 0 ? item.imageSize * (sourceSize.height > 0 ? sourceSize.width / sourceSize.height : 1)
                                      : parent.width
            height: item.imageSize > 0 ? item.imageSize : parent.height - (caption.visible ? caption.height : 0)
            source: item.path
            fillMode: Image.PreserveAspectFit
            opacity: item.imageOpacity
            smooth: true
        }

        Text {
            id: caption
            visible: item.text !== ""
            anchors.bottom: parent.bottom
            width: parent.width
            height: Math.max(intrf.textSize, parent.height * 0.12)
            text: item.text
            color: intrf.textColor
            font.family: "Helvetica"
            font.pixelSize: intrf.textSize
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
    }

    WMeterImage {
        id: wwidget
        objectName: "widget"
    }
}
