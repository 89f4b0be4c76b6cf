import QtQuick
import wpanellink 1.0

// Panel link: a text or an image, optionally framed like a button; a tap
// outside edit mode asks the widget to show the linked panel.
Item {
    id: link
    // Set while the widget's page is not shown: nothing of it is laid out.
    property bool pageHidden: false

    property string text: ""
    property string textFormat: "PlainText"
    property int horizontalAlignment: Text.AlignHCenter
    property color textColor: intrf.textColor
    property real textScale: 1.0
    property bool enableEdit: false
    property bool selEnable: false
    property bool autoSize: false
    property bool sliderLabel: false
    // The image, when imageValid; the text otherwise.
    property string imagePath: ""
    property bool imageValid: false
    // The image keeps its proportions inside the item instead of filling it.
    property bool keepImageInBounds: false
    property bool buttonMode: false
    property int hasBorder: 0

    readonly property bool framed: buttonMode || hasBorder !== 0

    // Made the first time the page shows, by the widget; kept from then on.
    property Component drawing: Item {
        anchors.fill: parent

        Rectangle {
            objectName: "linkFrame"
            anchors.fill: parent
            visible: link.framed
            color: link.buttonMode ? intrf.fieldColor : "transparent"
            opacity: link.buttonMode ? 0.15 : 1.0
            radius: Math.min(link.height, link.width) * 0.125
        }

        Rectangle {
            objectName: "linkBorder"
            anchors.fill: parent
            visible: link.framed
            color: "transparent"
            border.color: intrf.linkInActive
            border.width: Math.max(1, Math.min(link.height, link.width) * 0.03)
            radius: Math.min(link.height, link.width) * 0.125
        }

        Image {
            objectName: "linkImage"
            anchors.fill: parent
            anchors.margins: link.framed ? Math.min(link.height, link.width) * 0.1 : 0
            visible: link.imageValid
            source: link.imageValid ? link.imagePath : ""
            fillMode: link.keepImageInBounds ? Image.PreserveAspectFit : Image.Stretch
            smooth: true
        }

        LabelText {
            objectName: "linkText"
            readonly property real margin: link.framed ? link.height * 0.1 : 0
            widget: wwidget
            held: link.pageHidden
            x: margin
            y: margin
            roomWidth: link.width - 2 * margin
            roomHeight: link.height - 2 * margin
            visible: !link.imageValid
            content: link.text
            richText: link.textFormat === "RichText"
            color: mouse.pressed ? intrf.accentColor : link.textColor
            font.pixelSize: Math.max(intrf.minimumTextSize, intrf.textSize * link.textScale)
            horizontalAlignment: link.horizontalAlignment
            wraps: true
        }

        Rectangle {
            anchors.fill: parent
            radius: Math.min(link.height, link.width) * 0.125
            color: intrf.accentColor
            opacity: mouse.pressed ? 0.15 : 0
        }

        MouseArea {
            id: mouse
            objectName: "linkMouseArea"
            anchors.fill: parent
            enabled: !intrf.editModeEnable
            onClicked: wwidget.selectPanel()
        }
    }

    WPanelLink {
        id: wwidget
        objectName: "widget"
    }
}
