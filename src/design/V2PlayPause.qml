import QtQuick
import Corvintale.Design

// The play/pause button over the level display's disc, made by V2Circle. Enabled,
// and at full opacity, only while the session is live.
Item {
    id: root
    required property V2Circle circle
    readonly property real k: circle.unit

    visible: !circle.idle
    anchors.centerIn: parent
    anchors.alignWhenCentered: false // its centre is exactly the display's
    width: 56 * k
    height: 64 * k
    enabled: circle.sessionLive
    opacity: circle.sessionLive ? 1 : 0.4

    Image {
        id: face
        anchors.centerIn: parent
        // The symbol at a 30-unit font size: about 0.8 of that tall.
        height: 24 * root.k
        width: height * (circle.paused ? 24 / 28 : 22 / 28) // the symbols' own proportions
        source: circle.paused ? "icons/play.fill.svg" : "icons/pause.fill.svg"
        sourceSize: Qt.size(Math.max(1, Math.ceil(width * 3)), Math.max(1, Math.ceil(height * 3)))
        fillMode: Image.PreserveAspectFit
        smooth: true
        // The icon's visual centre: a play triangle sits a little right of its box.
        anchors.horizontalCenterOffset: circle.paused ? 1.5 * root.k : 0
    }
    // Two glows without offset, behind the face.
    V2Glow {
        z: -1
        anchors.fill: face
        source: face
        glowRadius: 11 * root.k
        color: Qt.rgba(V2Palette.accent.r, V2Palette.accent.g, V2Palette.accent.b, 0.7)
    }
    V2Glow {
        z: -1
        anchors.fill: face
        source: face
        glowRadius: 5 * root.k
        color: Qt.rgba(V2Palette.highlight.r, V2Palette.highlight.g, V2Palette.highlight.b, 0.95)
    }
    V2Button {
        objectName: "playPause"
        anchors.fill: parent
        focusRadius: 12 * root.k
        Accessible.name: root.circle.paused ? "Play" : "Pause"
        checkedState: root.circle.paused
        onClicked: root.circle.togglePaused()
    }
}
