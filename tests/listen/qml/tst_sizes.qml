import QtQuick
import QtTest
import "qrc:/qt/qml/Corvintale/Listen/ListenSizes.js" as Sizes

// Each measure of the listening screen's layouts, as a table of screen sizes.
TestCase {
    name: "Sizes"

    function near(actual, expected, what) {
        verify(Math.abs(actual - expected) < 1e-9, what + ": " + actual + " != " + expected)
    }

    function test_layoutFor_data() {
        return [
            { tag: "700x500 wide", W: 700, H: 500, layout: "wide" },
            { tag: "699x500", W: 699, H: 500, layout: "landscape" },
            { tag: "700x499", W: 700, H: 499, layout: "landscape" },
            { tag: "800x400", W: 800, H: 400, layout: "landscape" },
            { tag: "500x500", W: 500, H: 500, layout: "portrait" },
            { tag: "390x844", W: 390, H: 844, layout: "portrait" },
            { tag: "844x390", W: 844, H: 390, layout: "landscape" },
            { tag: "820x1180", W: 820, H: 1180, layout: "wide" },
            { tag: "1000x680", W: 1000, H: 680, layout: "wide" },
            { tag: "650x1000", W: 650, H: 1000, layout: "portrait" },
        ]
    }
    function test_layoutFor(row) {
        compare(Sizes.layoutFor(row.W, row.H), row.layout)
    }

    function test_landscapeHeader_data() {
        return [
            { tag: "800x390", W: 800, H: 390, X: 280 },
            { tag: "800x250", W: 800, H: 250, X: 150 },
            { tag: "500x400", W: 500, H: 400, X: 210 },
        ]
    }
    function test_landscapeHeader(row) {
        near(Sizes.landscapeHeader(row.W, row.H), row.X, "X")
    }

    function test_landscapePictures_data() {
        return [{ tag: "390", H: 390, h: 241.8 }, { tag: "200", H: 200, h: 160 }]
    }
    function test_landscapePictures(row) {
        near(Sizes.landscapePicturesHeight(row.H), row.h, "height")
    }

    function test_portrait_data() {
        return [
            { tag: "phone", W: 390, H: 844, P: 230 },
            { tag: "600 wide", W: 600, H: 1000, P: 480 },
            { tag: "650x1000", W: 650, H: 1000, P: 500 },
            { tag: "599 wide", W: 599, H: 1000, P: 230 },
        ]
    }
    function test_portrait(row) {
        near(Sizes.portraitPictureSize(row.W, row.H), row.P, "P")
    }

    function test_columnBound_data() {
        return [
            { tag: "A 700", A: 700, on: true, F: 400 },
            { tag: "A 450", A: 450, on: true, F: 200 },
            { tag: "side buttons", A: 700, on: false, F: Infinity },
        ]
    }
    function test_columnBound(row) {
        compare(Sizes.columnBound(row.A, row.on), row.F)
    }

    function test_sideButtons_data() {
        return [
            { tag: "portrait, wide inset", inset: 70, W: 390, H: 844, S: 70, shown: true, size: 54 },
            { tag: "portrait, 60", inset: 60, W: 390, H: 844, S: 60, shown: true, size: 44 },
            { tag: "portrait, 59", inset: 59, W: 390, H: 844, S: 59, shown: false, size: 43 },
            { tag: "portrait, large inset", inset: 100, W: 390, H: 844, S: 100, shown: true, size: 58 },
            { tag: "square", inset: 70, W: 500, H: 500, S: 0, shown: false, size: -16 },
        ]
    }
    function test_sideButtons(row) {
        const S = Sizes.sideInset(row.inset, row.W, row.H)
        compare(S, row.S)
        compare(Sizes.sideButtonsShown(S), row.shown)
        compare(Sizes.sideButtonSize(S), row.size)
    }

    // v, c and the chat panel's allowance of the wide layout with its picture column.
    function test_wideColumns_data() {
        return [
            { tag: "mac 1000x700", W: 1000, H: 700, mac: true, chat: false, video: true, Pw: 260, Q: 0, v: 450, c: 266 },
            { tag: "mac 1000x700 chat and pictures", W: 1000, H: 700, mac: true, chat: true, video: true,
              Pw: 260, Q: 280, v: 260, c: 220 },
            { tag: "mac chat, pictures closed", W: 1000, H: 700, mac: true, chat: true, video: false,
              Pw: 260, Q: 280, v: 450, c: 266 },
            { tag: "mac 1400x900", W: 1400, H: 900, mac: true, chat: false, video: true, Pw: 340, Q: 0, v: 460, c: 342 },
            { tag: "tablet 820x1180", W: 820, H: 1180, mac: false, chat: true, video: true, Pw: 260, Q: 0, v: 369, c: 329 },
            { tag: "tablet 1366x1024", W: 1366, H: 1024, mac: false, chat: false, video: false, Pw: 340, Q: 0, v: 560, c: 520 },
            { tag: "short tablet", W: 1000, H: 600, mac: false, chat: false, video: false, Pw: 260, Q: 0, v: 450, c: 220 },
        ]
    }
    function test_wideColumns(row) {
        near(Sizes.chatPanelWidth(row.W), row.Pw, "Pw")
        near(Sizes.panelAllowance(Sizes.chatPanelWidth(row.W), row.mac, row.chat), row.Q, "Q")
        const v = Sizes.mainColumnWidth(row.W, row.mac, row.chat, row.video)
        near(v, row.v, "v")
        near(Sizes.wideCircleSize(v, row.H, row.mac), row.c, "c")
    }

    // A main column that needs more than v takes it from the pictures, which keep
    // 240, then from the chat panel, which keeps 240.
    function test_fitted_data() {
        // `row` is the room beside a panel Pw wide: W - 24 - Pw - 20.
        return [
            { tag: "need under v", W: 1000, v: 260, need: 200, pictures: true, Pw: 260, row: 696, main: 260 },
            { tag: "need from the pictures", W: 1000, v: 260, need: 394, pictures: true, Pw: 260, row: 696, main: 394 },
            { tag: "then from the panel", W: 1000, v: 260, need: 450, pictures: true, Pw: 242, row: 714, main: 450 },
            { tag: "both keep their least", W: 1000, v: 260, need: 500, pictures: true, Pw: 240, row: 716, main: 452 },
            { tag: "no picture column", W: 1000, need: 700, pictures: false, Pw: 256 },
        ]
    }
    function test_fitted(row) {
        near(Sizes.fittedPanelWidth(row.W, row.need, row.pictures), row.Pw, "Pw")
        if (row.pictures)
            near(Sizes.fittedMainWidth(row.v, row.need, row.row, 24), row.main, "main")
    }

    function test_circleGivingWay_data() {
        return [
            { tag: "room to spare", bound: 258, room: 400, c: 258 },
            { tag: "gives way", bound: 340, room: 292, c: 292 },
            { tag: "no further than 200", bound: 340, room: 120, c: 200 },
            { tag: "a smaller bound stays", bound: 180, room: 120, c: 180 },
        ]
    }
    function test_circleGivingWay(row) {
        near(Sizes.circleGivingWay(row.bound, row.room), row.c, "c")
    }

    function test_macCap_data() {
        return [
            { tag: "1000x680", W: 1000, H: 680, Q: 0, M: 258.4 },
            { tag: "1400x900", W: 1400, H: 900, Q: 0, M: 340 },
            { tag: "narrow with chat", W: 700, H: 900, Q: 280, M: 210 },
        ]
    }
    function test_macCap(row) {
        near(Sizes.macCap(row.W, row.H, row.Q), row.M, "M")
    }

    function test_tileHeight_data() {
        return [
            { tag: "tablet 500x700", w: 500, h: 700, mac: false, T: 184.5 },
            { tag: "short column", w: 500, h: 300, mac: false, T: 78 },
            { tag: "tall column", w: 800, h: 1200, mac: false, T: 240 },
            { tag: "mac", w: 500, h: 700, mac: true, T: 180 },
        ]
    }
    function test_tileHeight(row) {
        near(Sizes.tileHeight(row.w, row.h, row.mac), row.T, "T")
    }

    function test_topBarLogoScale_data() {
        return [
            { tag: "200 wide, the lower bound", W: 200, s: 0.468 },
            { tag: "244 wide, still the lower bound", W: 244, s: 0.468 },
            { tag: "300 wide", W: 300, s: 0.78 * 260 / 340 },
            { tag: "380 wide, full size", W: 380, s: 0.78 },
            { tag: "1000 wide", W: 1000, s: 0.78 },
        ]
    }
    function test_topBarLogoScale(row) {
        near(Sizes.topBarLogoScale(row.W), row.s, "s")
    }
}
