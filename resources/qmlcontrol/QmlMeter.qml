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
    // A caption that one line at the minimum size does not hold takes the
    // height of two lines from the gauge, up to this share of the meter.
    readonly property real captionShare: 0.4

    // Made the first time the page shows, by the widget; kept from then on.
    property Component drawing: Item {
        anchors.fill: parent

        FittedText {
            id: caption
            objectName: "meterCaption"
            held: item.pageHidden
            width: parent.width
            height: twoLinesHeight <= item.height * item.captionShare
                    ? Math.max(item.rowHeight(content), twoLinesHeight) : item.rowHeight(content)
            content: item.text
            color: item.textColor
            font.pixelSize: Math.max(intrf.minimumTextSize, item.rowShare * 0.8)
            fontSizeMode: Text.Fit
            horizontalAlignment: Text.AlignHCenter
            // Between words, and only once one line does not fit.
            wraps: true
            oneLineFirst: true
        }

        Item {
            id: gauge
            y: caption.height + parent.height * 0.005
            width: parent.width
            height: parent.height - caption.height - units.height - parent.height * 0.01
            // Scale numbers are never drawn smaller than text can be read: a
            // narrow or short gauge numbers fewer ticks instead.
            readonly property real labelSize: Math.round(Math.max(intrf.minimumTextSize,
                                                                  Math.min(width * 0.13, height / Math.max(majorCount, 1) * 0.8)))
            // The scale's end numbers, each with a gap and the shortest
            // tick: where the usual proportions leave them too little room,
            // the ticks move up to the bar and the margin and then the bar
            // (down to 5 pixels) give up theirs; a gauge too narrow even
            // then keeps the usual proportions.
            readonly property real endNumberWidth: Math.max(numberWidth(item.scaleMinimum), numberWidth(item.scaleMaximum))
            readonly property real usualBarWidth: Math.max(6, width * 0.3)
            readonly property real usualColumn: width - usualBarWidth - width * 0.15 - 2
            readonly property bool usualFits: usualColumn - Math.max(4, usualColumn * 0.25) - 1 >= endNumberWidth
            readonly property real spare: width - (endNumberWidth + 1 + 3)
            readonly property bool squeezed: !usualFits && spare >= 5
            readonly property real barMargin: squeezed ? Math.max(0, Math.min(width * 0.15, spare - usualBarWidth))
                                                       : width * 0.15
            readonly property real barWidth: squeezed ? Math.min(usualBarWidth, spare - barMargin) : usualBarWidth
            readonly property real scaleGap: squeezed ? 0 : 2

            FontMetrics {
                id: numberMetrics
                font.family: "Helvetica"
                font.pixelSize: gauge.labelSize
            }

            // Bindings that measure numbers follow the measuring font.
            function numberWidth(value) {
                return numberMetrics.font.pixelSize > 0 ? numberMetrics.advanceWidth(String(Math.round(value))) : 0
            }

            // The scale values that get a number in a column of that width,
            // top first: the two ends of the scale when their numbers fit,
            // and between them every so many ticks, counted down from the
            // top end, as far apart as numbers need and not crowding the
            // bottom one. A gauge too narrow or too short for both ends
            // numbers its top alone.
            function numberedValues(room, length) {
                if (item.majorCount <= 0 || length <= 0)
                    return []
                var fits = function(value) { return numberWidth(value) <= room + 0.5 }
                var top = item.scaleMaximum
                if (!fits(top))
                    return []
                var apart = labelSize * 1.2
                if (item.majorCount < 2 || length < apart || !fits(item.scaleMinimum))
                    return [top]
                var span = item.scaleMaximum - item.scaleMinimum
                var majorStep = length * item.tickStep / span
                var every = Math.max(1, Math.ceil(apart / majorStep))
                var values = [top]
                for (var fromTop = every; ; fromTop += every) {
                    var value = top - fromTop * item.tickStep
                    if ((value - item.scaleMinimum) * length / span < apart - 1e-6)
                        break
                    if (fits(value))
                        values.push(value)
                }
                values.push(item.scaleMinimum)
                return values
            }

            // Ticks every 6 dB down from the top end, with five minor ticks
            // between them. Painted once per size or scale change: one node
            // for the renderer whatever the number of ticks.
            Canvas {
                id: scaleColumn
                objectName: "scale"
                anchors.left: parent.left
                anchors.right: bar.left
                anchors.rightMargin: gauge.scaleGap
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                readonly property real barTop: bar.y
                readonly property real barHeight: bar.height
                readonly property color tickColour: item.textColor
                // A column that holds the end numbers but not the usual
                // tick shortens the tick, down to 3 pixels.
                readonly property real majorLength: Math.max(3, Math.min(Math.max(4, width * 0.25),
                                                                         width - gauge.endNumberWidth - 1))
                // The numbered values, top first: both ends when the column
                // holds them, and between them as many as do not crowd.
                readonly property var numbers: gauge.numberedValues(width - majorLength - 1, barHeight)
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
                    var minorLength = Math.max(2, width * 0.12)
                    var span = item.scaleMaximum - item.scaleMinimum
                    var minorStep = barHeight * item.tickStep / (span * (item.minorTicks + 1))
                    var minorValue = item.tickStep / (item.minorTicks + 1)
                    var bottomEnd = barTop + barHeight
                    // Ticks closer than two pixels would merge: a scale of a
                    // huge range is drawn by every so many major ticks, and
                    // without minor ones, so its painting stays short.
                    var every = Math.max(1, Math.ceil(2 / (minorStep * (item.minorTicks + 1))))
                    var minorTicks = every > 1 ? 0 : item.minorTicks
                    // Down from the top end; the bottom end has its tick
                    // whether or not the range is a multiple of the step.
                    for (var i = 0; i < item.majorCount; i += every) {
                        var value = item.scaleMaximum - i * item.tickStep
                        var y = Math.round(barTop + item.offsetOf(value, barHeight))
                        context.fillRect(width - majorLength, y, majorLength, 1)
                        context.globalAlpha = 0.6
                        for (var m = 1; m <= minorTicks && value - m * minorValue > item.scaleMinimum + 1e-6; ++m)
                            context.fillRect(width - minorLength, Math.round(y + m * minorStep), minorLength, 1)
                        context.globalAlpha = 1
                    }
                    if (item.scaleMaximum - (item.majorCount - 1) * item.tickStep > item.scaleMinimum + 1e-6)
                        context.fillRect(width - majorLength, Math.round(bottomEnd), majorLength, 1)
                }

                Repeater {
                    model: scaleColumn.numbers
                    Text {
                        objectName: "scaleNumber"
                        width: scaleColumn.width - scaleColumn.majorLength - 1
                        height: gauge.labelSize * 1.5
                        y: Math.round(scaleColumn.barTop + item.offsetOf(modelData, scaleColumn.barHeight)) - height / 2
                        text: String(Math.round(modelData))
                        color: scaleColumn.tickColour
                        font.family: "Helvetica"
                        font.pixelSize: gauge.labelSize
                        horizontalAlignment: Text.AlignRight
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }

            Rectangle {
                id: bar
                anchors.right: parent.right
                anchors.rightMargin: gauge.barMargin
                anchors.top: parent.top
                anchors.topMargin: gauge.labelSize / 2
                anchors.bottom: parent.bottom
                anchors.bottomMargin: gauge.labelSize / 2
                width: gauge.barWidth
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
