pragma Singleton
import QtQuick

// The pictures area's own colours (opaque sRGB), beside the shared Theme ones.
QtObject {
    // Behind a picture that is still on its way.
    readonly property color backing: Qt.rgba(17 / 255, 24 / 255, 33 / 255, 1)
    // A tile or picture slot that has no picture.
    readonly property color slate: Qt.rgba(28 / 255, 38 / 255, 51 / 255, 1)
    // The border of a tile that is not the own one.
    readonly property color tileBorder: Qt.rgba(38 / 255, 50 / 255, 65 / 255, 1)
}
