import QtQuick
import Corvintale.Design
import Corvintale.Listen as Listen

// How long the studio's session has run, redrawn once a second; empty until the
// studio has said when it started.
V2Text {
    id: clock
    objectName: "sessionClock"
    required property QtObject session
    property real size: 15 // the base text size

    readonly property var start: session.sessStart // undefined while unknown
    readonly property bool known: start !== undefined && start !== null
    readonly property int kTickMs: 1000

    visible: known // and until then its text is empty, so it takes no width
    // The default face's digits share one width, so the text does not shake.
    font.pointSize: Theme.scaledFontPoints(size)
    color: Theme.soft
    text: ""

    // Reads the session itself: `start` and `known` may not have followed it yet.
    function refresh() {
        const at = session.sessStart
        text = at !== undefined && at !== null ? "\u23f1 " + Listen.ListenClock.elapsedSince(at) : ""
    }
    onStartChanged: refresh()
    Component.onCompleted: refresh()

    // Ticks only while on screen; shown again, it reads the clock at once.
    onVisibleChanged: refresh()
    Timer {
        interval: clock.kTickMs
        repeat: true
        running: clock.known && clock.visible
        onTriggered: clock.refresh()
    }
}
