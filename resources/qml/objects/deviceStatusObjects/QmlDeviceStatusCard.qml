import QtQuick
import QtQuick.Controls
import "QmlDeviceStatusTheme.js" as Theme

// One device: its state in colour, its title and address, and on request
// its rows. A card that cannot show rows explains why with a picture.
Rectangle {
    id: card

    property string displayTitle
    property string networkState
    property int enumNetworkState
    property bool isExpanded
    property var childModel
    property int enumDeviceType
    property bool offersReboot
    property string ipAddress
    property string statusMessage
    property string statusImage
    property var deviceObject
    property string networkStatusColor
    property string networkStatusTextColor
    property string secondaryText
    property bool reloading

    signal toggleRequested()
    signal rebootRequested(var deviceObject, string title)

    readonly property bool canReboot: offersReboot && statusMessage === ""

    radius: 6
    color: Theme.panel
    border.color: Theme.line
    implicitHeight: column.implicitHeight + 20

    Rectangle {
        objectName: "stateStripe"
        width: 6
        radius: 3
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        color: card.networkStatusColor
    }

    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 10
        anchors.leftMargin: 18
        spacing: 6

        // Title and address on the left, the state beside them or, when
        // the card is narrow, under them; the expand arrow on the right.
        Item {
            objectName: "cardTitleRow"
            width: parent.width
            height: Math.max(headerFlow.height, expandButton.height)

            Flow {
                id: headerFlow
                anchors.left: parent.left
                anchors.right: expandButton.left
                anchors.rightMargin: 8
                spacing: 8

                Column {
                    objectName: "cardTitle"
                    width: Math.min(Math.max(titleText.implicitWidth, addressText.implicitWidth), headerFlow.width)
                    spacing: 2
                    Text {
                        id: titleText
                        width: parent.width
                        text: card.displayTitle
                        font.pixelSize: 15
                        font.bold: true
                        color: Theme.text
                        wrapMode: Text.Wrap
                    }
                    Text {
                        id: addressText
                        width: parent.width
                        text: card.ipAddress + (card.secondaryText !== "" ? "   \u00b7   " + card.secondaryText : "")
                        font.pixelSize: 12
                        color: Theme.muted
                        wrapMode: Text.Wrap
                    }
                }

                Rectangle {
                    id: stateBadge
                    objectName: "stateBadge"
                    height: 24
                    radius: 12
                    width: Math.min(stateText.implicitWidth + 20, headerFlow.width)
                    color: card.networkStatusColor
                    Text {
                        id: stateText
                        objectName: "stateText"
                        anchors.centerIn: parent
                        width: Math.min(implicitWidth, parent.width - 12)
                        text: card.networkState
                        font.pixelSize: 12
                        font.bold: true
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 9
                        color: card.networkStatusTextColor
                    }
                }
            }

            Rectangle {
                id: expandButton
                objectName: "expandButton"
                anchors.right: parent.right
                anchors.top: parent.top
                width: 28
                height: 28
                radius: 14
                color: expandArea.containsMouse ? Theme.line : "transparent"
                visible: card.statusMessage === ""
                Text {
                    anchors.centerIn: parent
                    text: card.isExpanded ? "\u25b2" : "\u25bc"
                    font.pixelSize: 12
                    color: Theme.muted
                }
                MouseArea {
                    id: expandArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: card.toggleRequested()
                }
            }
        }

        Row {
            visible: card.statusMessage !== ""
            width: parent.width
            spacing: 12
            Image {
                source: card.statusImage
                width: 40
                height: 40
                fillMode: Image.PreserveAspectFit
            }
            Text {
                width: parent.width - 52
                anchors.verticalCenter: parent.verticalCenter
                text: card.statusMessage
                wrapMode: Text.WordWrap
                font.pixelSize: 12
                color: Theme.muted
            }
        }

        Column {
            visible: card.isExpanded && card.statusMessage === ""
            width: parent.width
            Repeater {
                model: card.isExpanded ? card.childModel : null
                delegate: QmlDeviceStatusFeatureRow {
                    width: column.width
                    displayType: model.displayType
                    displayName: model.displayName
                    displayValue: model.displayValue
                    indicatorShade: model.indicatorShade
                    errorCode: model.errorCode
                    errorDisplayValue: model.errorDisplayValue
                }
            }
        }

        Button {
            objectName: "rebootButton"
            visible: card.canReboot && card.isExpanded
            enabled: !card.reloading
            text: qsTr("Reboot")
            onClicked: card.rebootRequested(card.deviceObject, card.displayTitle)
        }
    }
}
