import QtQuick
import QtQuick.Controls
import Corvintale.Design

// The round × that leaves the session, after asking: the alert's "Leave" leaves,
// "Stay" (the cancel action, also Escape) keeps the session as it is.
V2Button {
    id: button
    objectName: "leaveButton"
    required property QtObject session
    property real size: 38
    // The confirmation alert is shown.
    property bool asking: false

    // The symbol is drawn at 0.4 of the button; its cross spans 0.7 of that size.
    readonly property real kSymbolScale: 0.4
    readonly property real kCrossOfGlyph: 0.7

    plain: true
    width: size
    height: size
    Accessible.name: "Leave session"
    onClicked: asking = true

    contentItem: Item {
        Image {
            anchors.centerIn: parent
            source: "icons/xmark.accent.svg"
            width: button.size * button.kSymbolScale * button.kCrossOfGlyph
            height: width
            sourceSize: Qt.size(width * 4, height * 4)
            smooth: true
        }
    }
    background: Rectangle {
        radius: width / 2
        color: "transparent"
        border.width: 1.5
        border.color: Qt.rgba(V2Palette.accent.r, V2Palette.accent.g, V2Palette.accent.b, 0.55)
    }

    // The alert opens on its default action, "Leave"; closed (its focus let go), the
    // focus comes back here.
    FocusHandback { open: button.asking || alert.visible }

    ListenAlert {
        id: alert
        objectName: "leaveAlert"
        title: "Leave the session?"
        message: "The music stops and the studio sees you've left."
        closePolicy: Popup.CloseOnEscape
        focus: true // so that Escape reaches it
        visible: button.asking
        first: confirm
        onClosed: button.asking = false
        buttons: [
            AlertButton {
                id: confirm
                objectName: "leaveConfirm"
                text: "Leave"
                onClicked: {
                    button.asking = false
                    button.session.leave()
                }
            },
            AlertButton {
                objectName: "leaveStay"
                text: "Stay"
                onClicked: button.asking = false
            }
        ]
    }
}
