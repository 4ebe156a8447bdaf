import QtQuick
import QtTest
import Corvintale.Design

// V2Pills: the caller owns the choice; the ring follows it, sliding only for a
// choice made inside `pick`.
Item {
    id: top
    width: 420
    height: 80

    property var picks: []

    V2Pills {
        id: pills
        width: 400
        items: ["Auto", "Low", "Medium", "High"]
        selected: 0
        dimmed: [2]
        pick: function (i) { top.picks.push(i); pills.selected = i }
    }

    V2Pills {
        id: tight
        y: 50
        width: 150
        items: ["A very long quality name here", "B"]
        selected: 1
    }

    // A label at the kit's size.
    Text {
        id: kitLabel
        visible: false
        text: "Ag"
        font.pointSize: Theme.scaledFontPoints(14)
        font.weight: Font.DemiBold
    }

    TestCase {
        name: "V2Pills"
        when: windowShown

        function ring(p) { return findChild(p, "ring") }
        function cell(p, i) { return findChild(p, "pill" + i) }
        function init() {
            top.picks = []
            pills.pick = function (i) { top.picks.push(i); pills.selected = i }
            pills.selected = 0
            tryCompare(ring(pills), "x", cell(pills, 0).x - 4)
        }

        function test_ringCoversTheSelectedItem() {
            const r = ring(pills), c = cell(pills, 0)
            compare(r.visible, true)
            compare(r.x, c.x - 4)
            compare(r.width, c.width + 8)
            compare(r.y, -6)
            compare(r.height, c.height + 12)
            verify(c.z > r.z) // the label over the ring
            verify(r.z > cell(pills, 1).z) // the ring over its neighbours
        }

        function test_tapSlidesTheRing() {
            const target = cell(pills, 3).x - 4
            mouseClick(cell(pills, 3))
            compare(top.picks, [3])
            compare(pills.selected, 3)
            verify(ring(pills).x < target - 1, "the ring is still on its way")
            tryCompare(ring(pills), "x", target, 2000)
        }

        function test_selectionSetElsewhereJumps() {
            pills.selected = 2
            compare(ring(pills).x, cell(pills, 2).x - 4)
        }

        function test_dimmedItemStillPicks() {
            const c = cell(pills, 2)
            const label = c.children[0]
            compare(label.color.a.toFixed(2), "0.35")
            compare(cell(pills, 1).children[0].color.a, 1)
            mouseClick(c)
            compare(top.picks, [2])
        }

        function test_pickDoesNotChooseByItself() {
            pills.pick = function (i) { top.picks.push(i) }
            mouseClick(cell(pills, 1))
            compare(top.picks, [1])
            compare(pills.selected, 0)
        }

        function test_selectionOutOfRangeShowsNoRing_data() {
            return [{tag: "negative", index: -1}, {tag: "past the end", index: 4}]
        }
        function test_selectionOutOfRangeShowsNoRing(data) {
            pills.selected = data.index
            compare(ring(pills).visible, false)
            for (let i = 0; i < 4; ++i)
                compare(cell(pills, i).isSelected, false)
        }

        // A row too narrow for its widest label shrinks all its labels alike (one
        // size for the row), down to 0.7 of the kit's size, then cuts the end off.
        function test_longTextShrinksThenTruncates() {
            const label = cell(tight, 0).children[0]
            compare(label.lineCount, 1)
            verify(label.truncated, "cut off once shrunk as far as allowed")
            const kit = kitLabel.fontInfo.pixelSize
            verify(label.fontInfo.pixelSize <= Math.ceil(kit * 0.7), "shrunk to 0.7 first: " + label.fontInfo.pixelSize + " of " + kit)
            const short_ = cell(tight, 1).children[0]
            compare(short_.truncated, false)
            compare(short_.fontInfo.pixelSize, label.fontInfo.pixelSize, "one size for the row")
        }
    }
}
