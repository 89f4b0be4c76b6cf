import QtQuick
import wlabel 1.0

// Label: static rich text, sized and coloured by the panel file's keys.
Item {
    id: label
    // Set while the widget's page is not shown: nothing of it is laid out.
    property bool pageHidden: false

    property string text: ""
    // "RichText" once the widget has set the text; plain before.
    property string textFormat: "PlainText"
    // Qt.AlignLeft (1), Qt.AlignRight (2) or Qt.AlignHCenter (4).
    property int horizontalAlignment: Text.AlignHCenter
    property color textColor: intrf.textColor
    property real textScale: 1.0
    property bool enableEdit: false
    property bool selEnable: false
    // Written by the panel file; every label's text shrinks to fit its label.
    property bool autoSize: false
    // Set when the label belongs to a fader: a caption under it.
    property bool sliderLabel: false
    // The fader whose track a caption over or under it may take height
    // from, set by the fader's widget, and whether the caption is under it.
    property QtObject captionOf: null
    property bool captionBelow: true
    // The height the caption takes from the fader for a second line at the
    // minimum size, when its own row is lower and the fader can spare it;
    // kept by the drawing.
    property real takenHeight: 0

    // Made the first time the page shows, by the widget; kept from then on.
    // What only the drawing reads is worked out there, not here: every
    // label, shown or not, stores each property declared here, and a label
    // of a page not shown holds no binding for these.
    property Component drawing: Item {
        id: drawn
        anchors.fill: parent

        readonly property int shownFormat: label.textFormat === "RichText" ? Text.RichText : Text.PlainText
        readonly property real pixelSize: Math.max(intrf.minimumTextSize, intrf.textSize * label.textScale)
        readonly property bool editable: label.enableEdit || label.selEnable

        LabelText {
            id: shown
            objectName: "labelText"
            widget: wwidget
            held: label.pageHidden
            y: label.captionBelow ? -label.takenHeight : 0
            roomWidth: label.width
            roomHeight: label.height + label.takenHeight
            visible: !drawn.editable
            content: label.text
            richText: drawn.shownFormat === Text.RichText
            color: label.textColor
            font.pixelSize: drawn.pixelSize
            font.bold: label.sliderLabel
            horizontalAlignment: label.horizontalAlignment
            // Any label takes lines when it has the height for them; a
            // fader's caption shrinks on one line first.
            wraps: true
            oneLineFirst: label.sliderLabel
        }

        // What the caption needs on two lines at the minimum size.
        Binding {
            target: label
            property: "takenHeight"
            value: {
                const twoLines = label.sliderLabel && !drawn.editable ? shown.twoLinesHeight : 0
                const needed = twoLines - label.height
                return label.captionOf && needed > 0 && needed <= label.captionOf.height * 0.4 ? needed : 0
            }
        }

        // The editor is made only for a label that can be edited or
        // selected.
        Loader {
            anchors.fill: parent
            active: drawn.editable
            sourceComponent: editor
        }

        Component {
            id: editor
            TextEdit {
                objectName: "labelEdit"
                text: label.text
                textFormat: drawn.shownFormat
                color: label.textColor
                font.family: "Helvetica"
                font.pixelSize: drawn.pixelSize
                horizontalAlignment: label.horizontalAlignment
                verticalAlignment: TextEdit.AlignVCenter
                wrapMode: TextEdit.WordWrap
                readOnly: !label.enableEdit || intrf.editModeEnable
                selectByMouse: label.selEnable || label.enableEdit
                selectionColor: intrf.accentColor
            }
        }
    }

    WLabel {
        id: wwidget
        objectName: "widget"
    }
}
