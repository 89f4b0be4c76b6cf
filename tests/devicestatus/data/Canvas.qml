import QtQuick

// The desktop canvas the dashboard opens over.
Rectangle {
    width: 1024
    height: 768
    color: "#2b2f33"
}
