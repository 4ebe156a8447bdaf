import QtQuick
import QtTest
import Corvintale.Design
import Corvintale.Listen

// One chat row per kind, chosen from the line: a posted file (even with a note),
// an upload with its progress and note, a text line with its sender and links.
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
        name: "MessageRow"
        when: windowShown

        function init() { chat.fresh() }
        function cleanup() { holder.active = false }

        function rows() {
            holder.active = true
            wait(0)
            const list = findChild(holder.item, "chatList")
            const out = []
            for (let i = 0; i < list.contentItem.children.length; ++i) {
                const c = list.contentItem.children[i]
                if (c.objectName === "messageRow")
                    out.push(c)
            }
            out.sort((a, b) => a.y - b.y)
            return out
        }

        function test_kind_data() {
            return [
                { tag: "text", file: "", note: undefined, kind: "text", name: "textLine" },
                { tag: "posted file", file: "http://127.0.0.1:9/file/1/a.pdf", note: undefined, kind: "received",
                  name: "receivedFile" },
                { tag: "posted file with a note", file: "http://127.0.0.1:9/file/1/a.pdf", note: "x",
                  kind: "received", name: "receivedFile" },
                { tag: "upload", file: "", note: "sending…", kind: "outgoing", name: "outgoingFile" },
            ]
        }
        function test_kind(row) {
            chat.addLine("Studio", "a.pdf", false, row.file, undefined, row.note, 1000)
            const r = rows()[0]
            compare(r.kind, row.kind)
            compare(r.item.objectName, row.name)
        }

        function test_senderColour_data() {
            return [
                { tag: "own line", who: "You", mine: true, colour: Theme.secondary },
                { tag: "studio", who: "Studio", mine: false, colour: Theme.accent },
                { tag: "listener", who: "Ann", mine: false, colour: Theme.accent },
            ]
        }
        function test_senderColour(row) {
            chat.addLine(row.who, "hi", row.mine)
            const line = rows()[0].item
            compare(line.whoColor, row.colour)
            verify(line.getText(0, line.length).startsWith(row.who + "  hi"))
        }

        function test_links() {
            chat.addLine("Ann", "mix at https://example.com/take and mail me@example.com", false)
            const line = rows()[0].item
            verify(line.text.indexOf('<a href="https://example.com/take"') >= 0)
            compare(line.text.split("<a href").length, 2)  // the mail address is not a link
            verify(line.getText(0, line.length).indexOf("me@example.com") >= 0)
        }

        function test_uploadProgress() {
            chat.addLine("You", "notes.pdf", true, "", 0.25, "sending…", 1250000)
            let r = rows()[0].item
            const bar = findChild(r, "uploadProgress")
            verify(bar.visible)
            compare(bar.value, 0.25)
            compare(findChild(r, "uploadStatus").text, "1.3 MB \u00b7 sending…")
            chat.setProgress(undefined, "sent")
            r = rows()[0].item
            verify(!findChild(r, "uploadProgress").visible)
            compare(findChild(r, "uploadStatus").text, "1.3 MB \u00b7 sent")
        }

        // A download that cannot reach anything ends in the retry text (the states on
    // the way are the row's own test's: here the refusal may come at once).
        function test_receivedStatus() {
            chat.addLine("Studio", "a.pdf", false, "http://127.0.0.1:9/file/1/a.pdf", undefined, undefined, 2000)
            const r = rows()[0].item
            compare(findChild(r, "fileStatus").text, "2 KB \u00b7 tap to open")
            // A tap starts the download (again if the list was still laying its rows out).
            tryVerify(() => {
                mouseClick(findChild(r, "fileCard"))
                return findChild(r, "fileStatus").text !== "2 KB \u00b7 tap to open"
            }, 10000)
            tryCompare(findChild(r, "fileStatus"), "text", "2 KB \u00b7 couldn't open, tap to retry", 10000)
            verify(!findChild(r, "fileSpinner").visible)
            compare(findChild(r, "saveFile").Accessible.name, "Save file as")
        }
    }
}
