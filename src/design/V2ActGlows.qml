import QtQuick
import Corvintale.Design

// The two glows of the action row's controls, without offset, behind `target`:
// accent at 0.51 with radius 3.6, then accent at 0.24 with radius 9.
Item {
    id: glows
    required property Item target
    anchors.fill: target
    z: -1

    V2Glow {
        anchors.fill: parent
        source: glows.target
        glowRadius: 3.6
        color: Qt.rgba(V2Palette.accent.r, V2Palette.accent.g, V2Palette.accent.b, 0.51)
    }
    V2Glow {
        anchors.fill: parent
        source: glows.target
        glowRadius: 9
        color: Qt.rgba(V2Palette.accent.r, V2Palette.accent.g, V2Palette.accent.b, 0.24)
    }
}
