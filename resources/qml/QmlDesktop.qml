import QtQuick
import mqmlinterface
import "objects"

// Root of the view: the tool bar row at the top, the status bar row at the
// bottom and between them the content area where the panel's widgets live.
// A row is a QML file named by URL; "?" means no row.
Item {
    id: canvas

    property string topRow: intrf.topRow
    property string bottomRow: intrf.bottomRow
    property Item topRowObject: null
    property Item bottomRowObject: null

    readonly property string minToolBarUrl: "qrc:/qml/objects/QmlMinToolBarObject.qml"

    function loadComponent(path, owner) {
        if (path === "?")
            return null
        var component = Qt.createComponent(path)
        if (component.status === Component.Ready)
            return component.createObject(owner, { "desktop": canvas })
        console.warn("Error creating component at: " + path + " " + component.errorString())
        return null
    }

    // A row's share of the canvas, and never less than the row needs.
    function rowHeight(row) {
        return row ? Math.round(Math.max(canvas.height * row.ratio, row.minimumHeight || 0)) : 0
    }

    // A destroyed object goes only when the event loop next runs: hidden
    // at once, it never shows beside its successor.
    function dropRow(row) {
        if (row) {
            row.visible = false
            row.destroy()
        }
    }

    function loadTopRow() {
        dropRow(topRowObject)
        topRowObject = loadComponent(topRow, topArea)
    }

    // The minimal tool bar and a canvas without status bar size themselves
    // against the bottom row, so the top row follows it.
    function loadBottomRow() {
        dropRow(bottomRowObject)
        bottomRowObject = loadComponent(bottomRow, bottomArea)
        if (topRow === minToolBarUrl || bottomRow === "?")
            loadTopRow()
    }

    function resetCanvas() {
        topRow = intrf.topRow
        bottomRow = intrf.bottomRow
    }

    function reloadCanvas() {
        loadTopRow()
        loadBottomRow()
    }

    Item {
        id: topArea
        objectName: "topRowArea"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: canvas.rowHeight(canvas.topRowObject)
    }

    QmlControlObject {
        id: content
        anchors.top: topArea.bottom
        anchors.bottom: bottomArea.top
        anchors.left: parent.left
        anchors.right: parent.right
    }

    Item {
        id: bottomArea
        objectName: "bottomRowArea"
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: canvas.rowHeight(canvas.bottomRowObject)
    }

    onWidthChanged: if (width > 0 && height > 0) intrf.canvasResize()
    onHeightChanged: if (width > 0 && height > 0) intrf.canvasResize()
    Component.onCompleted: {
        intrf.setObject("QmlCanvas", canvas)
        reloadCanvas()
    }
}
