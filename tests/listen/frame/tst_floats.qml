import QtQuick
import QtTest
import Corvintale.Design
import Corvintale.Listen

// The floating reactions: one bubble per float, at its place, with its sender's
// name when it has one; each rises on its own and keeps its state while others come
// and go; none takes a touch.
Item {
    id: top
    width: 1000
    height: 680

    Loader {
        id: holder
        anchors.fill: parent
        active: false
        sourceComponent: ListenView { session: driver.session }
    }

    TestCase {
        name: "Floats"
        when: windowShown

        function init() {
            driver.fresh()
            driver.setState(Session.Live)
            holder.active = true
        }
        function cleanup() { holder.active = false }
        function overlay() { return findChild(holder.item, "floats") }
        // The bubbles shown now, in list order.
        function bubbles() {
            const out = []
            const children = overlay().children
            for (let i = 0; i < children.length; ++i)
                if (children[i].f !== undefined)
                    out.push(children[i])
            return out
        }
        function near(a, b, what) { verify(Math.abs(a - b) < 0.5, what + ": " + a + " != " + b) }

        function test_onePerFloat_data() {
            return [
                { tag: "named", e: "\u{1F525}", name: "Ann", x: 0.15 },
                { tag: "unnamed", e: "\u{1F501}", name: "", x: 0.85 },
                { tag: "heart", e: "\u2764\uFE0F", name: "Ben", x: 0.5 },
            ]
        }
        function test_onePerFloat(row) {
            frame.addFloat(driver.session, row.e, row.name, row.x)
            tryCompare(bubbles(), "length", 1)
            const b = bubbles()[0]
            compare(findChild(b, "floatEmoji").text, row.e)
            compare(findChild(b, "floatEmoji").font.pixelSize, 44)
            compare(findChild(b, "floatName").visible, row.name !== "")
            compare(findChild(b, "floatName").text, row.name)
            // Its centre starts at the float's share of the width, 0.8 of the height down.
            near(b.x + b.width / 2, row.x * top.width, "x")
            near(b.y + b.height / 2, 0.8 * top.height, "y")
            compare(b.h, top.height)
            verify(b.up, "the rise starts once shown")
        }

        function test_risesAndFades() {
            frame.addFloat(driver.session, "\u{1F44F}", "Ann", 0.5)
            const b = bubbles()[0]
            const column = b.children[0]
            tryVerify(() => column.y < -0.1 * top.height, 3000, "rising")
            verify(column.opacity < 1, "fading")
            tryCompare(column, "opacity", 0, 4000)
            near(column.y, -0.55 * top.height, "risen 0.55 of the height")
        }

        function test_keepStateById() {
            const first = frame.addFloat(driver.session, "\u{1F44D}", "Ann", 0.2)
            const a = bubbles()[0]
            const column = a.children[0]
            tryVerify(() => column.y < -20, 3000, "the first is on its way")
            const risen = column.y
            frame.addFloat(driver.session, "\u{1F525}", "Ben", 0.7)
            compare(bubbles().length, 2)
            verify(bubbles()[0] === a, "the first bubble is kept")
            verify(column.y <= risen, "and rises on from where it was")
            const b = bubbles()[1]
            verify(b.up)
            verify(b.x > a.x, "each at its own place")
            frame.removeFloat(driver.session, first)
            compare(bubbles().length, 1)
            verify(bubbles()[0] === b, "the second is kept when the first goes")
        }

        function test_takesNoTouch() {
            frame.addFloat(driver.session, "\u{1F6D1}", "", 0.5)
            verify(!overlay().enabled)
            compare(overlay().width, top.width)
            compare(overlay().height, top.height)
        }

        function test_leavingEmptiesIt() {
            frame.addFloat(driver.session, "\u{1F6D1}", "", 0.5)
            frame.addFloat(driver.session, "\u{1F44D}", "", 0.3)
            compare(bubbles().length, 2)
            driver.session.leave()
            compare(bubbles().length, 0)
        }
    }
}
