import QtQuick
import Corvintale.Design

// One rising reaction: the emoji, and under it who sent it. Once shown it rises
// 0.55 of the overlay's height while it fades out, over 2.6 s, easing out; the
// session removes it a little later.
Item {
    id: bubble
    // The float: its id, the emoji `e`, the sender's `name`, its place `x`.
    property var f
    property real h: 0 // the overlay's height
    // The rise has started.
    property bool up: false

    readonly property real kRise: 0.55 // of the overlay's height
    readonly property int kRiseMs: 2600
    // The ease-out curve of the platform's animations.
    readonly property var kEaseOut: [0, 0, 0.58, 1, 1, 1]

    width: column.implicitWidth
    height: column.implicitHeight

    Column {
        id: column
        spacing: 2
        y: bubble.up ? -bubble.kRise * bubble.h : 0
        opacity: bubble.up ? 0 : 1
        Behavior on y { NumberAnimation { duration: bubble.kRiseMs; easing.type: Easing.Bezier; easing.bezierCurve: bubble.kEaseOut } }
        Behavior on opacity { NumberAnimation { duration: bubble.kRiseMs; easing.type: Easing.Bezier; easing.bezierCurve: bubble.kEaseOut } }

        EmojiText {
            objectName: "floatEmoji"
            anchors.horizontalCenter: parent.horizontalCenter
            text: bubble.f.e
            size: 44
        }
        V2Text {
            objectName: "floatName"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: bubble.f.name !== ""
            text: bubble.f.name
            font.pointSize: Theme.scaledFontPoints(12)
            font.weight: Font.DemiBold
            color: Theme.text
        }
    }

    Component.onCompleted: up = true
}
