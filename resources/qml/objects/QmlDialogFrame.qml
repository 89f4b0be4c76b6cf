import QtQuick
import mqmlinterface

// The frame shared by the desktop's dialogs: a veil over the whole canvas
// and a box 90 % of its width holding an optional header, the title, the
// dialog's own content and a row of buttons. It is a focus scope: the
// keys its fields took go with it when it closes.
FocusScope {
    id: frame

    property string title
    property color veilColor: "#C0202020"
    property color boxColor: intrf.menuColor
    property color textColor: intrf.menuTextColor
    property alias header: headerColumn.data
    property alias buttons: buttonRow.data
    default property alias content: contentColumn.data
    readonly property real margin: width * 0.04
    readonly property real contentWidth: box.width - 2 * margin

    signal outsideClicked()
    signal boxClicked()
    // The Back key (Escape on a keyboard).
    signal backRequested()

    function takeFocus() {
        if (parent && visible)
            forceActiveFocus()
    }

    anchors.fill: parent
    z: 200

    onParentChanged: takeFocus()
    // Closed, the dialog lets go of the keys, its fields' too.
    onVisibleChanged: if (visible) takeFocus(); else focus = false
    Component.onCompleted: takeFocus()
    Keys.onReleased: function(event) {
        if (event.key === Qt.Key_Back || event.key === Qt.Key_Escape) {
            event.accepted = true
            frame.backRequested()
        }
    }

    Rectangle {
        anchors.fill: parent
        color: frame.veilColor

        MouseArea {
            anchors.fill: parent
            onClicked: frame.outsideClicked()
        }
    }

    Rectangle {
        id: box
        objectName: "dialogBox"
        anchors.centerIn: parent
        width: frame.width * 0.9
        height: Math.min(frame.height * 0.9, boxColumn.height + 2 * frame.margin)
        color: frame.boxColor
        radius: intrf.controlRadius
        clip: true

        // Clicks on the box stay in the box.
        MouseArea {
            anchors.fill: parent
            onClicked: frame.boxClicked()
        }

        Column {
            id: boxColumn
            x: frame.margin
            y: frame.margin
            width: frame.contentWidth
            spacing: frame.margin

            Column {
                id: headerColumn
                width: parent.width
                spacing: frame.margin
                visible: children.length > 0
            }

            Text {
                objectName: "dialogTitle"
                width: parent.width
                visible: text !== ""
                text: frame.title
                font.family: "Helvetica"
                font.bold: true
                font.pixelSize: Math.max(intrf.minimumTextSize, intrf.menuTextSize)
                color: frame.textColor
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }

            Column {
                id: contentColumn
                width: parent.width
                spacing: frame.margin
            }

            Row {
                id: buttonRow
                anchors.right: parent.right
                spacing: frame.margin
                visible: children.length > 0
            }
        }
    }
}
