import QtQuick
import mqmlinterface

// A text button of the desktop's dialogs.
Rectangle {
    id: button

    property alias text: label.text

    signal clicked()

    width: Math.max(label.implicitWidth + height, height * 2.5)
    height: intrf.menuTextSize * 2.5
    radius: intrf.controlRadius
    color: buttonArea.pressed ? intrf.accentColor : "transparent"
    border.width: 1
    border.color: intrf.menuLineColor

    Text {
        id: label
        anchors.centerIn: parent
        font.family: "Helvetica"
        font.pixelSize: Math.max(intrf.minimumTextSize, intrf.menuTextSize)
        color: buttonArea.pressed ? intrf.menuColor : intrf.accentColor
    }

    MouseArea {
        id: buttonArea
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
