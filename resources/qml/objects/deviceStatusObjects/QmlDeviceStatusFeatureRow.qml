import QtQuick
import "QmlDeviceStatusTheme.js" as Theme

// One row of a device card: an indicator, a text, an error or warning with
// its explanation, or a section header.
Item {
    id: row

    property string displayType
    property string displayName
    property string displayValue
    property string indicatorShade
    property string errorCode
    property string errorDisplayValue

    readonly property bool isHeader: displayType === "typeHeader"
    readonly property bool hasValue: displayType === "typeText" || displayType === "typeWarning"
    readonly property bool hasExplanation: (displayType === "typeError" || displayType === "typeWarning")
                                           && errorDisplayValue !== ""
    readonly property real valueGap: 8
    // Room for the name and its value, right of the dot.
    readonly property real textRoom: width - nameText.x
    // A name and its value share one line only when both fit on it whole;
    // otherwise the value takes the line under its name.
    readonly property bool valueBesideName: hasValue
                                            && nameText.implicitWidth + valueGap + valueText.implicitWidth <= textRoom
    readonly property real textBottom: valueText.visible ? Math.max(nameText.y + nameText.height,
                                                                     valueText.y + valueText.height)
                                                         : nameText.y + nameText.height

    implicitHeight: textBottom + (hasExplanation ? explanation.height + 2 : 0) + (isHeader ? 6 : 4)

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
        objectName: "indicatorDot"
        visible: row.displayType === "typeIndicator" || row.displayType === "typeError"
        width: 10
        height: 10
        radius: 5
        anchors.left: parent.left
        y: 7
        color: row.indicatorShade
    }

    // Names and values wrap between words; a single word too long for the
    // whole row is the only one broken.
    Text {
        id: nameText
        objectName: "featureName"
        x: dot.visible ? dot.width + 8 : 0
        y: row.isHeader ? 8 : 3
        width: row.valueBesideName ? implicitWidth : row.textRoom
        text: row.displayName + (row.errorCode !== "" ? "  [" + row.errorCode + "]" : "")
        font.pixelSize: row.isHeader ? 13 : 12
        font.bold: row.isHeader || row.displayType === "typeError"
        color: row.isHeader ? Theme.accent : Theme.text
        wrapMode: Text.Wrap
    }

    Text {
        id: valueText
        objectName: "featureValue"
        anchors.right: parent.right
        y: row.valueBesideName ? nameText.y : nameText.y + nameText.height + 1
        width: Math.min(implicitWidth, row.textRoom)
        text: row.displayValue
        visible: row.hasValue && text !== ""
        font.pixelSize: 12
        color: Theme.text
        horizontalAlignment: Text.AlignRight
        wrapMode: Text.Wrap
    }

    Text {
        id: explanation
        visible: row.hasExplanation
        x: nameText.x
        width: row.textRoom
        y: row.textBottom + 2
        text: row.errorDisplayValue
        font.pixelSize: 11
        color: row.displayType === "typeWarning" ? Theme.warningText : Theme.muted
        wrapMode: Text.Wrap
    }
}
