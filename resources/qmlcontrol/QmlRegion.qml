import QtQuick
import QtQuick.Shapes
import wregion 1.0

// Region: a filled, outlined polygon. A press inside it is taken (and the
// widget shows the panel the region names); a press outside passes on to
// what lies below. The widget sets "model" (the vertices as points) and
// "polygon" (the same as JSON); the polygon is reported back, so that the
// widget's vertex list is always the one drawn.
Item {
    id: item
    // Set while the widget's page is not shown: nothing of it is laid out.
    property bool pageHidden: false
    width: 100
    height: 100
    z: 1
    visible: false

    property color fieldColor: intrf.nullRegionColor
    property color borderColor: intrf.borderColor
    property real borderWidth: 1
    property var model: []
    property string polygon: "[]"

    readonly property var outline: {
        var points = []
        for (var i = 0; i < model.length; ++i)
            points.push(Qt.point(model[i].x, model[i].y))
        if (points.length > 0)
            points.push(points[0])
        return points
    }

    onPolygonChanged: wwidget.saveVertices(polygon)

    // Made the first time the page shows, by the widget; kept from then on.
    property Component drawing: Item {
        anchors.fill: parent

        Shape {
            anchors.fill: parent
            visible: item.outline.length > 2
            ShapePath {
                fillColor: item.fieldColor
                strokeColor: item.borderColor
                strokeWidth: Math.max(0, item.borderWidth) * intrf.pixelScale
                joinStyle: ShapePath.RoundJoin
                PathPolyline { path: item.outline }
            }
        }

        MouseArea {
            anchors.fill: parent
            enabled: !intrf.editModeEnable
            onPressed: function(mouse) {
                mouse.accepted = wwidget.outputPressed(mouse.x, mouse.y)
            }
        }
    }

    WRegion {
        id: wwidget
        objectName: "widget"
    }
}
