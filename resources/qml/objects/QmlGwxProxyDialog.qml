import QtQuick
import mqmlinterface

// "Set GWX PC IP": the address of the PC that relays to the GWX amplifiers.
// With the proxy type "rtc" the address comes from the design, so the
// dialog only shows the notice and OK closes it; otherwise Save stores the
// address typed, which the bridge refuses unless it is an IPv4 address.
QmlDialogFrame {
    id: proxy
    objectName: "gwxProxyDialog"

    property string proxyType
    readonly property bool fromDesign: proxyType === "rtc"

    title: qsTr("Set GWX PC IP")

    onBackRequested: visible = false

    function open() {
        proxyType = intrf.getProxyType()
        notice.text = intrf.getProxyInfoMsg()
                + (fromDesign ? "" : qsTr("\nNote: This will need to be set on each client device."))
        addressField.text = intrf.getGwxPcIp()
        visible = true
        if (!fromDesign)
            addressField.forceActiveFocus()
    }

    function accept() {
        if (fromDesign || intrf.setGwxPcIp(addressField.text))
            visible = false
    }

    Text {
        id: notice
        objectName: "proxyNotice"
        width: proxy.contentWidth
        visible: text !== ""
        font.family: "Helvetica"
        font.pixelSize: Math.max(intrf.minimumTextSize, intrf.dialogTextSize)
        color: proxy.textColor
        wrapMode: Text.Wrap
    }

    Rectangle {
        width: proxy.contentWidth
        height: intrf.menuTextSize * 2.5
        visible: !proxy.fromDesign
        color: "transparent"
        radius: intrf.controlRadius
        border.width: 1
        border.color: addressField.activeFocus ? intrf.accentColor : intrf.menuLineColor

        TextInput {
            id: addressField
            objectName: "proxyAddressField"
            anchors.fill: parent
            anchors.leftMargin: parent.height * 0.3
            anchors.rightMargin: parent.height * 0.3
            verticalAlignment: TextInput.AlignVCenter
            font.family: "Helvetica"
            font.pixelSize: Math.max(intrf.minimumTextSize, intrf.dialogTextSize)
            color: intrf.menuTextColor
            selectByMouse: true
            clip: true
            onAccepted: proxy.accept()
        }

        Text {
            anchors.fill: addressField
            verticalAlignment: Text.AlignVCenter
            visible: addressField.text === ""
            text: qsTr("Enter GWX PC IP")
            font: addressField.font
            color: intrf.linkInActive
        }
    }

    buttons: [
        QmlDialogButton {
            objectName: "proxyClearButton"
            visible: intrf.isBuilder()
            text: qsTr("Clear IP Data")
            onClicked: {
                intrf.clearGwxPcIp()
                proxy.visible = false
            }
        },
        QmlDialogButton {
            objectName: "proxyCancelButton"
            text: qsTr("Cancel")
            onClicked: proxy.visible = false
        },
        QmlDialogButton {
            objectName: "proxyAcceptButton"
            text: proxy.fromDesign ? qsTr("OK") : qsTr("Save")
            onClicked: proxy.accept()
        }
    ]
}
