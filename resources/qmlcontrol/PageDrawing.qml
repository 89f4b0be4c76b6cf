import QtQuick

// The drawing of a widget, made the first time the widget's page shows and
// kept from then on: a widget whose page never shows makes only the item
// that holds its state. The drawing fills the widget's item.
QtObject {
    // The widget's item.
    property Item widget: null
    // Bound to the widget's "pageHidden". Held until that binding first
    // says otherwise: a widget made on a shown page draws at once.
    property bool held: true
    property Component drawing: null
    property Item drawn: null

    onHeldChanged: {
        if (!drawn && !held && widget && drawing)
            drawn = drawing.createObject(widget)
    }
}
