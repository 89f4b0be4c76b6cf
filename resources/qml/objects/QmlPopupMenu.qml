import QtQuick
import mqmlinterface

// The setup menu and the scene menu: a titled list of entries over a veil.
// A chosen entry runs `command` with its text. The setup menu ("system")
// shows its first three entries here, recognised by position since their
// texts are translated: the about element, the project information and the
// network status. It alone also offers the GWX proxy settings. The about
// element and the proxy dialog open over the menu and return to it.
Item {
    id: menu

    property var model: []
    property string title
    property string command
    // Set by the mode manager: the menu hides.
    property bool cancel: false
    // Hold-to-clear title and the "GWX Proxy..." entry.
    property bool proxyEntries: false
    property bool proxyCleared: false
    // How long the title is held before the proxy choice is cleared.
    property int holdToClearMs: 3000

    readonly property int entryCount: model ? model.length : 0
    readonly property real entryHeight: intrf.menuTextSize * 3
    readonly property real entryTextSize: intrf.menuTextSize * 3 / 4
    readonly property real horizontalMargin: width * 0.025
    readonly property real verticalMargin: width * 0.01875

    anchors.fill: parent
    visible: false
    enabled: entryCount > 1
    z: 100

    function popup() {
        if (!enabled)
            return
        proxyCleared = false
        content.active = true
        visible = true
        cancel = false
        intrf.setObject("ModalObject", menu)
        forceActiveFocus()
    }

    // Closed, the menu lets go of the keys: the next popup or dialog,
    // whatever opens it, takes them.
    function hide() {
        holdTimer.stop()
        if (proxyDialog.item)
            proxyDialog.item.visible = false
        if (about.item)
            about.item.visible = false
        visible = false
        focus = false
        intrf.setObject("ModalObject", null)
    }

    // A dialog opened from the menu gives the keys back to it when it closes.
    function dialogClosed(dialog) {
        if (!dialog.visible && visible)
            forceActiveFocus()
    }

    function choose(index, text) {
        if (command === "system" && index === 0) {
            about.active = true
            about.item.title = text
            about.item.text = intrf.getVersionText()
            about.item.visible = true
            return
        }
        if (command === "system" && index === 1) {
            MsgBoxController.showMessageBox(text, intrf.getProjectInfoString())
            hide()
            return
        }
        if (command === "system" && index === 2) {
            MsgBoxController.showMessageBox(text, intrf.getNetworkStatusString())
            hide()
            return
        }
        hide()
        intrf.postCommand(command, text)
    }

    onCancelChanged: if (cancel) hide()
    // Escape closes the menu; a dialog opened from it takes the key first.
    Keys.onReleased: function(event) {
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back) {
            event.accepted = true
            hide()
        }
    }

    // The veil and the entries are made the first time the menu opens: at
    // start-up nothing of them is shown, and the program starts sooner
    // without them. The menu item itself, its entry count and its functions
    // are there from the start.
    Loader {
        id: content
        anchors.fill: parent
        active: false
        sourceComponent: Item {
            Rectangle {
                anchors.fill: parent
                color: intrf.nullRegionColor

                MouseArea {
                    anchors.fill: parent
                    onClicked: menu.hide()
                }
            }

            Rectangle {
                id: body
                objectName: "menuBody"
                anchors.centerIn: parent
                width: menu.width * 0.9
                height: bodyColumn.height + 2 * menu.verticalMargin
                color: intrf.menuColor
                radius: intrf.controlRadius

                // Clicks between the entries stay in the menu.
                MouseArea {
                    anchors.fill: parent
                }

                Column {
                    id: bodyColumn
                    x: menu.horizontalMargin
                    y: menu.verticalMargin
                    width: body.width - 2 * menu.horizontalMargin

                    Item {
                        id: titleArea
                        width: parent.width
                        height: menu.entryHeight

                        Text {
                            id: titleText
                            objectName: "menuTitle"
                            anchors.fill: parent
                            anchors.leftMargin: menu.entryHeight * 0.25
                            text: menu.title
                            font.family: "Helvetica"
                            font.bold: true
                            font.pixelSize: Math.max(intrf.minimumTextSize, intrf.menuTextSize)
                            color: menu.proxyCleared ? "#1D98D5" : intrf.menuTextColor
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                        }

                        Rectangle {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            height: 2
                            color: intrf.accentColor
                        }

                        // Holding the title clears the stored GWX proxy choice.
                        MouseArea {
                            objectName: "menuTitleArea"
                            anchors.fill: parent
                            enabled: menu.proxyEntries
                            onPressed: holdTimer.restart()
                            onReleased: holdTimer.stop()
                            onCanceled: holdTimer.stop()
                        }
                    }

                    QmlMenuListDelegate {
                        objectName: "gwxProxyEntry"
                        width: parent.width
                        height: menu.entryHeight
                        visible: menu.proxyEntries
                        pixelSize: menu.entryTextSize
                        horizontalAlignment: Text.AlignLeft
                        text: qsTr("GWX Proxy...")
                        onClicked: {
                            proxyDialog.active = true
                            proxyDialog.item.open()
                        }
                    }

                    Flickable {
                        id: entryView
                        width: parent.width
                        height: Math.min(entryColumn.height,
                                         menu.height * 0.9 - titleArea.height
                                         - (menu.proxyEntries ? menu.entryHeight : 0) - 2 * menu.verticalMargin)
                        contentHeight: entryColumn.height
                        interactive: contentHeight > height
                        boundsBehavior: Flickable.StopAtBounds
                        clip: true

                        Column {
                            id: entryColumn
                            width: entryView.width

                            Repeater {
                                model: menu.model

                                QmlMenuListDelegate {
                                    objectName: "menuEntry"
                                    width: entryColumn.width
                                    height: menu.entryHeight
                                    pixelSize: menu.entryTextSize
                                    horizontalAlignment: Text.AlignLeft
                                    text: modelData
                                    onClicked: menu.choose(index, modelData)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // Held from the title; a hold that runs its course clears the stored GWX
    // proxy choice.
    Timer {
        id: holdTimer
        objectName: "holdToClearTimer"
        interval: menu.holdToClearMs
        onTriggered: {
            intrf.clearGwxPcIp()
            menu.proxyCleared = true
        }
    }

    // The dialogs are made the first time they are asked for: most menus
    // never show them, and the program starts sooner without them.
    Loader {
        id: about
        anchors.fill: parent
        z: 200
        active: false
        sourceComponent: QmlAboutDialog {
            visible: false
            quitOnClose: false
            onVisibleChanged: menu.dialogClosed(this)
        }
    }

    Loader {
        id: proxyDialog
        anchors.fill: parent
        z: 200
        active: false
        sourceComponent: QmlGwxProxyDialog {
            visible: false
            onVisibleChanged: menu.dialogClosed(this)
        }
    }
}
