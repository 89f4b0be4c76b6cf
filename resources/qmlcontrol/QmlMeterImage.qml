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

        // A caption has the height of one legible line at least; one that
        // a line at the minimum size does not hold wraps between words and
        // takes the height of its second line from the picture.
        FontMetrics {
            id: legibleLine
            font.family: "Helvetica"
            font.pixelSize: intrf.minimumTextSize
        }

        FittedText {
            id: caption
            objectName: "meterCaption"
            readonly property real oneRow: Math.max(legibleLine.height, parent.height * 0.12)
            visible: item.text !== ""
            held: item.pageHidden
            anchors.bottom: parent.bottom
            width: parent.width
            height: twoLinesHeight <= item.height * 0.4 ? Math.max(oneRow, twoLinesHeight) : oneRow
            content: item.text
            color: intrf.textColor
            font.pixelSize: Math.max(intrf.minimumTextSize, intrf.textSize)
            fontSizeMode: Text.Fit
            horizontalAlignment: Text.AlignHCenter
            wraps: true
            oneLineFirst: true
        }
    }

    WMeterImage {
        id: wwidget
        objectName: "widget"
    }
}
