import QtQuick
import mqmlinterface

// One entry of a popup menu or list: its text over a separating line,
// filled with the accent colour while pressed or when highlighted.
Rectangle {
    id: entry

    property alias text: label.text
    property real pixelSize: intrf.menuTextSize
    property int horizontalAlignment: Text.AlignRight
    property bool highlighted: false

    signal clicked()
    signal pressed()

    height: intrf.menuTextSize * 3
    color: entryArea.pressed || highlighted ? intrf.accentColor : "transparent"

    Text {
        id: label
        anchors.fill: parent
        anchors.leftMargin: entry.height * 0.25
        anchors.rightMargin: entry.height * 0.25
        font.family: "Helvetica"
        font.pixelSize: Math.max(intrf.minimumTextSize, entry.pixelSize)
        color: intrf.menuTextColor
        horizontalAlignment: entry.horizontalAlignment
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: intrf.menuLineColor
    }

    MouseArea {
        id: entryArea
        anchors.fill: parent
        onPressed: entry.pressed()
        onClicked: entry.clicked()
    }
}
