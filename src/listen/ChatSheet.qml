import QtQuick
import QtQuick.Controls.Basic
import Corvintale.Design
import "ChatSymbols.js" as Symbols
import "ChatStyle.js" as Style
import "SendStep.js" as SendStep

// The chat with the studio: a header with the close button, the lines, who is
// typing, and the input bar. It keeps only the text being typed; a new sheet
// starts with an empty field.
Item {
    id: sheet
    objectName: "chatSheetContent"
    required property QtObject session
    property string text: ""

    readonly property real kPadding: 20
    readonly property real kSpacing: 10
    // The phone's sheet is modal: Tab goes round its controls. The desktop's panel
    // stands beside the screen, and Tab goes on into it.
    readonly property bool tabRound: !Form.isMac

    Component.onCompleted: {
        if (session.unread !== 0)
            session.unread = 0
    }
    // The keyboard goes on in the chat, in the message field; Escape closes it, and
    // closed, the focus goes back to what opened it.
    FocusHandback {
        open: true
        first: field
    }
    Keys.onEscapePressed: session.chatOpen = false

    Column {
        id: column
        anchors.fill: parent
        anchors.margins: sheet.kPadding
        spacing: sheet.kSpacing

        Item {
            id: header
            width: column.width
            height: Math.max(caption.implicitHeight, close.height)
            SectionLabel {
                id: caption
                anchors.verticalCenter: parent.verticalCenter
                t: "CHAT"
            }
            V2Button {
                id: close
                objectName: "chatClose"
                plain: true
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 28
                height: 28
                focusRadius: 6
                Accessible.name: "Close chat"
                KeyNavigation.backtab: sheet.tabRound ? send : null
                onClicked: sheet.session.chatOpen = false
                contentItem: Item {
                    ChatSymbol {
                        anchors.centerIn: parent
                        size: 14
                        path: Symbols.xmark
                        stroked: true
                        weight: 2.6
                        color: Theme.secondary
                    }
                }
            }
        }

        ListView {
            id: list
            objectName: "chatList"
            width: column.width
            height: column.height - header.height - typingRow.shownHeight - bar.height
                    - (typingRow.visible ? 3 : 2) * column.spacing
            clip: true
            spacing: sheet.kSpacing
            boundsBehavior: Flickable.StopAtBounds
            // Read out as the list of lines; the keyboard's place stays in view.
            Accessible.role: Accessible.List
            Accessible.name: "Messages"
            Viewport { flickable: list }
            model: sheet.session.messages
            // Rows are made when they come into view, never ahead of it
            // asynchronously: a row half made when the lines it stood for left (the
            // cap, a leave) is cancelled by its old place, past the list's end.
            cacheBuffer: 0
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            delegate: MessageRow {
                required property var model
                m: model
                session: sheet.session
                width: list.width
            }

            // A new line scrolls the list to its end (also at the line cap, where the
            // oldest line goes as it comes and the count stays); opening the sheet
            // does not (the lines it opens with arrive before `armed`).
            property bool armed: false
            // (A method, not a closure: a call left after the sheet closed is dropped.)
            Component.onCompleted: Qt.callLater(arm)
            function arm() {
                armed = true
            }
            Connections {
                target: list.model
                function onRowsInserted() {
                    if (list.armed)
                        Qt.callLater(list.scrollToEnd)
                }
            }
            // More than a page away the list jumps to its end, making only the rows
            // shown there; a scroll over the whole way would make every row on it.
            function scrollToEnd() {
                forceLayout()
                const end = Math.max(originY, originY + contentHeight - height)
                if (end - contentY > height) {
                    toEnd.stop()
                    positionViewAtEnd()
                    return
                }
                toEnd.from = contentY
                toEnd.to = end
                toEnd.restart()
            }
            NumberAnimation on contentY {
                id: toEnd
                running: false
                duration: 250
                easing.type: Easing.InOutQuad
            }

            V2Text {
                objectName: "chatHint"
                visible: list.count === 0
                width: list.width
                wrapMode: Text.Wrap
                text: "Messages with the studio appear here."
                color: Theme.secondary
                font.pointSize: Theme.scaledFontPoints(15)
            }
        }

        Row {
            id: typingRow
            objectName: "typingRow"
            readonly property string line: sheet.session.typingLine
            readonly property real shownHeight: visible ? height : 0
            spacing: 6
            visible: opacity > 0
            opacity: line !== "" ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 200 } }
            // The last line stays while the row fades out.
            property string shownLine: ""
            onLineChanged: if (line !== "") shownLine = line
            TypingDots { anchors.verticalCenter: parent.verticalCenter }
            V2Text {
                objectName: "typingText"
                anchors.verticalCenter: parent.verticalCenter
                text: typingRow.shownLine + "\u2026"
                color: Theme.secondary
                font.pointSize: Theme.scaledFontPoints(13)
            }
        }

        Row {
            id: bar
            width: column.width
            spacing: 8

            AttachMenu {
                id: attach
                anchors.verticalCenter: parent.verticalCenter
                session: sheet.session
            }

            TextField {
                id: field
                objectName: "messageField"
                anchors.verticalCenter: parent.verticalCenter
                width: bar.width - attach.width - send.width - 2 * bar.spacing
                placeholderText: "Message"
                Accessible.name: "Message"
                KeyNavigation.tab: sheet.tabRound ? send : null
                placeholderTextColor: Theme.secondary
                color: Theme.text
                font.pointSize: Theme.scaledFontPoints(Style.body(Form.isMac))
                leftPadding: 14
                rightPadding: 14
                topPadding: 10
                bottomPadding: 10
                EnterKey.type: Qt.EnterKeySend
                // Every change after the first (empty) text.
                onTextChanged: {
                    sheet.text = text
                    sheet.session.typingChanged(text)
                }
                onAccepted: sheet.send()
                background: Rectangle {
                    implicitHeight: 24
                    radius: 9
                    color: Theme.surface
                    border.width: 1
                    border.color: V2Palette.line
                }
            }

            V2Button {
                id: send
                objectName: "sendButton"
                plain: true
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                height: 40
                enabled: Style.hasText(sheet.text)
                focusRadius: 9
                Accessible.name: "Send"
                KeyNavigation.tab: sheet.tabRound ? close : null
                KeyNavigation.backtab: sheet.tabRound ? field : null
                onClicked: sheet.send()
                background: Rectangle { radius: 9; color: "white" }
                contentItem: Item {
                    ChatSymbol {
                        anchors.centerIn: parent
                        size: 19
                        path: Symbols.arrowUp
                        stroked: true
                        weight: 2.6
                        color: V2Palette.ink
                    }
                }
            }
        }
    }

    // The field's text goes as typed; the session trims it and ignores a blank one.
    function send() {
        SendStep.run(sheet, "text", t => session.sendChat(t))
        field.clear()
    }
}
