import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import Corvintale.Design

// The alert that asks for the session's password. The screen owns whether it is
// presented (`askPw`) and the typed text (`pw`); every button closes it.
Popup {
    id: alert
    required property Item view
    readonly property QtObject session: view.session
    readonly property bool wrong: session.gate.kind === "password" && session.gate.wrong
    readonly property string message: wrong ? "That password didn't work. Try again." : "Ask the studio for the password."

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(300, parent ? parent.width - 40 : 300)
    modal: true
    closePolicy: Popup.NoAutoClose
    padding: 20
    visible: view.askPw
    onOpened: field.forceActiveFocus()

    background: Rectangle {
        radius: 14
        color: Theme.surface
        border.width: 1
        border.color: Theme.line
    }

    contentItem: Column {
        spacing: 14
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Session password"
            font.pointSize: Theme.scaledFontPoints(17)
            font.weight: Font.DemiBold
            color: Theme.text
        }
        Text {
            objectName: "passwordMessage"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: alert.message
            font.pointSize: Theme.scaledFontPoints(13)
            color: Theme.soft
        }
        TextField {
            id: field
            objectName: "passwordField"
            width: parent.width
            echoMode: TextInput.Password
            placeholderText: "Password"
            placeholderTextColor: Theme.secondary
            // A one-time code: no suggestions, no corrections, nothing remembered.
            inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
            text: alert.view.pw
            onTextEdited: alert.view.pw = text
            onAccepted: alert.join()
            color: Theme.text
            font.pointSize: Theme.scaledFontPoints(15)
            background: Rectangle {
                radius: 8
                color: Theme.panel
                border.width: 1
                border.color: field.activeFocus ? Theme.accent : Theme.line
            }
        }
        Row {
            width: parent.width
            AlertButton {
                objectName: "passwordJoin"
                text: "Join"
                onClicked: alert.join()
            }
            AlertButton {
                objectName: "passwordLeave"
                text: "Leave"
                onClicked: alert.leave()
            }
        }
    }

    component AlertButton: V2Button {
        id: button
        plain: true
        width: parent.width / 2
        height: 40
        Accessible.name: text
        contentItem: Text {
            text: button.text
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pointSize: Theme.scaledFontPoints(17)
            font.weight: Font.DemiBold
            color: Theme.accent
        }
    }

    // The password goes exactly as typed.
    function join() {
        session.submitPassword(view.pw)
        view.pw = ""
        view.askPw = false
    }
    function leave() {
        session.leave()
        view.askPw = false
    }
}
