import QtQuick
import Corvintale.Design

// The viewer's talk chip: starts or stops talking; usable only while the studio
// allows talk, has not muted the listener and has started.
Item {
    id: button
    objectName: "talkButton"
    required property QtObject session
    readonly property bool usable: session.talkOK && !session.hostMuted && session.started
    enabled: usable
    opacity: usable ? 1 : 0.4
    implicitWidth: chip.implicitWidth
    implicitHeight: chip.implicitHeight
    width: implicitWidth
    height: implicitHeight

    V2Small {
        id: chip
        anchors.fill: parent
        lit: button.session.talking
        radius: 9
        implicitWidth: label.implicitWidth + 28
        implicitHeight: label.implicitHeight + 16
        Row {
            id: label
            anchors.centerIn: parent
            spacing: 8
            TintedIcon {
                anchors.verticalCenter: parent.verticalCenter
                width: text.implicitHeight * 0.6 * 16 / 22
                height: text.implicitHeight * 0.6
                source: "icons/mic.fill.svg"
                color: chip.foreground
            }
            V2Text {
                Accessible.ignored: true // read as the name of the button it labels
                id: text
                objectName: "talkText"
                anchors.verticalCenter: parent.verticalCenter
                text: button.session.talking ? "Tap to stop" : "Tap to talk"
                font.pointSize: Theme.scaledFontPoints(15)
                font.weight: Font.DemiBold
                color: chip.foreground
            }
        }
    }
    V2Button {
        anchors.fill: parent
        focusRadius: chip.radius
        Accessible.name: text.text
        onClicked: button.session.setTalk(!button.session.talking)
    }
}
