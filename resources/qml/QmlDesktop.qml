import QtQuick
import mqmlinterface
import "objects"

// Root of the view: the content area where the panel's widgets live, with
// room above and below for the tool bar and the status bar rows.
Item {
    id: canvas

    property string topRow: intrf.topRow
    property string bottomRow: intrf.bottomRow

    function resetCanvas() {
        topRow = intrf.topRow
        bottomRow = intrf.bottomRow
    }

    function reloadCanvas() {
    }

    QmlControlObject {
        id: content
        anchors.fill: parent
    }

    onWidthChanged: if (width > 0 && height > 0) intrf.canvasResize()
    onHeightChanged: if (width > 0 && height > 0) intrf.canvasResize()
    Component.onCompleted: intrf.setObject("QmlCanvas", canvas)
}
