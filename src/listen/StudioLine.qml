import QtQuick
import Corvintale.Design

// The landscape header's studio line: the studio, the listener count and the
// session clock.
Item {
    id: line
    required property QtObject session

    readonly property string label: session.studio
        + (session.listeners >= 1 ? " \u00b7 " + session.listeners : "")

    implicitHeight: text.implicitHeight

    V2Text {
        id: text
        objectName: "studioLine"
        anchors.left: parent.left
        anchors.right: clock.left
        anchors.verticalCenter: parent.verticalCenter
        text: line.label
        elide: Text.ElideRight
        maximumLineCount: 1
        font.pointSize: Theme.scaledFontPoints(13)
        color: Theme.muted
    }

    SessionClock {
        id: clock
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        session: line.session
        size: 13
    }
}
