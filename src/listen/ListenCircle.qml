import QtQuick
import Corvintale.Design

// The level display as the listening screen frames it: a square of side `side`
// holding the display 8 points in from its top and bottom, drawn 1.2 times larger
// about its centre.
Item {
    id: frame
    required property QtObject session
    property real side: 0

    // The display is drawn larger than its frame: its petals reach past the disc.
    readonly property real kScale: 1.2
    readonly property real kVerticalPadding: 8

    implicitWidth: side
    implicitHeight: side

    V2Circle {
        objectName: "circle"
        Accessible.role: Accessible.StaticText
        Accessible.name: spoken
        anchors.centerIn: parent
        width: frame.side
        height: Math.max(0, frame.side - 2 * frame.kVerticalPadding)
        scale: frame.kScale
        session: frame.session
        idle: false
    }
}
