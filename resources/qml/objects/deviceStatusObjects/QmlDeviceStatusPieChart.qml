import QtQuick
import QtCharts
import "QmlDeviceStatusTheme.js" as Theme

// The states of one device family as a pie: one slice per state, in the
// state's colour, sized by its number of devices; the legend under it, or
// beside it when the chart is wide and low, names each state with its count.
Item {
    id: chart

    property string title
    // Plain copies of the slices: label, value, color.
    property var slices: []
    readonly property alias sliceCount: series.count
    readonly property alias series: series
    property bool legendBeside: width >= 1.8 * height
    // The pie's width, for a chart that takes the height it needs.
    property real pieSize: 0

    implicitHeight: titleText.height + (legendBeside ? Math.max(pieSize, legendColumn.height)
                                                     : pieSize + 6 + legendColumn.height)

    function rebuild() {
        series.clear()
        for (var i = 0; i < slices.length; ++i) {
            var slice = series.append(slices[i].label, slices[i].value)
            slice.color = slices[i].color
            slice.borderColor = "#c9d0d6"
            slice.borderWidth = 1
            slice.labelVisible = false
        }
    }

    onSlicesChanged: rebuild()
    Component.onCompleted: rebuild()

    Text {
        id: titleText
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        text: chart.title
        font.pixelSize: 13
        font.bold: true
        color: Theme.text
    }

    ChartView {
        id: view
        objectName: "pieView"
        x: 0
        y: titleText.height
        width: chart.legendBeside ? Math.min(chart.height - titleText.height, chart.width / 2) : chart.width
        height: chart.legendBeside ? chart.height - titleText.height
                                   : Math.max(0, legendColumn.y - titleText.height - 6)
        antialiasing: true
        backgroundColor: "transparent"
        legend.visible: false
        margins.top: 0
        margins.bottom: 0
        margins.left: 0
        margins.right: 0

        PieSeries {
            id: series
            size: 0.9
            holeSize: 0.5
        }
    }

    Column {
        id: legendColumn
        x: chart.legendBeside ? view.width + 12 : 12
        y: chart.legendBeside ? titleText.height + Math.max(0, (chart.height - titleText.height - height) / 2)
                              : chart.height - height
        width: chart.width - x
        spacing: 4
        Repeater {
            model: chart.slices
            delegate: Row {
                spacing: 8
                Rectangle {
                    objectName: "legendSwatch"
                    width: 12
                    height: 12
                    radius: 3
                    color: modelData.color
                    border.color: "#c9d0d6"
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    text: modelData.label + "  " + modelData.value
                    font.pixelSize: 12
                    color: Theme.text
                }
            }
        }
    }
}
