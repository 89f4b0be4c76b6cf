import QtQuick
import "QmlDeviceStatusTheme.js" as Theme

// A device family to show, with its number of devices.
Rectangle {
    id: button

    property string label
    property string count
    property bool selected

    signal clicked()

    height: 34
    radius: 17
    color: selected ? Theme.accent : Theme.panel
    border.color: selected ? Theme.accent : Theme.line
    implicitWidth: labelText.implicitWidth + countBadge.width + 34

    Text {
        id: labelText
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, button.width - countBadge.width - 34)
        text: button.label
        font.pixelSize: 13
        // Shrinks rather than crossing the count on a narrow window.
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 9
        font.bold: button.selected
        color: button.selected ? "white" : Theme.text
    }
    Rectangle {
        id: countBadge
        anchors.left: labelText.right
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(22, countText.implicitWidth + 10)
        height: 22
        radius: 11
        color: button.selected ? "white" : Theme.page
        Text {
            id: countText
            anchors.centerIn: parent
            text: button.count
            font.pixelSize: 12
            font.bold: true
            color: button.selected ? Theme.accent : Theme.text
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
