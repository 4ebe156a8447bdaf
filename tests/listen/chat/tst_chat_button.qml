import QtQuick
import QtTest
import Corvintale.Listen

// The round chat button: its unread badge, and opening the chat.
Item {
    width: 200
    height: 200

    ChatButton {
        id: button
        x: 60
        y: 60
        session: chat.session
        size: 58
    }

    TestCase {
        name: "ChatButton"
        when: windowShown

        function init() { chat.fresh() }

        function test_badge_data() {
            return [
                { tag: "0", unread: 0, shown: false },
                { tag: "1", unread: 1, shown: true, text: "1" },
                { tag: "9", unread: 9, shown: true, text: "9" },
                { tag: "10", unread: 10, shown: true, text: "10" },
                { tag: "100", unread: 100, shown: true, text: "100" },
            ]
        }
        function test_badge(row) {
            chat.session.unread = row.unread
            compare(findChild(button, "unreadBadge").visible, row.shown)
            if (row.shown)
                compare(findChild(button, "unreadCount").text, row.text)
        }

        function test_tapOpensAndReads() {
            chat.session.unread = 2
            mouseClick(button)
            verify(chat.session.chatOpen)
            compare(chat.session.unread, 0)
        }
    }
}
