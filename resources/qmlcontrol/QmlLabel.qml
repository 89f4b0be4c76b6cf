import QtQuick
import wlabel 1.0

// Label: static rich text, sized and coloured by the panel file's keys.
Item {
    id: item
    // Set while the widget's page is not shown: its texts wait.
    property bool textsHeld: false

    property string text: ""
    // "RichText" once the widget has set the text; plain before.
    property string textFormat: "PlainText"
    // Qt.AlignLeft (1), Qt.AlignRight (2) or Qt.AlignHCenter (4).
    property int horizontalAlignment: Text.AlignHCenter
    property color textColor: intrf.textColor
    property real textScale: 1.0
    property bool enableEdit: false
    property bool selEnable: false
    // Written by the panel file; every label's text shrinks to fit its item.
    property bool autoSize: false
    // Set when the label belongs to a fader: a caption under it.
    property bool sliderLabel: false

    readonly property int shownFormat: textFormat === "RichText" ? Text.RichText : Text.PlainText
    readonly property real pixelSize: Math.max(intrf.minimumTextSize, intrf.textSize * textScale)
    readonly property bool editable: enableEdit || selEnable

    FittedText {

        held: item.textsHeld
        id: shown
        objectName: "labelText"
        anchors.fill: parent
        visible: !item.editable
        content: item.text
        textFormat: fittedFormat(item.shownFormat === Text.RichText)
        color: item.textColor
        font.pixelSize: item.pixelSize
        font.bold: item.sliderLabel
        fontSizeMode: Text.Fit
        horizontalAlignment: item.horizontalAlignment
        wrapMode: item.sliderLabel ? Text.NoWrap : Text.WordWrap
    }

    // The editor is made only for a label that can be edited or selected.
    // The loader is the editor's scope, so its own "item" hides the label's
    // id there: the editor reaches the label as "label".
    Loader {
        readonly property Item label: item
        anchors.fill: parent
        active: item.editable
        sourceComponent: editor
    }

    Component {
        id: editor
        TextEdit {
            objectName: "labelEdit"
            text: label.text
            textFormat: label.shownFormat
            color: label.textColor
            font.family: "Helvetica"
            font.pixelSize: label.pixelSize
            horizontalAlignment: label.horizontalAlignment
            verticalAlignment: TextEdit.AlignVCenter
            wrapMode: TextEdit.WordWrap
            readOnly: !label.enableEdit || intrf.editModeEnable
            selectByMouse: label.selEnable || label.enableEdit
            selectionColor: intrf.accentColor
        }
    }

    WLabel {
        id: wwidget
        objectName: "widget"
    }
}
