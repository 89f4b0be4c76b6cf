import QtQuick
import wlevelbuttons 1.0

// Level step buttons: caption, the value as text, and a minus and a plus
// button. A click steps "value" by one within the range and hands it to the
// widget; a held button repeats every 200 ms; a pressed button lights for
// 100 ms.
Item {
    id: item
    // Set while the widget's page is not shown: nothing of it is laid out.
    property bool pageHidden: false
    property string text: "default text"
    property string valueText: "80%"
    property real value: 0
    property real minimumValue: 0
    property real maximumValue: 128
    property bool bipolar: false
    property color knobColor: intrf.accentColor
    property bool hasBorder: false
    property bool isCircularEnabled: false

    function stepUp() {
        if (value < maximumValue)
            value = Math.min(maximumValue, value + 1)
        wwidget.outputValue(value)
    }
    function stepDown() {
        if (value > minimumValue)
            value = Math.max(minimumValue, value - 1)
        wwidget.outputValue(value)
    }

    // Made the first time the page shows, by the widget; kept from then on.
    property Component drawing: Item {
        anchors.fill: parent

        Rectangle {
            anchors.fill: parent
            color: "transparent"
            visible: item.hasBorder
            border.color: intrf.borderColor
            radius: intrf.controlRadius
        }

        // The texts are sized from their share of the height; a row is never
        // lower than its text's line, and the buttons take what is left.
        FontMetrics {
            id: captionLine
            font: caption.font
        }
        FontMetrics {
            id: valueTextLine
            font: valueLine.font
        }

        FittedText {
            id: caption
            objectName: "levelCaption"
            held: item.pageHidden
            width: parent.width
            readonly property real share: parent.height * 0.2
            height: Math.max(share, Math.ceil(captionLine.height))
            content: item.text
            color: intrf.textColor
            font.pixelSize: Math.max(intrf.minimumTextSize, Math.min(intrf.textSize, share * 0.8))
            horizontalAlignment: Text.AlignHCenter
        }

        FittedText {
            id: valueLine
            objectName: "valueLine"
            held: item.pageHidden
            anchors.top: caption.bottom
            width: parent.width
            readonly property real share: parent.height * 0.25
            height: Math.max(share, Math.ceil(valueTextLine.height))
            content: item.valueText
            color: intrf.textColor
            font.bold: true
            font.pixelSize: Math.max(intrf.minimumTextSize, share * 0.7)
            horizontalAlignment: Text.AlignHCenter
        }

        Row {
            id: buttons
            anchors.top: valueLine.bottom
            anchors.topMargin: parent.height * 0.05
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: parent.width * 0.08
            readonly property real side: Math.max(1, Math.min(item.width * 0.42, item.height * 0.45,
                                                              parent.height - y))

            Repeater {
                model: [ { "sign": "\u2212", "up": false }, { "sign": "+", "up": true } ]
                Rectangle {
                    id: stepButton
                    objectName: modelData.up ? "plusButton" : "minusButton"
                    property bool lit: false
                    width: buttons.side
                    height: buttons.side
                    radius: item.isCircularEnabled ? width / 2 : intrf.controlRadius
                    color: lit ? Qt.lighter(item.knobColor, 1.4) : item.knobColor
                    border.color: intrf.borderColor

                    Text {
                        anchors.centerIn: parent
                        text: modelData.sign
                        color: "white"
                        font.bold: true
                        font.pixelSize: Math.max(1, parent.height * 0.6)
                    }
                    Timer {
                        id: highlight
                        interval: 100
                        onTriggered: stepButton.lit = false
                    }
                    Timer {
                        id: repeat
                        objectName: "repeat"
                        interval: 200
                        repeat: true
                        onTriggered: modelData.up ? item.stepUp() : item.stepDown()
                    }
                    MouseArea {
                        anchors.fill: parent
                        onPressed: {
                            stepButton.lit = true
                            highlight.restart()
                            modelData.up ? item.stepUp() : item.stepDown()
                            repeat.start()
                        }
                        onReleased: repeat.stop()
                        onCanceled: repeat.stop()
                    }
                }
            }
        }
    }

    WLevelButtons {
        id: wwidget
        objectName: "widget"
    }
}
