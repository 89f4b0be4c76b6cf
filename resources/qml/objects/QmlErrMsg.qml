import QtQuick
import mqmlinterface

// Error line of the screens: the bridge's "errMessage", shown while set.
Rectangle {
    id: errMsg
    objectName: "errMsg"

    width: parent ? parent.width : 0
    height: visible ? label.implicitHeight + 2 * label.font.pixelSize * 0.5 : 0
    visible: intrf.errMessage !== ""
    color: intrf.menuColor
    border.width: 1
    border.color: intrf.menuLineColor

    Text {
        id: label
        anchors.fill: parent
        anchors.margins: font.pixelSize * 0.5
        text: intrf.errMessage
        font.family: "Helvetica"
        font.pixelSize: Math.max(intrf.minimumTextSize, intrf.dialogTextSize)
        color: intrf.textColor
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
    }
}
