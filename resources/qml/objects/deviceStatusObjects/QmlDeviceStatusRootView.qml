import QtQuick
import QtQuick.Controls
import "QmlDeviceStatusTheme.js" as Theme

// The device-status dashboard: one card per device of the open design, a
// family filter with counts, a pie chart of the states per family, the
// refresh button (a busy indicator while a refresh runs), the time of the
// last complete refresh, automatic refresh, reboot with confirmation, and
// close.
Item {
    id: root
    objectName: "deviceStatusRootView"

    // Set by the mode manager when another command needs the screen.
    property bool cancel: false
    readonly property var controller: deviceStatusController
    readonly property var proxy: typeof deviceStatusListProxyModel !== "undefined" ? deviceStatusListProxyModel : null
    property string family: ""
    property string ldq57vCount: "0"
    property string gwxCount: "0"
    property var ldq57vSlices: []
    property var gwxSlices: []
    property string notice: ""

    function readProxy() {
        if (!proxy)
            return
        ldq57vCount = proxy.getLDQ57VCount()
        gwxCount = proxy.getGWXCount()
        var arrays = []
        for (var i = 0; i < proxy.ldq57vSlices.length; ++i)
            arrays.push({ label: proxy.ldq57vSlices[i].label, value: proxy.ldq57vSlices[i].value,
                          color: proxy.ldq57vSlices[i].color })
        var amplifiers = []
        for (var j = 0; j < proxy.gwxSlices.length; ++j)
            amplifiers.push({ label: proxy.gwxSlices[j].label, value: proxy.gwxSlices[j].value,
                              color: proxy.gwxSlices[j].color })
        ldq57vSlices = arrays
        gwxSlices = amplifiers
        if (family === "" || (family === "LDQ57V" && !proxy.isLDQ57VFound)
                || (family === "GWX" && !proxy.isGWXFound))
            showFamily(proxy.isLDQ57VFound ? "LDQ57V" : (proxy.isGWXFound ? "GWX" : ""))
    }

    function showFamily(name) {
        if (!proxy || name === "")
            return
        family = name
        if (name === "LDQ57V")
            proxy.filterByLDQ57V(true)
        else
            proxy.filterByGWX(true)
    }

    function close() {
        controller.closeDeviceStatusDialog()
    }

    anchors.fill: parent
    z: 300
    onCancelChanged: if (cancel) close()
    Component.onCompleted: readProxy()

    Connections {
        target: root.proxy
        function onSliceDataChanged() { root.readProxy() }
    }
    Connections {
        target: root.controller
        function onDeviceRebootedSuccessfully() { root.notice = qsTr("The device is restarting; its status is refreshed shortly.") }
        function onDeviceRebootingFailed() { root.notice = qsTr("The device could not be restarted.") }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.page
        MouseArea { anchors.fill: parent }
    }

    // Title bar: title, last update, automatic refresh, refresh, close.
    Rectangle {
        id: titleBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 64
        color: Theme.panel
        border.color: Theme.line

        Column {
            anchors.left: parent.left
            anchors.leftMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                text: qsTr("Device Status")
                font.pixelSize: 20
                font.bold: true
                color: Theme.text
            }
            Text {
                objectName: "lastUpdatedText"
                text: root.controller.m_lastUpdatedTime !== "" ? root.controller.m_lastUpdatedTime
                                                              : qsTr("Gathering device information...")
                font.pixelSize: 12
                color: Theme.muted
            }
        }

        Row {
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 14

            Switch {
                id: pollingSwitch
                objectName: "pollingSwitch"
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Auto refresh")
                checked: root.controller.getCurrentPollingSwitchState()
                onToggled: root.controller.setPollingSwitchState(checked)
            }
            Item {
                width: 96
                height: 36
                anchors.verticalCenter: parent.verticalCenter
                Button {
                    objectName: "refreshButton"
                    anchors.fill: parent
                    visible: !root.controller.m_isReloading
                    text: qsTr("Refresh")
                    onClicked: root.controller.refreshDataNow()
                }
                BusyIndicator {
                    objectName: "busyIndicator"
                    anchors.centerIn: parent
                    width: 36
                    height: 36
                    running: root.controller.m_isReloading
                    visible: running
                }
            }
            Button {
                objectName: "closeButton"
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Close")
                onClicked: root.close()
            }
        }
    }

    // Families and their charts.
    Rectangle {
        id: sidePanel
        anchors.left: parent.left
        anchors.top: titleBar.bottom
        anchors.bottom: parent.bottom
        anchors.margins: 14
        width: Math.max(250, root.width * 0.3)
        radius: 6
        color: Theme.panel
        border.color: Theme.line

        Column {
            anchors.fill: parent
            anchors.margins: 14
            spacing: 10

            Text {
                text: qsTr("Devices")
                font.pixelSize: 14
                font.bold: true
                color: Theme.text
            }
            QmlDeviceStatusFilterButton {
                objectName: "ldq57vFilter"
                width: parent.width
                visible: root.proxy !== null && root.proxy.isLDQ57VFound
                label: qsTr("Loudspeaker arrays")
                count: root.ldq57vCount
                selected: root.family === "LDQ57V"
                onClicked: root.showFamily("LDQ57V")
            }
            QmlDeviceStatusFilterButton {
                objectName: "gwxFilter"
                width: parent.width
                visible: root.proxy !== null && root.proxy.isGWXFound
                label: qsTr("GWX amplifiers")
                count: root.gwxCount
                selected: root.family === "GWX"
                onClicked: root.showFamily("GWX")
            }
            QmlDeviceStatusPieChart {
                objectName: "ldq57vChart"
                width: parent.width
                height: visible ? Math.min(330, (parent.height - 130) / sidePanel.chartsShown()) : 0
                visible: root.ldq57vSlices.length > 0
                title: qsTr("Loudspeaker arrays")
                slices: root.ldq57vSlices
            }
            QmlDeviceStatusPieChart {
                objectName: "gwxChart"
                width: parent.width
                height: visible ? Math.min(330, (parent.height - 130) / sidePanel.chartsShown()) : 0
                visible: root.gwxSlices.length > 0
                title: qsTr("GWX amplifiers")
                slices: root.gwxSlices
            }
            Text {
                visible: root.proxy === null
                width: parent.width
                wrapMode: Text.WordWrap
                text: qsTr("The open design has no device that reports its status.")
                font.pixelSize: 12
                color: Theme.muted
            }
        }
        function chartsShown() { return Math.max(1, (root.ldq57vSlices.length > 0 ? 1 : 0) + (root.gwxSlices.length > 0 ? 1 : 0)) }
    }

    // The cards of the family shown, most severe first.
    ListView {
        id: cards
        objectName: "deviceCards"
        anchors.left: sidePanel.right
        anchors.right: parent.right
        anchors.top: titleBar.bottom
        anchors.bottom: noticeBar.top
        anchors.margins: 14
        clip: true
        spacing: 10
        model: root.proxy
        ScrollBar.vertical: ScrollBar {}
        delegate: QmlDeviceStatusCard {
            width: cards.width - 12
            displayTitle: model.displayTitle
            networkState: model.networkState
            enumNetworkState: model.enumNetworkState
            isExpanded: model.isExpanded
            childModel: model.childModel
            enumDeviceType: model.enumDeviceType
            ipAddress: model.ipAddress
            statusMessage: model.statusMessage
            statusImage: model.deviceStatusImageForSplitView
            deviceObject: model.object
            networkStatusColor: model.networkStatusColor
            secondaryText: model.secondaryText
            reloading: root.controller.m_isReloading
            onToggleRequested: root.proxy.updateCollapsePropertyForIndex(root.proxy.index(index, 0))
            onRebootRequested: function(deviceObject, title) { rebootPopup.ask(deviceObject, title) }
        }
    }

    Rectangle {
        id: noticeBar
        anchors.left: cards.left
        anchors.right: cards.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.notice !== "" ? 14 : 0
        height: root.notice !== "" ? 32 : 0
        visible: root.notice !== ""
        radius: 4
        color: "#fff6db"
        border.color: "#f5c122"
        Text {
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: root.notice
            font.pixelSize: 12
            color: Theme.text
        }
    }

    // Reboot confirmation; while it is open the controller holds its
    // refreshes back.
    Rectangle {
        id: rebootPopup
        objectName: "rebootPopup"

        property var target: null
        property string title

        function ask(deviceObject, deviceTitle) {
            target = deviceObject
            title = deviceTitle
            visible = true
            root.controller.isRebootDialogOpen = true
        }
        function finish(confirmed) {
            visible = false
            root.controller.isRebootDialogOpen = false
            if (confirmed && target)
                root.controller.rebootDevice(target)
            target = null
        }

        anchors.fill: parent
        visible: false
        color: "#a0202020"
        z: 10
        MouseArea { anchors.fill: parent }

        Rectangle {
            anchors.centerIn: parent
            width: Math.min(420, root.width * 0.8)
            height: 170
            radius: 8
            color: Theme.panel
            Column {
                anchors.fill: parent
                anchors.margins: 20
                spacing: 14
                Text {
                    text: qsTr("Reboot device")
                    font.pixelSize: 16
                    font.bold: true
                    color: Theme.text
                }
                Text {
                    width: parent.width
                    wrapMode: Text.WordWrap
                    text: qsTr("Restart %1? It stops playing until it is back.").arg(rebootPopup.title)
                    font.pixelSize: 13
                    color: Theme.text
                }
                Row {
                    anchors.right: parent.right
                    spacing: 10
                    Button {
                        objectName: "rebootCancelButton"
                        text: qsTr("Cancel")
                        onClicked: rebootPopup.finish(false)
                    }
                    Button {
                        objectName: "rebootConfirmButton"
                        text: qsTr("Reboot")
                        enabled: !root.controller.m_isReloading
                        onClicked: rebootPopup.finish(true)
                    }
                }
            }
        }
    }
}
