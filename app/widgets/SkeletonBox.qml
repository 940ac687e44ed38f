import QtQuick

// A placeholder shape inside a Skeleton, which gives it its colour.
Rectangle {
    property real cornerRadius: 5
    radius: cornerRadius
    color: "white"
}
