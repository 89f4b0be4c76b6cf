import QtQuick
import wbutton 1.0
import "../qml/objects"

// Button: a text, an image or both, lit in the accent colour while checked.
// A press and a release go to the widget; a setup button opens the setup
// menu instead.
Item {
    id: button
    // Set while the widget's page is not shown: nothing of it is laid out.
    property bool pageHidden: false

    property bool checked: false
    property string text: ""
    property bool hasText: false
    property string onText
    property string offText: ""
    property string partialText: ""
    property bool hasImage: false
    property string onImage
    property string offImage: ""
    property string partialImage: ""
    property real imageSize: 1.0
    property int hasBorder: 0
    property int isSequence: 0
    property int isSetupButton: 0
    property int isTristateButton: 0
    property bool isPartialStateActive: false

    readonly property bool showsPartial: isTristateButton !== 0 && isPartialStateActive
    readonly property string stateText: showsPartial ? (partialText !== "" ? partialText : offText)
                                                     : (checked ? onText : offText)
    // A text given with setText stands in for a button without state texts.
    readonly property string shownText: stateText !== "" ? stateText : text
    readonly property string shownImage: showsPartial ? (partialImage !== "" ? partialImage : offImage)
                                                      : (checked ? onImage : offImage)
    readonly property bool showsText: shownText !== ""
    readonly property bool showsImage: hasImage && shownImage !== ""

    width: 75
    height: 20
    z: 1
    visible: false

    // Made the first time the page shows, by the widget; kept from then on.
    property Component drawing: Item {
        id: drawing
        anchors.fill: parent

        readonly property real imageHeight: button.height * button.imageSize * (button.hasBorder !== 0 ? 0.8 : 1.0)
        // The text keeps inside the border and beside the image: it
        // shrinks to fit that room first.
        readonly property real textRoom: Math.max(0, button.width - (button.showsImage ? imageHeight : 0)
                                                     - (button.hasBorder !== 0 ? button.height * 0.25 : 0))
        // Text and image side by side, centred together.
        readonly property real textMargin: button.showsText && button.showsImage
                                           ? (button.width - drawing.imageHeight - label.contentWidth) * 0.5 : 0
        readonly property real imageMargin: button.showsText && button.showsImage
                                            ? textMargin + label.contentWidth
                                            : (button.width - drawing.imageHeight) * 0.5

        Rectangle {
            objectName: "buttonBorder"
            anchors.fill: parent
            visible: button.hasBorder !== 0
            color: "transparent"
            border.color: intrf.linkInActive
            border.width: Math.max(1, button.height * 0.03)
            radius: button.height * 0.125
        }

        FittedText {
            id: label
            objectName: "buttonText"
            held: button.pageHidden
            x: button.showsImage ? drawing.textMargin : (button.width - width) / 2
            width: drawing.textRoom
            height: button.height
            visible: button.showsText
            content: button.shownText
            textFormat: Text.PlainText
            color: button.checked ? intrf.accentColor : intrf.textColor
            font.pixelSize: Math.max(intrf.minimumTextSize, button.height * 0.5625)
            horizontalAlignment: button.showsImage ? Text.AlignLeft : Text.AlignHCenter
        }

        Image {
            objectName: "buttonImage"
            x: drawing.imageMargin
            anchors.verticalCenter: parent.verticalCenter
            width: drawing.imageHeight
            height: drawing.imageHeight
            visible: button.showsImage
            source: button.showsImage ? button.shownImage : ""
            sourceSize: Qt.size(Math.max(1, width * 2), Math.max(1, height * 2))
            fillMode: Image.PreserveAspectFit
            smooth: true
        }

        MouseArea {
            id: mouse
            objectName: "buttonMouseArea"
            anchors.fill: parent
            enabled: !intrf.editModeEnable
            onPressed: {
                if (button.isSetupButton !== 0)
                    drawing.openSetupMenu()
                else
                    wwidget.outputPressed()
            }
            onReleased: wwidget.outputReleased()
            onCanceled: wwidget.outputReleased()
        }

        // Pressed feedback, drawn over the content.
        Rectangle {
            anchors.fill: parent
            radius: button.hasBorder !== 0 ? button.height * 0.125 : 0
            color: intrf.accentColor
            opacity: mouse.pressed ? 0.15 : 0
        }

        function openSetupMenu() {
            setupMenu.active = true
            setupMenu.item.popup()
        }

        // Made on the first press only; it covers the panel, above the
        // controls.
        Loader {
            id: setupMenu
            active: false
            sourceComponent: QmlPopupMenu {
                title: qsTr("Setup")
                command: "system"
                model: typeof setupMenuData !== "undefined" ? setupMenuData : []
            }
            onLoaded: {
                setupMenu.item.parent = button.parent ? button.parent : button
                setupMenu.item.z = 25
            }
        }
    }

    WButton {
        id: wwidget
        objectName: "widget"
    }
}
