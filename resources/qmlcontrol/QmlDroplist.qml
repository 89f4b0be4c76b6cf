import QtQuick
import wdroplist 1.0

// Drop list: a field showing the current entry with a down arrow; a tap
// opens the popup list, whose choice the widget sends.
Item {
    id: item
    // Set while the widget's page is not shown: nothing of it is laid out.
    property bool pageHidden: false
    property string text: ""
    property int currentIndex: -1
    property string currentText: ""
    property int hasBorder: 1
    // 1 left, 2 right, 4 centre: the values of Text's alignments.
    property int horizontalAlignment: 1

    width: 150
    height: 32
    visible: false
    z: 0

    function openPopup() {
        const component = Qt.createComponent("qrc:/qml/objects/QmlPopupList.qml")
        if (component.status !== Component.Ready)
            return
        const popup = component.createObject(item)
        if (!popup)
            return
        wwidget.popupList(popup)
        popup.popup()
    }

    // Made the first time the page shows, by the widget; kept from then on.
    property Component drawing: Item {
        anchors.fill: parent

        Rectangle {
            anchors.fill: parent
            color: "transparent"
            border.width: item.hasBorder !== 0 ? 1 : 0
            border.color: intrf.linkInActive
            radius: item.height * 0.125
        }

        FittedText {
            held: item.pageHidden
            anchors.left: parent.left
            anchors.right: arrow.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.leftMargin: item.height * 0.25
            anchors.rightMargin: item.height * 0.125
            content: item.currentText
            color: intrf.accentColor
            font.pixelSize: Math.max(intrf.minimumTextSize, item.height * 0.5625)
            horizontalAlignment: item.horizontalAlignment === 4 ? Text.AlignHCenter
                               : item.horizontalAlignment === 2 ? Text.AlignRight : Text.AlignLeft
        }

        Image {
            id: arrow
            anchors.right: parent.right
            anchors.rightMargin: item.height * 0.25
            anchors.verticalCenter: parent.verticalCenter
            height: item.height * 0.375
            width: height * 1.7
            source: intrf.downArrow
            fillMode: Image.PreserveAspectFit
        }

        MouseArea {
            objectName: "tapArea"
            anchors.fill: parent
            enabled: !intrf.editModeEnable
            onClicked: item.openPopup()
        }
    }

    WDropList {
        id: wwidget
        objectName: "widget"
    }
}
