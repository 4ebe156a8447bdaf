import QtQuick
import QtTest
import "qrc:/qt/qml/Corvintale/Listen/PictureRules.js" as Rules

// The pictures' rules as tables: the arrangement, the thumbnails' size, the
// viewer's list and filmstrip, zoom bounds, pull and scroll thresholds.
TestCase {
    name: "PictureRules"

    function test_arrangement_data() {
        return [
            { tag: "screen wins", screen: true, camera: true, screenOK: true, camOn: true, want: "screen" },
            { tag: "camera without screen", screen: false, camera: true, screenOK: true, camOn: false, want: "camera" },
            { tag: "own camera alone", screen: false, camera: false, screenOK: false, camOn: true, want: "own" },
            { tag: "screen offered, none yet, own on", screen: false, camera: false, screenOK: true, camOn: true, want: "waiting" },
            { tag: "nothing", screen: false, camera: false, screenOK: false, camOn: false, want: "waiting" },
        ]
    }
    function test_arrangement(row) {
        compare(Rules.arrangement(row.screen, row.camera, row.screenOK, row.camOn), row.want)
    }

    function test_thumbs_data() {
        return [
            { tag: "five on a phone", W: 390, n: 5, w: 84.5, h: 63 },
            { tag: "one picture", W: 390, n: 1, w: 96, h: 72 },
            { tag: "sixth of the width", W: 900, n: 3, w: 150, h: 113 }, // 112.5 rounds away from zero
            { tag: "at most 180", W: 1400, n: 4, w: 180, h: 135 },
        ]
    }
    function test_thumbs(row) {
        const w = Rules.thumbWidth(row.W, row.n)
        compare(w, row.w)
        compare(Rules.thumbHeight(w), row.h)
    }

    function test_list() {
        const list = Rules.pictureList(true, true, true, [9, 4])
        compare(list, ["s", "c", "m", "p4", "p9"])
        // Right-aligned and read from right to left: peer 9 stands leftmost.
        compare(Rules.filmstrip(list, "s"), ["p9", "p4", "m", "c"])
        compare(Rules.filmstrip(["s"], "s"), [])
    }

    function test_follow_data() {
        return [
            { tag: "still there", list: ["s", "p4"], big: "p4", want: "p4" },
            { tag: "gone: the first", list: ["s", "c"], big: "p4", want: "s" },
            { tag: "nothing left", list: [], big: "m", want: "" },
        ]
    }
    function test_follow(row) {
        compare(Rules.followList(row.list, row.big), row.want)
    }

    function test_zoom_data() {
        return [
            { tag: "out to 8 stops at 6", zoom0: 1, mag: 8, want: 6 },
            { tag: "in below 1 stops at 1", zoom0: 1, mag: 0.5, want: 1 },
            { tag: "from 2 by 1.5", zoom0: 2, mag: 1.5, want: 3 },
            { tag: "from 5 by 2 stops at 6", zoom0: 5, mag: 2, want: 6 },
        ]
    }
    function test_zoom(row) {
        compare(Rules.pinchZoom(row.zoom0, row.mag), row.want)
    }

    function test_pull_data() {
        return [
            { tag: "80 slowly", t: 80, predicted: 85, closes: false },
            { tag: "95", t: 95, predicted: 95, closes: true },
            { tag: "fast flick", t: 40, predicted: 230, closes: true },
            { tag: "exactly 90", t: 90, predicted: 90, closes: false },
        ]
    }
    function test_pull(row) {
        compare(Rules.pullCloses(row.t, row.predicted), row.closes)
    }

    function test_scroll_data() {
        return [
            { tag: "130", drag: 130, closes: true },
            { tag: "110", drag: 110, closes: false },
            { tag: "exactly 120", drag: 120, closes: false },
        ]
    }
    function test_scroll(row) {
        compare(Rules.scrollCloses(row.drag), row.closes)
    }

    function test_width_data() {
        return [
            { tag: "0.4 ignored", picW: 300, reported: 300.4, want: 300 },
            { tag: "0.6 followed", picW: 300, reported: 300.6, want: 300.6 },
            { tag: "first report", picW: 0, reported: 420, want: 420 },
        ]
    }
    function test_width(row) {
        compare(Rules.followedWidth(row.picW, row.reported), row.want)
    }

    function test_tile_data() {
        return [
            { tag: "from the column", tileH: 180, mac: false, w: 240, h: 180 },
            { tag: "phone", tileH: 0, mac: false, w: 104, h: 78 },
            { tag: "desktop", tileH: 0, mac: true, w: 240, h: 180 },
        ]
    }
    function test_tile(row) {
        const s = Rules.tileSize(row.tileH, row.mac)
        compare(s.width, row.w)
        compare(s.height, row.h)
    }

    function test_misc() {
        compare(Rules.cornerWidth(200), 90)
        compare(Rules.cornerWidth(500), 140)
        compare(Rules.cornerWidth(1000), 220)
        compare(Rules.pullScale(150), 0.9)
        compare(Rules.pullScale(600), 0.8)
        compare(Rules.doubleTapZoom(1), 2.5)
        compare(Rules.doubleTapZoom(2.5), 1)
        verify(Rules.stale(100, 96.5))
        verify(!Rules.stale(100, 97.5))
    }
}
