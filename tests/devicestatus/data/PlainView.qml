import QtQuick

// A stand-in dashboard view: what the controller needs of one.
Item {
    property bool cancel: false
}
