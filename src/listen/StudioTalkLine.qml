import QtQuick
import Corvintale.Design

// The main column's studio line: the studio and how many listen, the mic-on button
// while talking, and the session clock.
Item {
    id: line
    required property QtObject session

    readonly property string label: session.studio
        + (session.listeners >= 1 ? " \u00b7 " + session.listeners + " listening" : "")

    implicitHeight: 30
    // The width of the whole line, its text uncut.
    readonly property real neededWidth: studioText.implicitWidth + 8 + (micOn.visible ? micOn.implicitWidth + 8 : 0)
                                        + clock.implicitWidth

    V2Text {
        id: studioText
        objectName: "studioLine"
        anchors.left: parent.left
        anchors.right: micOn.visible ? micOn.left : clock.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: line.label
        elide: Text.ElideRight
        font.pointSize: Theme.scaledFontPoints(15)
        color: Theme.muted
    }

    V2Button {
        id: micOn
        objectName: "micOn"
        visible: line.session.talking
        plain: true
        anchors.right: clock.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        Accessible.name: "Microphone on. Tap to mute."
        onClicked: line.session.setTalk(false)

        contentItem: Row {
            spacing: 5
            Image {
                anchors.verticalCenter: parent.verticalCenter
                source: "icons/mic.fill.svg"
                height: micText.implicitHeight * 0.8
                width: height * 16 / 22 // the symbol's own proportions
                sourceSize: Qt.size(width * 3, height * 3)
                smooth: true
            }
            V2Text {
                id: micText
                anchors.verticalCenter: parent.verticalCenter
                text: "Mic on"
                font.pointSize: Theme.scaledFontPoints(13)
                font.weight: Font.DemiBold
                color: V2Palette.ink
            }
        }
        leftPadding: 12
        rightPadding: 12
        topPadding: 6
        bottomPadding: 6
        background: Item {
            Rectangle {
                id: capsule
                anchors.fill: parent
                radius: height / 2
                color: V2Palette.accent
            }
            V2Glow {
                z: -1
                anchors.fill: capsule
                source: capsule
                glowRadius: 4
                color: Qt.rgba(V2Palette.accent.r, V2Palette.accent.g, V2Palette.accent.b, 0.2)
            }
        }
    }

    SessionClock {
        id: clock
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        session: line.session
        size: 15
    }
}
