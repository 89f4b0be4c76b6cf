import QtQuick
import wactivecombo 1.0

// The names of the rooms combined with this room, in one line, each but the
// last followed by the separator.
Item {
    id: item
    property string text: ""
    property color textColor: intrf.textColor
    property real textScale: 1.0
    property color borderColor: intrf.borderColor
    property real borderWidth: 0
    // The item widens to show every name.
    property bool autoSize: false

    onAutoSizeChanged: fit()
    function fit() {
        if (autoSize)
            width = Math.max(width, names.implicitWidth + 2 * wwidget.sideMargins)
    }

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.color: item.borderColor
        border.width: item.borderWidth
        radius: intrf.controlRadius
    }

    Row {
        id: names
        x: wwidget.sideMargins
        width: item.width - 2 * wwidget.sideMargins
        anchors.verticalCenter: parent.verticalCenter
        clip: !item.autoSize
        onImplicitWidthChanged: item.fit()

        Repeater {
            model: wwidget.roomNames
            Text {
                text: modelData + (index < wwidget.count - 1 ? wwidget.separator : "")
                color: item.textColor
                // Never under the legible minimum, however small the page.
                font.pixelSize: Math.max(intrf.minimumTextSize, intrf.textSize * item.textScale)
            }
        }
    }

    WActiveCombo {
        id: wwidget
        objectName: "widget"
    }
}
