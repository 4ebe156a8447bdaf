import QtQuick
import Corvintale.Design

// The ring around the control the keyboard is on: an accent line a little outside
// the control's shape. Shown only for focus the keyboard gave (Tab, Shift+Tab), so
// a click or a tap leaves the look as it was.
Rectangle {
    id: ring
    objectName: "focusRing"
    // The control's corner radius; the ring follows it at its distance.
    property real shapeRadius: Math.min(parent.width, parent.height) / 2
    property bool shown: false

    readonly property real kGap: 4 // a dark line between, so it reads apart from accent edges
    readonly property real kLine: 2

    visible: shown
    z: 100 // over the control's own drawing
    anchors.fill: parent
    anchors.margins: -kGap
    radius: shapeRadius + kGap
    color: "transparent"
    border.width: kLine
    border.color: V2Palette.accent
}
