import QtQuick
import QtTest
import Corvintale.Listen

// Where the chat shows on the listening screen: a side panel on the desktop, a
// sheet on phones and tablets, each while `chatOpen`; the chat buttons open it.
Item {
    id: top
    width: 1000
    height: 900

    Loader {
        id: holder
        active: false
        sourceComponent: ListenView { session: chat.session }
    }

    TestCase {
        name: "ChatPlace"
        when: windowShown

        function init() { chat.fresh() }
        function cleanup() { holder.active = false }

        function screen(W, H) {
            holder.width = W
            holder.height = H
            holder.active = true
            holder.item.width = W
            holder.item.height = H
            return holder.item
        }
        function shownSheet(v) {
            const c = findChild(v, "chatSheetContent")
            return c !== null && c.visible && c.width > 0 ? c : null
        }

        function test_opensWhereTheFormWants_data() {
            return [
                { tag: "wide", W: 1000, H: 680 },
                { tag: "portrait", W: 390, H: 844 },
                { tag: "landscape", W: 844, H: 390 },
            ]
        }
        function test_opensWhereTheFormWants(row) {
            const v = screen(row.W, row.H)
            verify(!shownSheet(v))
            const button = findChild(v, "chatButton")
            verify(button && button.visible)
            mouseClick(button)
            verify(chat.session.chatOpen)
            const mac = findChild(v, "chatSheet").presented === false
            if (mac && row.tag !== "wide") {
                verify(!shownSheet(v))  // a desktop shows the chat only beside the wide layout
                return
            }
            tryVerify(() => shownSheet(v) !== null)
            if (mac) {
                const panel = findChild(findChild(v, "layout").item, "chatPanel")
                verify(panel.visible)
                compare(panel.width, 260)  // min(max(0.25 W, 260), 340)
            } else {
                verify(findChild(v, "chatSheetPanel").visible)
            }
            chat.session.chatOpen = false
            tryVerify(() => shownSheet(v) === null)
        }

        // Closing the sheet by the platform writes back one main-loop turn later.
        function test_dismissWritesLater() {
            const v = screen(390, 844)
            chat.session.chatOpen = true
            v.chatSheetSet(false)
            verify(chat.session.chatOpen)
            tryVerify(() => !chat.session.chatOpen)
        }
    }
}
