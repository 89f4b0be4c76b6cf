import QtQuick
import wcomboselection 1.0

// One square per combination of the group, in the combination's colour;
// the selected one is framed, and a click selects another.
Item {
    id: item
    property string text: ""

    Row {
        id: cells
        readonly property int gap: 4
        readonly property real cellSize: wwidget.count > 0
            ? Math.min(item.height, (width - gap * (wwidget.count - 1)) / wwidget.count) : 0
        x: wwidget.sideMargins
        width: item.width - 2 * wwidget.sideMargins
        anchors.verticalCenter: parent.verticalCenter
        spacing: gap

        Repeater {
            model: wwidget.count
            Rectangle {
                readonly property bool chosen: index === wwidget.selectedIndex
                width: cells.cellSize
                height: cells.cellSize
                color: wwidget.comboColors[index] || "transparent"
                radius: 3
                border.color: chosen ? intrf.textColor : Qt.darker(color, 1.3)
                border.width: chosen ? 3 : 1

                MouseArea {
                    anchors.fill: parent
                    onClicked: wwidget.selectorClicked(index)
                }
            }
        }
    }

    WComboSelection {
        id: wwidget
        objectName: "widget"
    }
}
