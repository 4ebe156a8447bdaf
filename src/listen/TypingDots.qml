import QtQuick
import Corvintale.Design

// Three dots that pulse one after another (period π/2 s, each 0.7 rad behind the
// one before, never fainter than 0.3), redrawn every display frame while shown.
Row {
    id: dots
    spacing: 3
    // Seconds since 1 January 2001, the reference date the pulse was timed by.
    readonly property real kReferenceDate: 978307200
    property real t: 0

    Timer {
        interval: 16
        repeat: true
        running: dots.visible
        triggeredOnStart: true
        onTriggered: dots.t = Date.now() / 1000 - dots.kReferenceDate
    }

    Repeater {
        model: 3
        Rectangle {
            required property int index
            width: 5
            height: 5
            radius: 2.5
            color: Theme.accent
            opacity: Math.max(Math.sin(4 * dots.t - 0.7 * index), 0) * 0.7 + 0.3
        }
    }
}
