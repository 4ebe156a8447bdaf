import QtQuick
import QtTest
import Corvintale.Design
import Corvintale.Listen

// Reactions with a session joined to the test studio: a picked emoji reaches the
// studio as its "react" message and closes the picker; a second pick too soon
// closes it and sends nothing; one from the studio rises and goes again.
Item {
    id: top
    width: 1000
    height: 680

    Loader {
        id: holder
        anchors.fill: parent
        active: false
        sourceComponent: ListenView { session: frame.session }
    }

    TestCase {
        name: "Pick"
        when: windowShown

        function init() {
            frame.join()
            holder.active = true
            tryCompare(frame.session, "state", Session.Live, 10000)
        }
        function cleanup() {
            holder.active = false
            frame.runClock()
            frame.stop()
        }
        function button() { return findChild(holder.item, "reactButton") }
        function picker() { return findChild(holder.item, "reactPicker") }
        function pick(index) {
            mouseClick(button())
            tryCompare(picker(), "visible", true)
            mouseClick(findChild(picker().contentItem, "reaction" + index))
            compare(button().open, false, "the pick closes the picker")
            compare(button().lit, 0, "at once, without the spring")
            compare(picker().visible, false, "gone at once")
        }
        function heard() { return frame.studioHeard("react").map(m => m.e) }
        function test_pickReachesTheStudio_data() {
            return [
                { tag: "stop", index: 5, e: "\u{1F6D1}" },
                { tag: "thumbs up", index: 0, e: "\u{1F44D}" },
                { tag: "heart", index: 2, e: "\u2764\uFE0F" },
            ]
        }
        function test_pickReachesTheStudio(row) {
            pick(row.index)
            tryVerify(() => heard().length === 1, 5000, "the studio hears the reaction")
            compare(heard(), [row.e])
            tryCompare(picker(), "visible", false)
        }

        function test_tooSoonSendsNothing() {
            pick(5)
            tryVerify(() => heard().length === 1, 5000)
            frame.stopClockNow()
            pick(0)
            frame.advanceClock(0.7)
            pick(1)
            tryVerify(() => heard().length === 2, 5000)
            compare(heard(), ["\u{1F6D1}", "\u{1F525}"], "the one within 0.6 s is not sent")
        }

        function test_studioReactionRisesAndGoes() {
            frame.studioSends({ type: "react", e: "\u{1F501}" })
            const overlay = findChild(holder.item, "floats")
            tryVerify(() => frame.session.floats.count === 1, 5000)
            const children = overlay.children
            let bubble = null
            for (let i = 0; i < children.length; ++i)
                if (children[i].f !== undefined)
                    bubble = children[i]
            verify(bubble !== null)
            compare(findChild(bubble, "floatEmoji").text, "\u{1F501}")
            compare(findChild(bubble, "floatName").visible, false, "an unnamed listener's")
            verify(bubble.up)
            tryVerify(() => frame.session.floats.count === 0, 6000, "the session lets it go")
        }
    }
}
