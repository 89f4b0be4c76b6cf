import QtQuick
import mqmlinterface

// A message run modally by the model (through the message dialog's
// DoModal): title, text and one button. Its button, the Back key and a
// cancel from the mode manager end it with Qt.quit(), which closes it.
QmlDialogFrame {
    id: dialog
    objectName: "messageDialog"

    property string button
    property string text
    property bool cancel: false

    function finish() {
        Qt.quit()
    }

    onCancelChanged: if (cancel) finish()
    onBackRequested: finish()

    Text {
        objectName: "dialogText"
        width: dialog.contentWidth
        text: dialog.text
        font.family: "Helvetica"
        font.pixelSize: Math.max(intrf.minimumTextSize, intrf.dialogTextSize)
        color: dialog.textColor
        wrapMode: Text.Wrap
    }

    buttons: [
        QmlDialogButton {
            objectName: "dialogButton"
            visible: dialog.button !== ""
            text: dialog.button
            onClicked: dialog.finish()
        }
    ]
}
