import QtQuick
import mqmlinterface

// A page arrow of the status bar: its image, filled with the accent colour
// while pressed; a press posts `step` as an event. A file of its own, not an
// inline component: the engine then keeps the status bar compiled between
// starts instead of compiling it again each time.
Rectangle {
    id: arrow
    property alias source: arrowImage.source
    property string step

    anchors.verticalCenter: parent.verticalCenter
    height: parent.height * 0.8
    width: height * 0.8
    radius: intrf.controlRadius
    color: arrowArea.pressed ? intrf.accentColor : "transparent"

    Image {
        id: arrowImage
        anchors.centerIn: parent
        height: Math.max(intrf.minimumTextSize, intrf.statusBarArrowHeight)
        width: height * 0.574
        sourceSize: Qt.size(Math.ceil(width * 2), Math.ceil(height * 2))
        fillMode: Image.PreserveAspectFit
        smooth: true
    }

    MouseArea {
        id: arrowArea
        anchors.fill: parent
        onPressed: intrf.postCommand("event", arrow.step)
    }
}
