import QtQuick
import wmeter 1.0

// Level meter: caption on top, the gauge, the units under it. The widget
// writes the three segment lengths (fractions of the bar, bottom first) and
// their colours, the peak and the fixed marker; the scale comes from the
// widget's minimum and maximum.
Item {
    id: item
    // Set while the widget's page is not shown: nothing of it is laid out.
    property bool pageHidden: false
    property string text: ""
    property color textColor: intrf.textColor
    property bool isMarkerEnabled: false
    property real markerLevelPoint: 0
    property bool isPeakEnabled: false
    property real peakLevelPoint: 0
    property real colorStopPoint1: 0.667
    property real colorStopPoint2: 0.233
    property real colorStopPoint3: 0.1
    property color colorAtPoint1: "#C3C3C3"
    property color colorAtPoint2: "#C3C3C3"
    property color colorAtPoint3: "#C3C3C3"

    readonly property real scaleMinimum: wwidget.minimum
    readonly property real scaleMaximum: wwidget.maximum
    readonly property real tickStep: 6
    readonly property int minorTicks: 5
    readonly property int majorCount: scaleMaximum > scaleMinimum
                                      ? Math.floor((scaleMaximum - scaleMinimum) / tickStep + 1e-6) + 1 : 0

    function unit(v) { return Math.max(0, Math.min(1, v)) }
    // Distance from the top of the bar of a scale value.
    function offsetOf(value, length) {
        if (scaleMaximum <= scaleMinimum)
            return length
        return length * (1 - unit((value - scaleMinimum) / (scaleMaximum - scaleMinimum)))
    }

    // A short meter still gives its caption and units the height of one
    // legible line; the gauge takes what is left.
    FontMetrics {
        id: legibleLine
        font.family: "Helvetica"
        font.pixelSize: intrf.minimumTextSize
    }
    readonly property real rowShare: height * 0.06
    function rowHeight(text) { return Math.max(rowShare, text.length > 0 ? legibleLine.height : 0) }

    // Made the first time the page shows, by the widget; kept from then on.
    property Component drawing: Item {
        anchors.fill: parent

        FittedText {
            id: caption
            held: item.pageHidden
            width: parent.width
            height: item.rowHeight(content)
            content: item.text
            color: item.textColor
            font.pixelSize: Math.max(intrf.minimumTextSize, item.rowShare * 0.8)
            fontSizeMode: Text.Fit
            horizontalAlignment: Text.AlignHCenter
        }

        Item {
            id: gauge
            y: caption.height + parent.height * 0.005
            width: parent.width
            height: parent.height - caption.height - units.height - parent.height * 0.01
            // Scale numbers are never drawn smaller than text can be read: a
            // narrow or short gauge numbers fewer ticks instead.
            readonly property real labelSize: Math.max(intrf.minimumTextSize,
                                                       Math.min(width * 0.13, height / Math.max(majorCount, 1) * 0.8))

            // Ticks every 6 dB with five minor ticks between them, and their
            // numbers. Painted once per size or scale change: one node for the
            // renderer whatever the number of ticks.
            Canvas {
                id: scaleColumn
                objectName: "scale"
                anchors.left: parent.left
                anchors.right: bar.left
                anchors.rightMargin: 2
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                readonly property real barTop: bar.y
                readonly property real barHeight: bar.height
                readonly property color tickColour: item.textColor
                onWidthChanged: requestPaint()
                onBarHeightChanged: requestPaint()
                onTickColourChanged: requestPaint()
                Connections {
                    target: item
                    function onScaleMinimumChanged() { scaleColumn.requestPaint() }
                    function onScaleMaximumChanged() { scaleColumn.requestPaint() }
                }

                onPaint: {
                    var context = getContext("2d")
                    context.reset()
                    if (item.majorCount <= 0 || barHeight <= 0)
                        return
                    context.fillStyle = tickColour
                    context.font = Math.round(gauge.labelSize) + "px sans-serif"
                    context.textAlign = "right"
                    context.textBaseline = "middle"
                    var majorLength = Math.max(4, width * 0.25)
                    var minorLength = Math.max(2, width * 0.12)
                    var span = item.scaleMaximum - item.scaleMinimum
                    var minorStep = barHeight * item.tickStep / (span * (item.minorTicks + 1))
                    var majorStep = barHeight * item.tickStep / span
                    var numberEvery = Math.max(1, Math.ceil(gauge.labelSize * 1.2 / Math.max(majorStep, 1)))
                    var numberRight = width - majorLength - 1
                    // A column too narrow for the longest number keeps only the top one.
                    var longest = Math.max(context.measureText(String(Math.round(item.scaleMinimum))).width,
                                           context.measureText(String(Math.round(item.scaleMaximum))).width)
                    var numbered = longest <= numberRight
                    for (var i = 0; i < item.majorCount; ++i) {
                        var value = item.scaleMinimum + i * item.tickStep
                        var y = Math.round(barTop + item.offsetOf(value, barHeight))
                        context.fillRect(width - majorLength, y, majorLength, 1)
                        var number = String(Math.round(value))
                        // Counted from the top, so that the top of the scale is always numbered.
                        var fromTop = item.majorCount - 1 - i
                        if ((numbered ? fromTop % numberEvery === 0 : fromTop === 0)
                                && context.measureText(number).width <= numberRight)
                            context.fillText(number, numberRight, y)
                        if (i + 1 >= item.majorCount)
                            continue
                        context.globalAlpha = 0.6
                        for (var m = 1; m <= item.minorTicks; ++m)
                            context.fillRect(width - minorLength, Math.round(y - m * minorStep), minorLength, 1)
                        context.globalAlpha = 1
                    }
                }
            }

            Rectangle {
                id: bar
                anchors.right: parent.right
                anchors.rightMargin: parent.width * 0.15
                anchors.top: parent.top
                anchors.topMargin: gauge.labelSize / 2
                anchors.bottom: parent.bottom
                anchors.bottomMargin: gauge.labelSize / 2
                width: Math.max(6, parent.width * 0.3)
                color: "#C3C3C3"
                border.color: intrf.borderColor
                border.width: 1

                Rectangle {
                    id: segment1
                    objectName: "segment1"
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: parent.height * item.unit(item.colorStopPoint1)
                    color: item.colorAtPoint1
                }
                Rectangle {
                    id: segment2
                    objectName: "segment2"
                    anchors.bottom: segment1.top
                    width: parent.width
                    height: parent.height * item.unit(item.colorStopPoint2)
                    color: item.colorAtPoint2
                }
                Rectangle {
                    id: segment3
                    objectName: "segment3"
                    anchors.bottom: segment2.top
                    width: parent.width
                    height: parent.height * item.unit(item.colorStopPoint3)
                    color: item.colorAtPoint3
                }
                Rectangle {
                    objectName: "marker"
                    visible: item.isMarkerEnabled
                    x: -2
                    width: parent.width + 4
                    height: 2
                    y: parent.height * (1 - item.unit(item.markerLevelPoint)) - 1
                    color: intrf.accentColor
                }
                Rectangle {
                    objectName: "peak"
                    visible: item.isPeakEnabled
                    width: parent.width
                    height: 3
                    y: parent.height * (1 - item.unit(item.peakLevelPoint)) - 1
                    color: "#231F20"
                }
            }
        }

        FittedText {
            id: units
            held: item.pageHidden
            anchors.bottom: parent.bottom
            width: parent.width
            height: item.rowHeight(content)
            content: wwidget.unitsText
            color: item.textColor
            font.pixelSize: Math.max(intrf.minimumTextSize, item.rowShare * 0.7)
            fontSizeMode: Text.Fit
            horizontalAlignment: Text.AlignHCenter
        }
    }

    WMeter {
        id: wwidget
        objectName: "widget"
    }
}
