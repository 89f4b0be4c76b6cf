import QtQuick
import mqmlinterface

// Minimal top row: the default row's elements in a lower bar.
QmlToolBarObject {
    objectName: "minToolBar"
    ratio: intrf.toolBarHeightRatio * 0.625
    minimal: true
}
