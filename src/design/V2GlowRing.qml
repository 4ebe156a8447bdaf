import QtQuick
import Corvintale.Design

// The selection ring of V2Pills: a dark capsule with a bright outline and a soft
// white glow around it.
Item {
    id: root

    Rectangle {
        id: capsule
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(27 / 255, 28 / 255, 32 / 255, 1)
        border.width: 2.5
        border.color: Qt.rgba(1, 1, 1, 0.86)
    }
    // Glows are shadows without offset; they lie behind the capsule.
    V2Glow {
        z: -1
        anchors.fill: capsule
        source: capsule
        glowRadius: 9
        color: Qt.rgba(1, 1, 1, 0.13)
    }
    V2Glow {
        z: -1
        anchors.fill: capsule
        source: capsule
        glowRadius: 3.6
        color: Qt.rgba(1, 1, 1, 0.26)
    }
}
