import QtQuick
import wlabel 1.0

// Label: static rich text, sized and coloured by the panel file's keys.
Item {
    id: item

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
    // Rich text is shown as styled text, which can shrink and elide; only a
    // whole HTML document (as a rich-text editor writes it) needs the
    // document engine, whose text neither shrinks nor elides.
    readonly property bool htmlDocument: /<(html|head|style|table)\b/i.test(text)
    readonly property int fittedFormat: shownFormat === Text.RichText && !htmlDocument ? Text.StyledText
                                                                                       : shownFormat
    readonly property real pixelSize: Math.max(intrf.minimumTextSize, intrf.textSize * textScale)
    readonly property bool editable: enableEdit || selEnable

    Text {
        id: shown
        objectName: "labelText"
        anchors.fill: parent
        visible: !item.editable
        text: item.text
        textFormat: item.fittedFormat
        color: item.textColor
        font.family: "Helvetica"
        font.pixelSize: item.pixelSize
        font.bold: item.sliderLabel
        // Shrinks to fit down to a legible size; cut only below that.
        fontSizeMode: Text.Fit
        minimumPixelSize: intrf.minimumTextSize
        horizontalAlignment: item.horizontalAlignment
        verticalAlignment: Text.AlignVCenter
        wrapMode: item.sliderLabel ? Text.NoWrap : Text.WordWrap
        elide: Text.ElideRight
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
