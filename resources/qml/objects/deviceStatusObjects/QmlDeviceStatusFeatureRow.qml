import QtQuick
import "QmlDeviceStatusTheme.js" as Theme

// One row of a device card: an indicator, a text, an error or warning with
// its explanation, or a section header.
Item {
    id: row

    property string displayType
    property string displayName
    property string displayValue
    property string indicatorColor
    property string errorCode
    property string errorDisplayValue

    readonly property bool isHeader: displayType === "typeHeader"
    readonly property bool hasExplanation: (displayType === "typeError" || displayType === "typeWarning")
                                           && errorDisplayValue !== ""

    implicitHeight: Math.max(nameText.y + nameText.implicitHeight, valueText.visible ? valueText.y + valueText.implicitHeight : 0)
                    + (hasExplanation ? explanation.implicitHeight + 2 : 0) + (isHeader ? 6 : 4)

    Rectangle {
        visible: row.isHeader
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 2
        height: 1
        color: Theme.line
    }

    Rectangle {
        id: dot
        visible: row.displayType === "typeIndicator" || row.displayType === "typeError"
        width: 10
        height: 10
        radius: 5
        anchors.left: parent.left
        y: 7
        color: Theme.indicator(row.indicatorColor)
    }

    // The name wraps rather than hiding its end; the value keeps up to
    // half the row.
    Text {
        id: nameText
        anchors.left: dot.visible ? dot.right : parent.left
        anchors.leftMargin: dot.visible ? 8 : 0
        anchors.right: valueText.visible ? valueText.left : parent.right
        anchors.rightMargin: valueText.visible ? 8 : 0
        y: row.isHeader ? 8 : 3
        text: row.displayName + (row.errorCode !== "" ? "  [" + row.errorCode + "]" : "")
        font.pixelSize: row.isHeader ? 13 : 12
        font.bold: row.isHeader || row.displayType === "typeError"
        color: row.isHeader ? Theme.accent : Theme.text
        wrapMode: Text.Wrap
    }

    Text {
        id: valueText
        anchors.right: parent.right
        y: 3
        width: Math.min(implicitWidth, row.width / 2)
        text: row.displayValue
        visible: row.displayType === "typeText" || row.displayType === "typeWarning"
        font.pixelSize: 12
        color: Theme.text
        horizontalAlignment: Text.AlignRight
        wrapMode: Text.Wrap
    }

    Text {
        id: explanation
        visible: row.hasExplanation
        anchors.left: nameText.left
        anchors.right: parent.right
        y: Math.max(nameText.y + nameText.implicitHeight, valueText.visible ? valueText.y + valueText.implicitHeight : 0) + 2
        text: row.errorDisplayValue
        font.pixelSize: 11
        color: row.displayType === "typeWarning" ? "#c96a00" : Theme.muted
        wrapMode: Text.Wrap
    }
}
