import QtQuick
import mqmlinterface

// Default top row: the facility title, the dashboard icon, the connection
// indicator and the setup button with its menu.
Rectangle {
    id: toolBar
    objectName: "toolBar"

    // Share of the canvas height that the row takes.
    property real ratio: intrf.toolBarHeightRatio
    // On a short canvas its share would draw the title and the buttons
    // too small to read and to hit.
    readonly property real minimumHeight: intrf.minimumTextSize * 2.4
    // The root canvas: the setup menu's veil covers all of it.
    property Item desktop: null
    // The minimal row sizes only its images and leaves the shared title size.
    property bool minimal: false
    property bool dashboardIconShown: false
    readonly property real imageSize: intrf.toolBarImageSize
    // A button is never smaller than a finger can hit and its image can be
    // told apart: a low row still gives its buttons 16 pixels.
    readonly property real buttonSize: Math.max(16, imageSize)

    anchors.fill: parent
    color: intrf.toolBarColor

    function sizeContents() {
        if (height <= 0)
            return
        if (minimal) {
            intrf.toolBarImageSize = height * 0.7
        } else {
            intrf.toolBarImageSize = height * 0.4375
            intrf.toolBarTextSize = height * 0.375
        }
    }

    function askDashboardIcon() {
        dashboardIconShown = intrf.shouldDisplayDeviceStatusDashboardIcon()
    }

    onHeightChanged: sizeContents()

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: intrf.toolBarShadow
    }

    // The title is made once there is one: an empty title draws nothing,
    // and start-up need not load its font.
    Loader {
        id: title
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.right: icons.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        active: intrf.headerTitle !== ""
        sourceComponent: Text {
            objectName: "headerTitle"
            text: intrf.headerTitle
            font.family: "Helvetica"
            font.pixelSize: Math.max(intrf.minimumTextSize, toolBar.minimal ? toolBar.height * 0.5 : intrf.toolBarTextSize)
            color: intrf.toolBarTextColor
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            // A long title shrinks to a legible size before its end is cut.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 9
            elide: Text.ElideRight
        }
    }

    Row {
        id: icons
        objectName: "toolBarIcons"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Image {
            id: dashboardIcon
            objectName: "dashboardIcon"
            anchors.verticalCenter: parent.verticalCenter
            width: toolBar.buttonSize
            height: toolBar.buttonSize
            visible: toolBar.dashboardIconShown
            // Read once it shows: most panels never show it.
            source: visible ? intrf.deviceStatusDashboardIcon : ""
            sourceSize: Qt.size(width * 2, height * 2)
            fillMode: Image.PreserveAspectFit
            smooth: true

            MouseArea {
                anchors.fill: parent
                anchors.margins: -10
                onClicked: {
                    intrf.closeSignal()
                    intrf.onDeviceStatusDashboardOpen()
                }
            }
        }

        Image {
            id: indicator
            objectName: "connectionIndicator"
            anchors.verticalCenter: parent.verticalCenter
            width: toolBar.imageSize * 1.21875
            height: toolBar.imageSize * 0.75
            source: intrf.connectInd
            sourceSize: Qt.size(width * 2, height * 2)
            fillMode: Image.PreserveAspectFit
            smooth: true
        }

        Image {
            id: setupButton
            objectName: "setupButton"
            anchors.verticalCenter: parent.verticalCenter
            width: toolBar.buttonSize
            height: toolBar.buttonSize
            source: intrf.setupButton
            sourceSize: Qt.size(width * 2, height * 2)
            fillMode: Image.PreserveAspectFit
            smooth: true

            MouseArea {
                anchors.fill: parent
                anchors.margins: -10
                onClicked: {
                    intrf.closeSignal()
                    setupMenu.popup()
                }
            }
        }
    }

    QmlPopupMenu {
        id: setupMenu
        objectName: "setupMenu"
        parent: toolBar.desktop ? toolBar.desktop : toolBar
        title: qsTr("Setup")
        model: setupMenuData
        command: "system"
        proxyEntries: true
    }

    Connections {
        target: intrf
        function onProjectChanged() {
            toolBar.askDashboardIcon()
        }
    }

    Component.onCompleted: {
        sizeContents()
        askDashboardIcon()
        intrf.setObject("Connected", indicator)
    }
}
