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
    // The type name of the family shown.
    property string family: ""
    // The proxy's families, each with plain copies of its slices.
    property var families: []
    property string notice: ""
    // One column below this width: the families above the cards.
    readonly property bool narrow: width < 600
    readonly property real gap: narrow ? 8 : 14
    readonly property real buttonHeight: narrow ? 30 : 36

    // Beside the cards, a pie with its legend in the room given, never
    // taller than wide.
    function chartHeight(room) {
        return Math.min(330, room)
    }

    function plainSlices(slices) {
        var plain = []
        for (var i = 0; i < slices.length; ++i)
            plain.push({ label: slices[i].label, value: slices[i].value, color: slices[i].color })
        return plain
    }

    // The first family whose field has the value, or null.
    function familyWith(field, value) {
        for (var i = 0; i < families.length; ++i) {
            if (families[i][field] === value)
                return families[i]
        }
        return null
    }

    function familyFound(name) {
        var entry = familyWith("typeName", name)
        return entry !== null && entry.found
    }

    // A family's chart: beside the cards each one that has slices, above
    // them only the one of the family shown.
    function chartShown(entry) {
        return entry.slices.length > 0 && (!narrow || family === entry.typeName)
    }

    function chartsShown() {
        var shown = 0
        for (var i = 0; i < families.length; ++i)
            shown += chartShown(families[i]) ? 1 : 0
        return shown
    }

    // A card offers a restart when its family does.
    function offersReboot(deviceType) {
        var entry = familyWith("deviceType", deviceType)
        return entry !== null && entry.offersReboot
    }

    function readProxy() {
        if (!proxy)
            return
        var listed = proxy.families
        var read = []
        for (var i = 0; i < listed.length; ++i) {
            var entry = listed[i]
            read.push({ typeName: entry.typeName, deviceType: entry.deviceType, key: entry.key,
                        title: entry.title, offersReboot: entry.offersReboot, count: entry.count,
                        found: entry.found, slices: plainSlices(entry.slices) })
        }
        families = read
        if (!familyFound(family)) {
            var first = familyWith("found", true)
            showFamily(first !== null ? first.typeName : "")
        }
    }

    function showFamily(name) {
        if (!proxy || name === "")
            return
        family = name
        proxy.filterByFamily(name, true)
    }

    function close() {
        controller.closeDeviceStatusDialog()
    }

    anchors.fill: parent
    z: 300
    focus: true
    onCancelChanged: if (cancel) close()
    Component.onCompleted: {
        readProxy()
        forceActiveFocus()
    }
    // Escape closes the topmost: the reboot question, else the dashboard.
    Keys.onReleased: function(event) {
        if (event.key !== Qt.Key_Escape && event.key !== Qt.Key_Back)
            return
        event.accepted = true
        if (rebootPopup.visible)
            rebootPopup.finish(false)
        else
            close()
    }

    Connections {
        target: root.proxy
        function onSliceDataChanged() { root.readProxy() }
    }
    Connections {
        target: root.controller
        function onDeviceRebootedSuccessfully() { root.notice = qsTr("The device is restarting; its status is refreshed shortly.") }
        function onDeviceRebootingFailed() { root.notice = qsTr("The device could not be restarted.") }
        // The refresh the notice announces is done: the cards tell the rest.
        function onRebootRefreshCompleted() { root.notice = "" }
    }

    Rectangle {
        objectName: "pageBackground"
        anchors.fill: parent
        color: Theme.page
        MouseArea { anchors.fill: parent }
    }

    // When the devices last all answered, and the switch that has them
    // asked again by themselves: in the title row of a wide window, right
    // above the cards (scrolling with them) on a narrow one.
    Component {
        id: updatedLine
        Text {
            objectName: "lastUpdatedText"
            width: Math.min(implicitWidth, root.narrow ? cardColumn.width : titleRow.width)
            text: root.controller.m_lastUpdatedTime !== "" ? root.controller.m_lastUpdatedTime
                                                          : qsTr("Gathering device information...")
            font.pixelSize: 12
            color: Theme.muted
            wrapMode: Text.WordWrap
        }
    }
    Component {
        id: pollingToggle
        Switch {
            objectName: "pollingSwitch"
            height: root.buttonHeight
            text: qsTr("Auto refresh")
            checked: root.controller.getCurrentPollingSwitchState()
            onToggled: root.controller.setPollingSwitchState(checked)
        }
    }

    // Title row: the title and the refresh and close buttons, which stay in
    // view; a wide window has the last update and automatic refresh there
    // too. It wraps onto more lines when the window is narrow.
    Rectangle {
        id: titleBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: titleRow.height + 2 * root.gap
        color: Theme.panel
        border.color: Theme.line

        Flow {
            id: titleRow
            objectName: "dashboardTitleRow"
            x: root.gap
            y: root.gap
            width: parent.width - 2 * root.gap
            spacing: root.gap

            Column {
                id: titleColumn
                objectName: "dashboardTitle"
                width: Math.min(Math.max(titleText.implicitWidth, titleUpdated.width), titleRow.width)
                spacing: 2
                Text {
                    id: titleText
                    width: parent.width
                    text: qsTr("Device Status")
                    font.pixelSize: root.narrow ? 17 : 20
                    font.bold: true
                    color: Theme.text
                    wrapMode: Text.WordWrap
                }
                Loader {
                    id: titleUpdated
                    active: !root.narrow
                    visible: active
                    sourceComponent: updatedLine
                }
            }

            // The buttons keep to the right end of the row while they fit
            // beside the title, else they wrap under it.
            Item {
                readonly property real room: titleRow.width - titleColumn.width - titlePolling.width
                                             - titleButtons.width - (titlePolling.visible ? 3 : 2) * titleRow.spacing
                width: Math.max(0, room)
                height: 1
                visible: room > 0
            }
            Loader {
                id: titlePolling
                active: !root.narrow
                visible: active
                sourceComponent: pollingToggle
            }
            Row {
                id: titleButtons
                spacing: root.gap
                Item {
                    id: refreshArea
                    objectName: "refreshArea"
                    width: refreshButton.implicitWidth
                    height: root.buttonHeight
                    Button {
                        id: refreshButton
                        objectName: "refreshButton"
                        anchors.fill: parent
                        visible: !root.controller.m_isReloading
                        text: qsTr("Refresh")
                        onClicked: root.controller.refreshDataNow()
                    }
                    BusyIndicator {
                        objectName: "busyIndicator"
                        anchors.centerIn: parent
                        width: root.buttonHeight
                        height: root.buttonHeight
                        running: root.controller.m_isReloading
                        visible: running
                    }
                }
                Button {
                    id: closeButton
                    objectName: "closeButton"
                    height: root.buttonHeight
                    text: qsTr("Close")
                    onClicked: root.close()
                }
            }
        }
    }

    // Families and their charts: beside the cards on a wide window, above
    // them (scrolling with them) on a narrow one, where only the chart of
    // the family shown is drawn.
    Component {
        id: familyPanel

        Column {
            id: familyColumn
            objectName: "familyPanel"
            spacing: 10

            // The height a chart may take beside the cards.
            property real chartRoom: 330
            // Each family's button and chart are made once, as children of
            // the panel (where the objects are looked up by name); a refresh
            // updates them in place.
            property int made: 0

            function makeFamilies() {
                for (; made < root.families.length; ++made) {
                    filterButton.createObject(filterFlow, { slot: made })
                    familyChart.createObject(chartColumn, { slot: made })
                }
            }

            Component.onCompleted: makeFamilies()
            Connections {
                target: root
                function onFamiliesChanged() { familyColumn.makeFamilies() }
            }

            Component {
                id: filterButton
                QmlDeviceStatusFilterButton {
                    property int slot
                    readonly property var entry: root.families[slot]
                    objectName: entry.key + "Filter"
                    width: root.narrow ? Math.min(implicitWidth, familyColumn.width) : familyColumn.width
                    visible: root.proxy !== null && entry.found
                    label: qsTr(entry.title)
                    count: entry.count
                    selected: root.family === entry.typeName
                    compact: root.narrow
                    onClicked: root.showFamily(entry.typeName)
                }
            }
            Component {
                id: familyChart
                QmlDeviceStatusPieChart {
                    property int slot
                    readonly property var entry: root.families[slot]
                    objectName: entry.key + "Chart"
                    width: familyColumn.width
                    height: visible ? (root.narrow ? implicitHeight : root.chartHeight(familyColumn.chartRoom)) : 0
                    // Above the cards of a low window the legend goes beside
                    // the pie, which leaves most of the cards' view to them.
                    legendBeside: root.narrow ? cards.width > cards.height
                                              : width >= 1.8 * root.chartHeight(familyColumn.chartRoom)
                    pieSize: !root.narrow ? 0 : legendBeside ? Math.min(cards.height * 0.6, width / 2, 160)
                                                             : Math.min(width * 0.6, 160)
                    visible: root.chartShown(entry)
                    title: qsTr(entry.title)
                    slices: entry.slices
                }
            }

            Text {
                objectName: "devicesHeading"
                text: qsTr("Devices")
                font.pixelSize: 14
                font.bold: true
                color: Theme.text
            }
            Flow {
                id: filterFlow
                width: parent.width
                spacing: 8
            }
            Column {
                id: chartColumn
                width: parent.width
                spacing: familyColumn.spacing
                visible: root.chartsShown() > 0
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
    }

    Rectangle {
        id: sidePanel
        anchors.left: parent.left
        anchors.top: titleBar.bottom
        anchors.bottom: parent.bottom
        anchors.margins: root.gap
        width: root.narrow ? 0 : Math.max(250, root.width * 0.3)
        visible: !root.narrow
        radius: 6
        color: Theme.panel
        border.color: Theme.line

        Loader {
            anchors.fill: parent
            anchors.margins: root.gap
            active: !root.narrow
            sourceComponent: familyPanel
            onLoaded: item.chartRoom = Qt.binding(function() {
                return (height - 130) / Math.max(1, root.chartsShown())
            })
        }
    }

    // The cards of the family shown, most severe first. On a narrow window
    // the families and their chart, then the last update and the automatic
    // refresh switch come first and scroll with the cards. The content
    // starts at the top and stays where the user put it while the families
    // and cards above grow: the dashboard always opens at its top.
    Flickable {
        id: cards
        objectName: "deviceCards"
        anchors.left: root.narrow ? parent.left : sidePanel.right
        anchors.right: parent.right
        anchors.top: titleBar.bottom
        anchors.bottom: noticeBar.top
        anchors.margins: root.gap
        clip: true
        contentWidth: width
        contentHeight: cardColumn.height
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { id: cardScroll }

        Column {
            id: cardColumn
            width: cards.width - cardScroll.width
            spacing: 10

            Loader {
                id: narrowHeader
                objectName: "narrowHeader"
                width: parent.width
                active: root.narrow
                visible: active
                sourceComponent: familyPanel
                onLoaded: item.width = Qt.binding(function() { return narrowHeader.width })
            }

            Flow {
                id: narrowStatus
                width: parent.width
                visible: root.narrow
                spacing: root.gap
                Loader {
                    active: root.narrow
                    visible: active
                    sourceComponent: updatedLine
                }
                Loader {
                    active: root.narrow
                    visible: active
                    sourceComponent: pollingToggle
                }
            }

            Repeater {
                model: root.proxy
                delegate: QmlDeviceStatusCard {
                    width: cardColumn.width
                    displayTitle: model.displayTitle
                    networkState: model.networkState
                    enumNetworkState: model.enumNetworkState
                    isExpanded: model.isExpanded
                    childModel: model.childModel
                    enumDeviceType: model.enumDeviceType
                    offersReboot: root.offersReboot(model.enumDeviceType)
                    ipAddress: model.ipAddress
                    statusMessage: model.statusMessage
                    statusImage: model.deviceStatusImageForSplitView
                    deviceObject: model.object
                    networkStatusColor: model.networkStatusColor
                    networkStatusTextColor: model.networkStatusTextColor
                    secondaryText: model.secondaryText
                    reloading: root.controller.m_isReloading
                    onToggleRequested: root.proxy.updateCollapsePropertyForIndex(root.proxy.index(index, 0))
                    onRebootRequested: function(deviceObject, title) { rebootPopup.ask(deviceObject, title) }
                }
            }
        }
    }

    Rectangle {
        id: noticeBar
        objectName: "noticeBar"
        anchors.left: cards.left
        anchors.right: cards.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.notice !== "" ? root.gap : 0
        height: root.notice !== "" ? noticeText.implicitHeight + 12 : 0
        visible: root.notice !== ""
        radius: 4
        color: "#fff6db"
        border.color: "#f5c122"
        Text {
            id: noticeText
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 12
            anchors.verticalCenter: parent.verticalCenter
            text: root.notice
            font.pixelSize: 12
            color: Theme.text
            wrapMode: Text.WordWrap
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
            width: Math.min(420, root.width - 2 * root.gap)
            height: rebootColumn.implicitHeight + 2 * rebootColumn.margin
            radius: 8
            color: Theme.panel
            Column {
                id: rebootColumn
                readonly property real margin: root.narrow ? 12 : 20
                anchors.fill: parent
                anchors.margins: margin
                spacing: root.narrow ? 10 : 14
                Text {
                    width: parent.width
                    wrapMode: Text.WordWrap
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
                Flow {
                    width: parent.width
                    layoutDirection: Qt.RightToLeft
                    spacing: 10
                    Button {
                        objectName: "rebootConfirmButton"
                        text: qsTr("Reboot")
                        enabled: !root.controller.m_isReloading
                        onClicked: rebootPopup.finish(true)
                    }
                    Button {
                        objectName: "rebootCancelButton"
                        text: qsTr("Cancel")
                        onClicked: rebootPopup.finish(false)
                    }
                }
            }
        }
    }
}
