import QtQuick
import wcmdbutton 1.0

// Command button: a caption and/or a picture; a press flashes the accent
// colour and hands the button's command to its linked widget.
Item {
    id: item
    // Set while the widget's page is not shown: nothing of it is laid out.
    property bool pageHidden: false
    width: 75
    height: 20
    z: 1
    visible: false

    property string text: ""
    property bool hasText: false
    property string image: ""
    property bool hasImage: false
    property real imageSize: 0.75
    property int hasBorder: 0

    // Made the first time the page shows, by the widget; kept from then on.
    property Component drawing: Item {
        anchors.fill: parent

        Rectangle {
            id: face
            anchors.fill: parent
            radius: item.height * 0.125
            color: flash.running ? intrf.accentColor : "transparent"
            border.color: intrf.linkInActive
            border.width: item.hasBorder ? 1 : 0
        }

        Image {
            anchors.centerIn: parent
            visible: item.hasImage
            width: item.height * item.imageSize
            height: width
            source: item.hasImage ? item.image : ""
            fillMode: Image.PreserveAspectFit
            asynchronous: false
        }

        FittedText {
            held: item.pageHidden
            anchors.fill: parent
            visible: item.hasText
            content: item.text
            color: intrf.textColor
            font.pixelSize: Math.max(intrf.minimumTextSize, item.height * 0.5625 * (item.text.length > 1 ? 0.625 : 1.0))
            horizontalAlignment: Text.AlignHCenter
        }

        Timer {
            id: flash
            interval: 200
        }

        MouseArea {
            anchors.fill: parent
            enabled: !intrf.editModeEnable
            onPressed: {
                flash.restart()
                wwidget.outputPressed()
            }
        }
    }

    WCmdButton {
        id: wwidget
        objectName: "widget"
    }
}
