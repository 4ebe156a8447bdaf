import QtQuick
import QtTest
import Corvintale.Design
import Corvintale.Listen

// The session clock: the time since the studio's session started, by the program's
// clock, in both studio lines (the main column's and the landscape header's).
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
        name: "SessionClock"
        when: windowShown

        readonly property real kNow: 1.7e9

        function init() {
            driver.fresh()
            frame.stopClockAt(kNow)
            driver.session.studio = "Studio A"
            holder.active = true
        }
        function cleanup() {
            holder.active = false
            frame.runClock()
        }
        function clock() { return findChild(holder.item, "sessionClock") }

        function test_elapsed_data() {
            return [
                { tag: "just started", elapsed: 0, text: "0:00" },
                { tag: "59 s", elapsed: 59, text: "0:59" },
                { tag: "59.9 s truncates", elapsed: 59.9, text: "0:59" },
                { tag: "61 s", elapsed: 61, text: "1:01" },
                { tag: "3599 s", elapsed: 3599, text: "59:59" },
                { tag: "an hour", elapsed: 3600, text: "1:00:00" },
                { tag: "3661 s", elapsed: 3661, text: "1:01:01" },
                { tag: "ten hours", elapsed: 36000 + 59, text: "10:00:59" },
                { tag: "a start in the future", elapsed: -30, text: "0:00" },
            ]
        }
        function test_elapsed(row) {
            frame.setSessStart(driver.session, kNow - row.elapsed)
            compare(clock().text, "\u23f1 " + row.text)
            verify(clock().visible)
        }

        function test_inBothStudioLines_data() {
            return [
                { tag: "main column", width: 1000, height: 680, size: 15 },
                { tag: "landscape header", width: 844, height: 390, size: 13 },
            ]
        }
        function test_inBothStudioLines(row) {
            top.width = row.width
            top.height = row.height
            frame.setSessStart(driver.session, kNow - 83)
            tryVerify(() => clock() && clock().size === row.size)
            compare(clock().text, "\u23f1 1:23")
            compare(clock().font.pointSize, Theme.scaledFontPoints(row.size))
            top.width = 1000
            top.height = 680
        }

        function test_emptyUntilKnownAndAfterLeaving() {
            compare(clock().visible, false, "no start yet")
            compare(clock().width, 0)
            frame.setSessStart(driver.session, kNow - 5)
            verify(clock().visible)
            driver.session.leave()
            compare(clock().visible, false, "leaving forgets the start")
            compare(clock().text, "")
        }

        function test_digitsShareOneWidth() {
            frame.setSessStart(driver.session, kNow - 11)
            const narrow = clock().implicitWidth
            frame.setSessStart(driver.session, kNow - 88)
            compare(clock().text, "\u23f1 1:28")
            compare(clock().implicitWidth, narrow, "the text does not shake as it counts")
        }

        function test_redrawnEverySecond() {
            frame.setSessStart(driver.session, kNow - 59)
            compare(clock().text, "\u23f1 0:59")
            frame.advanceClock(1)
            tryCompare(clock(), "text", "\u23f1 1:00", 3000, "the next tick reads the clock again")
        }
    }
}
