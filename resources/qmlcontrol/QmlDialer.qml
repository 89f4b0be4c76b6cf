import QtQuick
import wdialer 1.0

// Telephone dialer: the status line, the caller and the number typed over
// a keypad. Every key goes to the widget, which decides what it means in
// the current call state.
Item {
    id: item
    // Set while the widget's page is not shown: nothing of it is laid out.
    property bool pageHidden: false
    property string text: ""

    readonly property int callState: wwidget.dialerState
    readonly property bool inCall: callState === WDialer.State_Active || callState === WDialer.State_Hold
                                   || callState === WDialer.State_ActiveIncoming
    readonly property bool ringing: callState === WDialer.State_Incoming
                                    || callState === WDialer.State_ActiveIncoming
    readonly property bool idle: callState === WDialer.State_HangUp || callState === WDialer.State_OTHER
                                 || callState === WDialer.State_Startup
    readonly property real keyHeight: height / 8
    readonly property real spacing: height * 0.015

    width: 240
    height: 400
    visible: false

    component Key: Rectangle {
        id: key
        property string label: ""
        property string held: ""
        property url image: ""
        // Inline components do not see the file's ids: the colours come in.
        property color fill: "grey"
        property color textColor: "black"
        signal tapped()
        signal heldDown()

        radius: height * 0.2
        color: keyArea.pressed ? intrf.accentColor : fill
        opacity: enabled ? 1.0 : 0.4

        Text {
            anchors.centerIn: parent
            visible: key.label !== ""
            text: key.label
            color: key.textColor
            font.family: "Helvetica"
            font.pixelSize: Math.max(1, key.height * 0.5)
        }
        Image {
            anchors.centerIn: parent
            visible: key.label === ""
            source: key.image
            height: key.height * 0.6
            width: height
            fillMode: Image.PreserveAspectFit
        }
        MouseArea {
            id: keyArea
            anchors.fill: parent
            enabled: !intrf.editModeEnable
            onClicked: key.tapped()
            onPressAndHold: key.heldDown()
        }
    }

    // Made the first time the page shows, by the widget; kept from then on.
    property Component drawing: Item {
        anchors.fill: parent

        Rectangle {
            anchors.fill: parent
            color: "transparent"
            border.color: intrf.borderColor
            radius: intrf.controlRadius
        }

        Column {
            id: display
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: item.spacing * 2

            FittedText {
                objectName: "statusLine"
                held: item.pageHidden
                width: parent.width
                height: item.keyHeight * 0.5
                content: wwidget.statusText
                color: intrf.accentColor
                font.pixelSize: Math.max(intrf.minimumTextSize, height * 0.8)
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignTop
            }
            FittedText {
                objectName: "callerLine"
                held: item.pageHidden
                width: parent.width
                height: item.keyHeight * 0.5
                content: wwidget.idString
                color: intrf.textColor
                font.pixelSize: Math.max(intrf.minimumTextSize, height * 0.8)
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignTop
            }
            FittedText {
                objectName: "numberLine"
                held: item.pageHidden
                width: parent.width
                height: item.keyHeight * 0.75
                content: wwidget.displayText
                color: intrf.textColor
                font.pixelSize: Math.max(intrf.minimumTextSize, height * 0.8)
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignTop
                elide: Text.ElideLeft
            }
        }

        Grid {
            id: keypad
            anchors.top: display.bottom
            anchors.topMargin: item.spacing * 2
            anchors.horizontalCenter: parent.horizontalCenter
            columns: 3
            spacing: item.spacing

            Repeater {
                model: ["1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "0", "#"]
                delegate: Key {
                    required property string modelData
                    width: (item.width - item.spacing * 6) / 3
                    height: item.keyHeight
                    label: modelData
                    fill: wwidget.secondaryColor
                    textColor: wwidget.primaryColor
                    held: modelData === "0" ? "+" : modelData
                    onTapped: wwidget.digit(label)
                    onHeldDown: wwidget.digitHeld(held)
                }
            }
        }

        Row {
            id: callRow
            anchors.top: keypad.bottom
            anchors.topMargin: item.spacing
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: item.spacing
            readonly property real keyWidth: (item.width - item.spacing * 7) / 4

            // With a second call waiting, hold parks the call in progress and
            // answers the waiting one, and the call key ends the call in
            // progress and answers.
            Key {
                objectName: "holdKey"
                width: callRow.keyWidth
                height: item.keyHeight
                image: intrf.hold
                fill: wwidget.isHoldActive ? intrf.accentColor : wwidget.secondaryColor
                enabled: item.callState === WDialer.State_Active || item.callState === WDialer.State_ActiveIncoming
                onTapped: item.callState === WDialer.State_ActiveIncoming ? wwidget.holdAndAccept() : wwidget.hold()
            }
            Key {
                objectName: "callKey"
                width: callRow.keyWidth
                height: item.keyHeight
                image: intrf.phone
                fill: "#4CAF50"
                visible: !item.inCall || item.ringing || wwidget.alwaysShowCallAndEnd
                onTapped: item.callState === WDialer.State_ActiveIncoming ? wwidget.endAndAccept()
                        : item.ringing ? wwidget.accept() : wwidget.callOrEnd(true)
            }
            Key {
                objectName: "endKey"
                width: callRow.keyWidth
                height: item.keyHeight
                image: intrf.phone
                fill: "#D32F2F"
                visible: !item.idle || wwidget.alwaysShowCallAndEnd
                onTapped: item.ringing && item.callState === WDialer.State_ActiveIncoming
                          ? wwidget.declineAndStayActive() : wwidget.end()
            }
            Key {
                width: callRow.keyWidth
                height: item.keyHeight
                image: item.inCall ? intrf.flash : intrf.backspace
                fill: wwidget.secondaryColor
                onTapped: item.inCall ? wwidget.addCallOrFlash() : wwidget.backspace()
                onHeldDown: if (!item.inCall) wwidget.backspaceHeld()
            }
        }
    }

    WDialer {
        id: wwidget
        objectName: "widget"
    }
}
