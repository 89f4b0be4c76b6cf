import QtQuick

// The drawing of a widget, made the first time the widget's page shows and
// kept from then on: a widget whose page never shows makes only the item
// that holds its state. The drawing fills the widget's item.
QtObject {
    // The widget's item.
    property Item widget: null
    // Bound to the widget's "pageHidden".
    property bool held: false
    property Component drawing: null
    property Item drawn: null

    function draw() {
        if (!drawn && !held && widget && drawing)
            drawn = drawing.createObject(widget)
    }

    onHeldChanged: draw()
    Component.onCompleted: draw()
}
