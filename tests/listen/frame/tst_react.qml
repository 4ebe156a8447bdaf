import QtQuick
import QtTest
import Corvintale.Design
import Corvintale.Listen

// The react button and its picker: usable only while live, toggled by the button,
// closed by a tap outside; in every layout's place.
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
        name: "React"
        when: windowShown

        function init() {
            driver.fresh()
            holder.active = true
        }
        function cleanup() {
            holder.active = false
            top.width = 1000
            top.height = 680
        }
        // In the layout shown now (one just replaced may not be gone yet).
        function layout() { return findChild(holder.item, "layout").item }
        function button() { return findChild(layout(), "reactButton") }
        function picker() { return findChild(layout(), "reactPicker") }

        function test_enabledOnlyLive_data() {
            return [
                { tag: "idle", state: Session.Idle, enabled: false },
                { tag: "finding", state: Session.Finding, enabled: false },
                { tag: "connecting", state: Session.Connecting, enabled: false },
                { tag: "offline", state: Session.Offline, enabled: false },
                { tag: "error", state: Session.Error, enabled: false },
                { tag: "live", state: Session.Live, enabled: true },
            ]
        }
        function test_enabledOnlyLive(row) {
            driver.setState(row.state, row.state === Session.Error ? "The stream has ended." : "")
            compare(button().enabled, row.enabled)
            mouseClick(button())
            compare(button().open, row.enabled, "a tap opens the picker only when live")
        }

        function test_placedInEachLayout_data() {
            return [
                { tag: "wide, bottom row", w: 1000, h: 680, size: 58, row: "bottomRow" },
                { tag: "portrait, bottom row", w: 390, h: 844, size: 58, row: "bottomRow" },
                { tag: "landscape, bottom row", w: 844, h: 390, size: 50, row: "bottomRow" },
            ]
        }
        function test_placedInEachLayout(row) {
            top.width = row.w
            top.height = row.h
            tryVerify(() => button() && button().size === row.size)
            compare(button().width, row.size)
            compare(button().Accessible.name, "React")
            const bottom = findChild(holder.item, row.row)
            const at = button().mapToItem(bottom, 0, 0)
            verify(at.y >= 0 && at.y + row.size <= bottom.height, "inside its row")
            verify(at.x + row.size > bottom.width - 2 * (row.size + 12) - 20 - 1, "at the row's right")
        }

        function test_floatingRowWithPictures() {
            driver.session.screenOK = true
            const floating = findChild(holder.item, "reactChatRow")
            tryCompare(floating, "visible", true)
            const button = findChild(floating, "reactButton")
            compare(button.size, 58)
            const corner = floating.mapToItem(holder.item, floating.width, floating.height)
            compare(corner.x, top.width - 24)
            compare(corner.y, top.height - 24)
        }

        function test_sideButtons() {
            top.width = 390
            top.height = 844
            holder.item.trailingInset = 70
            const side = findChild(holder.item, "floatingButtons")
            tryCompare(side, "visible", true)
            compare(findChild(side, "reactButton").size, 54)
            compare(findChild(holder.item, "bottomRow").visible, false)
        }

        function test_pickerToggles() {
            driver.setState(Session.Live)
            mouseClick(button())
            tryCompare(picker(), "opened", true)
            compare(findChild(picker().contentItem, "reaction5").Accessible.name, "\u{1F6D1}")
            const emojis = []
            for (let i = 0; i < 6; ++i)
                emojis.push(findChild(picker().contentItem, "reaction" + i).Accessible.name)
            compare(emojis, ["\u{1F44D}", "\u{1F525}", "\u2764\uFE0F", "\u{1F44F}", "\u{1F501}", "\u{1F6D1}"])
            const above = picker().contentItem.mapToItem(button(), 0, picker().contentItem.height)
            verify(above.y <= 0, "above the button")
            mouseClick(button())
            compare(button().open, false, "the button closes it again")
            tryCompare(picker(), "visible", false)
        }

        function test_pickerPointsAtTheButton_data() {
            return [{ tag: "wide", w: 1000, h: 680 }, { tag: "portrait", w: 390, h: 844 },
                    { tag: "landscape", w: 844, h: 390 }]
        }
        function test_pickerPointsAtTheButton(row) {
            top.width = row.w
            top.height = row.h
            driver.setState(Session.Live)
            tryVerify(() => button() && button().width === (row.h === 390 ? 50 : 58))
            mouseClick(button())
            tryCompare(picker(), "opened", true)
            const arrow = findChild(picker().background, "pickerArrow")
            const tip = arrow.mapToItem(null, arrow.width / 2, arrow.height / 2)
            const centre = button().mapToItem(null, button().width / 2, 0)
            verify(Math.abs(tip.x - centre.x) < 0.5, "the arrow at the button's middle: " + tip.x + " " + centre.x)
            verify(tip.y <= centre.y, "above the button")
            const card = picker().contentItem
            const left = card.mapToItem(null, 0, 0)
            verify(left.x >= 0 && left.x + card.width <= top.width, "inside the window")
        }

        function test_picksOnlyWhileLive() {
            driver.setState(Session.Live)
            mouseClick(button())
            tryCompare(picker(), "opened", true)
            const stop = findChild(picker().contentItem, "reaction5")
            verify(stop.enabled)
            driver.setState(Session.Connecting)
            compare(stop.enabled, false, "a dropped session takes no reaction")
            driver.setState(Session.Live)
            verify(stop.enabled)
        }

        function test_tapOutsideCloses_data() {
            return [{ tag: "tap outside", key: false }, { tag: "Escape", key: true }]
        }
        function test_tapOutsideCloses(row) {
            driver.setState(Session.Live)
            mouseClick(button())
            tryCompare(picker(), "opened", true)
            if (row.key)
                keyClick(Qt.Key_Escape)
            else
                mouseClick(holder.item, 10, holder.item.height / 2)
            tryCompare(button(), "open", false)
            tryCompare(picker(), "visible", false)
        }

        function test_litWhileOpen() {
            driver.setState(Session.Live)
            compare(button().lit, 0)
            mouseClick(button())
            tryCompare(button(), "lit", 1, 3000, "the spring settles lit")
            mouseClick(button())
            tryCompare(button(), "lit", 0, 3000)
        }
    }
}
