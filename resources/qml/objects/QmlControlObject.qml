import QtQuick
import mqmlinterface

// Content area between the rows: the parent item of every panel widget.
Rectangle {
    id: view
    color: intrf.canvasColor

    onHeightChanged: {
        if (height > 0) {
            intrf.canvasResize()
            intrf.menuTextSize = height * 0.0375
            intrf.dialogTextSize = height * 0.03125
        }
    }
    Component.onCompleted: intrf.setObject("QmlView", view)
}
