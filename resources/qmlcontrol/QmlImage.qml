import QtQuick
import wimage 1.0

// Picture. With a background fill mode (0 or more, the fill modes of
// Image) it covers the whole panel area behind the controls; with -1 it is
// fitted into its own rectangle, scaled by imageSize. Pictures wider than
// maxCachedImageWidth are decoded at that width.
Item {
    id: item
    // Set while the widget's page is not shown: nothing of it is laid out.
    property bool pageHidden: false
    width: 100
    height: 100
    z: 0
    visible: false

    property string path: ""
    property real imageSize: 1.0
    property int backgroundFillMode: -1
    property real imageOpacity: 1.0
    property int maxCachedImageWidth: 2048

    readonly property bool filling: backgroundFillMode >= 0

    onBackgroundFillModeChanged: {
        if (backgroundFillMode >= 0 && parent) {
            x = 0
            y = 0
            width = parent.width
            height = parent.height
        }
    }

    // Made the first time the page shows, by the widget; kept from then on.
    property Component drawing: Item {
        anchors.fill: parent

        Image {
            anchors.centerIn: parent
            width: item.filling ? item.width : item.width * Math.max(0, item.imageSize)
            height: item.filling ? item.height : item.height * Math.max(0, item.imageSize)
            source: item.path
            opacity: item.imageOpacity
            fillMode: item.filling ? Math.min(item.backgroundFillMode, Image.Pad) : Image.PreserveAspectFit
            asynchronous: false
            smooth: true
            onStatusChanged: {
                if (status === Image.Error)
                    source = "../images/default.png"
                else if (status === Image.Ready && item.maxCachedImageWidth > 0
                         && implicitWidth > item.maxCachedImageWidth)
                    sourceSize.width = item.maxCachedImageWidth
            }
        }
    }

    WImage {
        id: wwidget
        objectName: "widget"
    }
}
