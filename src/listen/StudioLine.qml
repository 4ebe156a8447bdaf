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

    Text {
        id: text
        objectName: "studioLine"
        anchors.left: parent.left
        anchors.right: clockPlace.left
        anchors.verticalCenter: parent.verticalCenter
        text: line.label
        elide: Text.ElideRight
        maximumLineCount: 1
        font.pointSize: Theme.scaledFontPoints(13)
        color: Theme.muted
    }

    // The session clock (size 13) stands here.
    Item {
        id: clockPlace
        objectName: "clockPlace"
        anchors.right: parent.right
        width: 0
        height: parent.height
    }
}
