import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import Corvintale.Design

// The alert that asks for the session's password. The screen owns whether it is
// presented (`askPw`) and the typed text (`pw`); every button closes it.
ListenAlert {
    id: alert
    required property Item view
    readonly property QtObject session: view.session
    readonly property bool wrong: session.gate.kind === "password" && session.gate.wrong

    title: "Session password"
    message: wrong ? "That password didn't work. Try again." : "Ask the studio for the password."
    messageName: "passwordMessage"
    closePolicy: Popup.NoAutoClose
    // Escape takes the cancel action, "Leave".
    cancel: leave
    visible: view.askPw
    first: field

    TextField {
        id: field
        objectName: "passwordField"
        width: parent.width
        echoMode: TextInput.Password
        placeholderText: "Password"
        Accessible.name: "Password"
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

    buttons: [
        AlertButton {
            objectName: "passwordJoin"
            text: "Join"
            onClicked: alert.join()
        },
        AlertButton {
            objectName: "passwordLeave"
            text: "Leave"
            onClicked: alert.leave()
        }
    ]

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
