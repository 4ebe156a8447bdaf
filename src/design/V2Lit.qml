import QtQuick
import Corvintale.Design

// The lit look of a selected control: an accent glow filling a rounded rectangle,
// brightest a little below the middle, with an accent outline. Place it behind the
// control's content, filling the control. Nothing shows while `on` is false.
Item {
    id: root
    property bool on: false
    property real radius: 0
    property real strong: 0.5 // glow strength, 0-1

    visible: on

    Canvas {
        id: glow
        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const w = width, h = height
            if (w <= 0 || h <= 0)
                return
            const r = Math.min(root.radius, w / 2, h / 2)
            ctx.beginPath()
            ctx.roundedRect(0, 0, w, h, r, r)
            // The path is fixed in device space; squeezing the space before filling makes
            // the round gradient an ellipse fitted to the rectangle.
            ctx.scale(1, h / w)
            const a = V2Palette.accent
            const g = ctx.createRadialGradient(0.5 * w, 0.6 * w, 0, 0.5 * w, 0.6 * w, 0.6 * w)
            g.addColorStop(0, Qt.rgba(a.r, a.g, a.b, root.strong))
            g.addColorStop(1, Qt.rgba(a.r, a.g, a.b, root.strong * 0.2))
            ctx.fillStyle = g
            ctx.fill()
        }
        Connections {
            target: root
            function onStrongChanged() { glow.requestPaint() }
            function onRadiusChanged() { glow.requestPaint() }
            function onOnChanged() { glow.requestPaint() }
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(V2Palette.accent.r, V2Palette.accent.g, V2Palette.accent.b,
                              root.strong < 0.5 ? 0.55 : 0.75)
    }
}
