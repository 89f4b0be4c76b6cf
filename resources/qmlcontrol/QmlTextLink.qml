import QtQuick
import wtextlink 1.0

// Text link: a rounded frame with a text or an image, lit in the accent
// colour while its index is the device's current value.
Item {
    id: item
    // Set while the widget's page is not shown: nothing of it is laid out.
    property bool pageHidden: false
    property int index: 0
    property int current: -1
    property string text: ""
    property bool hasText: false
    property bool hasImage: false
    property bool hasBorder: true
    property bool buttonMode: true
    property real imageSize: 1.0
    property string onImage: ""
    property string offImage: ""

    readonly property bool lit: index === current
    readonly property color shade: lit ? intrf.accentColor : intrf.linkInActive

    width: 75
    height: 20
    z: 1
    visible: false

    // Made the first time the page shows, by the widget; kept from then on.
    property Component drawing: Item {
        anchors.fill: parent

        Rectangle {
            id: frame
            anchors.fill: parent
            radius: item.height * 0.5
            color: "transparent"
            border.width: item.hasBorder ? 2 : 0
            border.color: item.shade

            Timer {
                id: flash
                interval: 100
                onTriggered: frame.color = "transparent"
            }
        }

        FittedText {
            held: item.pageHidden
            anchors.fill: parent
            visible: item.hasText
            content: item.text
            color: item.shade
            font.pixelSize: Math.max(intrf.minimumTextSize, item.height * 0.5625)
            horizontalAlignment: Text.AlignHCenter
        }

        Image {
            anchors.centerIn: parent
            visible: item.hasImage && source != ""
            height: item.height * item.imageSize * (item.hasBorder ? 0.8 : 1.0)
            width: height
            source: item.lit ? item.onImage : item.offImage
            fillMode: Image.PreserveAspectFit
        }

        MouseArea {
            anchors.fill: parent
            enabled: !intrf.editModeEnable
            onClicked: {
                frame.color = intrf.accentColor
                flash.restart()
                wwidget.outputClicked()
            }
        }
    }

    WTextLink {
        id: wwidget
        objectName: "widget"
    }
}
