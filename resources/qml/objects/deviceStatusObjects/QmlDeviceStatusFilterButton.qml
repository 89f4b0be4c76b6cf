import QtQuick
import "QmlDeviceStatusTheme.js" as Theme

// A device family to show, with its number of devices.
Rectangle {
    id: button

    property string label
    property string count
    property bool selected
    // Smaller, for a small window: two buttons side by side in landscape.
    property bool compact
    readonly property real padding: compact ? 10 : 14

    signal clicked()

    height: compact ? 30 : 34
    radius: height / 2
    color: selected ? Theme.accent : Theme.panel
    border.color: selected ? Theme.accent : Theme.line
    implicitWidth: labelText.implicitWidth + countBadge.width + 2 * padding + 6

    Text {
        id: labelText
        anchors.left: parent.left
        anchors.leftMargin: button.padding
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, button.width - countBadge.width - 2 * button.padding - 6)
        text: button.label
        font.pixelSize: button.compact ? 12 : 13
        // Shrinks rather than crossing the count on a narrow window.
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 9
        font.bold: button.selected
        color: button.selected ? "white" : Theme.text
    }
    Rectangle {
        id: countBadge
        anchors.left: labelText.right
        anchors.leftMargin: 6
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
