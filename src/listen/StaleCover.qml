import QtQuick
import Corvintale.Design
import "PictureRules.js" as Rules

// Covers another listener's picture once it is more than 3 s old: black, with the
// name above "Video paused". It looks again once a second while it stands, and at
// once when a newer picture comes.
Rectangle {
    id: cover
    property string name
    // When the shown picture arrived, seconds since 1970.
    property real at: 0
    property real radius: 0
    // The time of the last look.
    property real now: Date.now() / 1000

    readonly property bool covered: Rules.stale(now, at)
    visible: covered
    color: "black"

    Timer {
        interval: 1000
        repeat: true
        running: true
        onTriggered: cover.now = Date.now() / 1000
    }

    Column {
        anchors.centerIn: parent
        width: parent.width - 8
        spacing: 2
        V2Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: cover.name
            font.pointSize: Theme.scaledFontPoints(12)
            font.weight: Font.DemiBold
            color: Theme.white
        }
        V2Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Video paused"
            font.pointSize: Theme.scaledFontPoints(11)
            color: Theme.white
        }
    }
}
