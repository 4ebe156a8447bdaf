import QtQuick
import QtTest
import Corvintale.Listen

// The chat sheet over a real session: the hint and the lines, the send step and
// its button, the typing row, closing, and scrolling to a new line only.
Item {
    id: top
    width: 420
    height: 600

    Loader {
        id: holder
        anchors.fill: parent
        active: false
        sourceComponent: ChatSheet { session: chat.session }
    }

    TestCase {
        name: "ChatSheet"
        when: windowShown

        function init() { chat.fresh() }
        function cleanup() { holder.active = false }

        function sheet() {
            holder.active = true
            return holder.item
        }
        function part(name) { return findChild(holder.item, name) }
        function type(text) {
            const field = part("messageField")
            field.forceActiveFocus()
            field.selectAll()
            field.remove(0, field.length)
            field.insert(0, text)
        }

        function test_hintThenLines() {
            sheet()
            verify(part("chatHint").visible)
            chat.addLine("Studio", "hello", false)
            compare(part("chatList").count, 1)
            tryVerify(() => !part("chatHint").visible)
        }

        function test_sendButton_data() {
            return [
                { tag: "empty", text: "", enabled: false },
                { tag: "spaces", text: "   ", enabled: false },
                { tag: "tabs and spaces", text: " \t ", enabled: false },
                { tag: "a letter", text: " a ", enabled: true },
                { tag: "a newline counts", text: "\n", enabled: true },
            ]
        }
        function test_sendButton(row) {
            sheet()
            type(row.text)
            compare(part("sendButton").enabled, row.enabled)
        }

        function test_sendStep_data() {
            return [
                { tag: "a line", text: "hi there ", line: "hi there" },
                { tag: "blank only empties the field", text: "   ", line: undefined },
            ]
        }
        function test_sendStep(row) {
            sheet()
            type(row.text)
            keyClick(Qt.Key_Return)
            compare(part("messageField").text, "")
            const s = chat.session
            compare(s.messages.count, row.line === undefined ? 0 : 1)
            if (row.line !== undefined)
                compare(s.messages.data(s.messages.index(0, 0), 259), row.line)  // the "text" role
        }

        function test_sendButtonSends() {
            sheet()
            type("by tap")
            mouseClick(part("sendButton"))
            compare(chat.session.messages.count, 1)
            compare(part("messageField").text, "")
            verify(!part("sendButton").enabled)
        }

        // Typing announces itself: the session's clock of the last notice moves.
        function test_typingAnnounced() {
            sheet()
            const before = chat.lastTypingSent()
            type("h")
            verify(chat.lastTypingSent() > before)
        }

        function test_typingRow() {
            sheet()
            verify(!part("typingRow").visible)
            chat.handle('{"type":"typing","name":"Ben"}')
            chat.handle('{"type":"typing","name":"Ann"}')
            tryCompare(part("typingRow"), "opacity", 1)
            compare(part("typingText").text, "Ann and Ben are typing\u2026")
        }

        function test_closeButton() {
            chat.session.chatOpen = true
            sheet()
            mouseClick(part("chatClose"))
            verify(!chat.session.chatOpen)
        }

        function test_shownClearsUnread() {
            chat.session.unread = 3
            sheet()
            compare(chat.session.unread, 0)
        }

        // Closing the chat takes the keyboard focus from the field.
        function test_closingDropsFocus() {
            chat.session.chatOpen = true
            sheet()
            const field = part("messageField")
            field.forceActiveFocus()
            verify(field.activeFocus)
            chat.session.chatOpen = false
            tryVerify(() => !field.activeFocus)
        }

        // While a file is sending the attachment menu is dimmed and takes no taps.
        function test_attachWhileSending() {
            sheet()
            const attach = part("attachMenu")
            verify(attach.enabled)
            compare(attach.opacity, 1)
            chat.session.sending = true
            verify(!attach.enabled)
            compare(attach.opacity, 0.4)
            mouseClick(attach)
            verify(!part("attachItems").visible)
            chat.session.sending = false
            mouseClick(attach)
            tryVerify(() => part("attachItems").visible)
            compare(part("attachFiles").text, "Files")
            compare(part("attachPhotos").text, "Photos")
        }

        // A new line brings the list to its end from the top, also at the line
        // cap, where the oldest line goes as it comes and the count stays.
        function test_scrolling_data() {
            return [
                { tag: "a few lines", lines: 40 },
                { tag: "at the cap", lines: chat.messagesCap() },
            ]
        }
        function test_scrolling(row) {
            chat.fill(row.lines)
            sheet()
            const list = part("chatList")
            wait(50)
            verify(list.contentHeight > list.height)
            compare(list.contentY, list.originY)  // opened at the top: the oldest first
            chat.handle(JSON.stringify({ type: "chat", text: "a new one", name: "Ann" }))
            compare(list.count, row.lines + 1 > chat.messagesCap() ? chat.messagesCap() : row.lines + 1)
            tryVerify(() => list.atYEnd)
            const last = list.itemAtIndex(list.count - 1)
            verify(last !== null)
            verify(last.y + last.height > list.contentY)  // the new line is shown
        }
    }
}
