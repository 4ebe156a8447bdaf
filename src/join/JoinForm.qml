import QtQuick
import Corvintale.Design
import Corvintale.Join

// The rows of the join form, top to bottom: the warning row (only after an error),
// the name field, the link field, the join button and the QR button. The view
// owns what they do.
Column {
    id: form
    required property QtObject session
    required property var view   // the JoinView that owns the fields and actions

    readonly property alias nameField: nameField
    readonly property alias linkField: linkField
    readonly property alias joinButton: joinButton
    readonly property alias scanButton: scanButton

    spacing: 14

    ErrorRow {
        objectName: "errorRow"
        visible: form.session.state === Session.Error
        width: form.width
        sentence: visible ? form.session.stateSentence : ""
    }
    JoinTextField {
        id: nameField
        objectName: "nameField"
        width: form.width
        text: form.view.myName
        placeholderText: "Your name"
        Accessible.name: placeholderText
        inputMethodHints: Qt.ImhNoPredictiveText
        EnterKey.type: Qt.EnterKeyNext
        onTextEdited: form.view.myName = text
        onAccepted: form.view.setLinkFocus(true)
    }
    JoinTextField {
        id: linkField
        objectName: "linkField"
        width: form.width
        text: form.view.link
        placeholderText: "Studio name or link"
        Accessible.name: placeholderText
        inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhUrlCharactersOnly
        EnterKey.type: Qt.EnterKeyGo
        onTextEdited: form.view.link = text
        onAccepted: form.view.submitLink()
    }
    CapsuleButton {
        id: joinButton
        objectName: "joinButton"
        width: form.width
        title: form.view.finding ? "Joining\u2026" : "Join session"
        enabled: !form.view.finding && !form.view.linkBlank
        fill: Qt.rgba(11 / 255, 13 / 255, 17 / 255, 1)
        outline: Qt.rgba(V2Palette.accent.r, V2Palette.accent.g, V2Palette.accent.b, 0.9)
        glowColor: V2Palette.accent
        innerGlow: 0.51
        outerGlow: 0.24
        onClicked: form.view.joinTapped()
    }
    CapsuleButton {
        id: scanButton
        objectName: "scanButton"
        width: form.width
        plain: true
        title: "Scan the studio's QR code"
        symbol: "icons/qrcode.viewfinder.svg"
        fontBase: 16
        inset: 12
        textColor: Qt.rgba(1, 1, 1, 0.92)
        fill: Qt.rgba(27 / 255, 28 / 255, 32 / 255, 1)
        outline: Qt.rgba(1, 1, 1, 0.86)
        glowColor: "white"
        innerGlow: 0.26
        outerGlow: 0.13
        onClicked: form.view.scanTapped()
    }
}
