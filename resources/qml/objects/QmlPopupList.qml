import QtQuick
import mqmlinterface

// A scrolling list over a veil (the drop-list widget's choices). A choice
// signals its index; a click outside or a cancel signals -1.
Item {
    id: list

    property var model: []
    property int currentIndex: -1
    // The name the drop-list widget writes the shown entry under.
    property alias index: list.currentIndex
    // Set by the mode manager: the list closes as if clicked outside.
    property bool cancel: false

    readonly property real entryHeight: intrf.menuTextSize * 3

    signal listClick(int index)

    anchors.fill: parent
    visible: false
    z: 100

    // A list without entries opens nothing: it closes as if clicked outside.
    function popup() {
        if (!model || model.length === 0) {
            listClick(-1)
            return
        }
        visible = true
        cancel = false
        intrf.setObject("ModalObject", list)
        forceActiveFocus()
        if (currentIndex >= 0)
            listView.positionViewAtIndex(currentIndex, ListView.Center)
    }

    // Closed, the list lets go of the keys.
    function hide() {
        visible = false
        focus = false
        intrf.setObject("ModalObject", null)
    }

    function choose(index) {
        hide()
        listClick(index)
    }

    onCancelChanged: if (cancel && visible) choose(-1)
    Keys.onReleased: function(event) {
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back) {
            event.accepted = true
            choose(-1)
        }
    }

    Rectangle {
        anchors.fill: parent
        color: intrf.nullRegionColor

        MouseArea {
            anchors.fill: parent
            onClicked: list.choose(-1)
        }
    }

    Rectangle {
        objectName: "listBody"
        anchors.centerIn: parent
        width: list.width * 0.8
        height: Math.min(listView.count * list.entryHeight, list.height * 0.75)
        color: intrf.menuColor
        radius: intrf.controlRadius
        clip: true

        ListView {
            id: listView
            anchors.fill: parent
            model: list.model
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds

            delegate: QmlMenuListDelegate {
                objectName: "listEntry"
                width: listView.width
                height: list.entryHeight
                horizontalAlignment: Text.AlignHCenter
                highlighted: index === list.currentIndex
                text: modelData
                onClicked: list.choose(index)
            }
        }
    }
}
