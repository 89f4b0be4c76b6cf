import QtQuick
import mqmlinterface

// Default bottom row: the page arrows, the scene title that opens the scene
// menu, and one dot per page of the current scene.
Rectangle {
    id: statusBar
    objectName: "statusBar"

    // Share of the canvas height that the row takes.
    property real ratio: intrf.statusBarHeightRatio
    // On a short canvas its share would not hold the scene title above
    // the page dots.
    readonly property real minimumHeight: intrf.minimumTextSize * 2.4
    // The root canvas: the scene menu's veil covers all of it.
    property Item desktop: null
    readonly property bool hasSceneMenu: sceneMenu.entryCount > 1

    anchors.fill: parent
    color: intrf.statusBarColor

    function sizeContents() {
        if (height <= 0)
            return
        intrf.statusBarArrowHeight = height * 0.375
        intrf.statusBarTextSize = height * 0.3125
    }

    onHeightChanged: sizeContents()

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1
        color: intrf.statusBarShadow
    }

    QmlPageArrow {
        id: leftArrow
        objectName: "leftArrow"
        anchors.left: parent.left
        anchors.leftMargin: statusBar.height * 0.15
        source: intrf.leftArrow
        step: "leftarrow"
    }

    QmlPageArrow {
        id: rightArrow
        objectName: "rightArrow"
        anchors.right: parent.right
        anchors.rightMargin: statusBar.height * 0.15
        source: intrf.rightArrow
        step: "rightarrow"
    }

    Item {
        id: sceneArea
        anchors.left: leftArrow.right
        anchors.right: rightArrow.left
        anchors.top: parent.top
        anchors.bottom: pageIndicator.top

        Row {
            id: sceneTitleRow
            anchors.centerIn: parent
            spacing: statusBar.height * 0.08

            // The title is made once there is one: an empty title draws
            // nothing, and start-up need not load its font.
            Loader {
                id: sceneTitle
                anchors.verticalCenter: parent.verticalCenter
                active: intrf.sceneTitle !== ""
                visible: active
                sourceComponent: Text {
                    objectName: "sceneTitle"
                    width: Math.min(implicitWidth, sceneArea.width - sceneMenuMark.width - sceneTitleRow.spacing)
                    text: intrf.sceneTitle
                    font.family: "Helvetica"
                    font.pixelSize: Math.max(intrf.minimumTextSize, intrf.statusBarTextSize)
                    color: intrf.statusBarTextColor
                    // A long title shrinks to a legible size before its end is cut.
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 9
                    elide: Text.ElideRight
                }
            }

            Image {
                id: sceneMenuMark
                anchors.verticalCenter: parent.verticalCenter
                visible: statusBar.hasSceneMenu && intrf.sceneTitle !== ""
                width: visible ? intrf.statusBarTextSize * 0.8 : 0
                height: width
                // Read once it shows: a single scene has no menu to mark.
                source: visible ? intrf.downArrow : ""
                sourceSize: Qt.size(Math.ceil(width * 2), Math.ceil(height * 2))
                fillMode: Image.PreserveAspectFit
                smooth: true
            }
        }

        MouseArea {
            id: sceneTitleArea
            objectName: "sceneTitleArea"
            anchors.fill: parent
            onPressed: sceneMenu.popup()
        }
    }

    Row {
        id: pageIndicator
        objectName: "pageIndicator"

        readonly property real indicatorHeight: statusBar.height * 0.32
        readonly property real dotSize: indicatorHeight * 0.4375

        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: statusBar.height * 0.12
        height: indicatorHeight
        spacing: 10

        Repeater {
            model: Math.max(0, intrf.pageCount)

            Rectangle {
                objectName: "pageDot"
                anchors.verticalCenter: parent.verticalCenter
                width: pageIndicator.dotSize
                height: width
                radius: width / 2
                color: index === intrf.pageIndex ? intrf.accentColor : intrf.pageInActive
            }
        }
    }

    QmlPopupMenu {
        id: sceneMenu
        objectName: "sceneMenu"
        parent: statusBar.desktop ? statusBar.desktop : statusBar
        title: qsTr("Collections")
        model: sceneMenuData
        command: "scene"
    }

    Component.onCompleted: sizeContents()
}
