import QtQuick
import QtQuick.Shapes
import wroomselection 1.0

// Room of a room-combiner group: its outline over the floor plan, filled
// with its combination's colour while it is in one. The widget sets the
// outline ("model", "polygon") and the colours; the polygon is reported
// back, so that the outline that takes presses is the one drawn. A press
// goes to the widget.
Item {
    id: item
    property string text: ""
    property var model: []
    property string polygon: "[]"
    property color fieldColor: "lightgray"
    property color borderColor: intrf.borderColor
    property real borderWidth: 1

    onPolygonChanged: wwidget.saveVertices(polygon)

    Shape {
        anchors.fill: parent
        opacity: wwidget.isSelected ? wwidget.selectedOpacity : wwidget.unselectedOpacity
        ShapePath {
            fillColor: wwidget.isSelected ? item.fieldColor : "lightgrey"
            strokeColor: "transparent"
            PathPolyline { path: item.model }
        }
    }

    // The outline itself is drawn at full strength.
    Shape {
        anchors.fill: parent
        ShapePath {
            fillColor: "transparent"
            strokeColor: item.borderColor
            strokeWidth: item.borderWidth
            PathPolyline { path: item.model.length > 0 ? item.model.concat([item.model[0]]) : [] }
        }
    }

    // Rooms' boxes overlap on a floor plan: a press outside this outline
    // passes on to the room below.
    MouseArea {
        anchors.fill: parent
        onPressed: (mouse) => {
            mouse.accepted = wwidget.containsPoint(mouse.x, mouse.y)
            if (mouse.accepted)
                wwidget.outputPressed(mouse.x, mouse.y)
        }
    }

    WRoomSelection {
        id: wwidget
        objectName: "widget"
    }
}
