import QtQuick
import QtTest
import Corvintale.Listen
import "qrc:/qt/qml/Corvintale/Listen/ListenSizes.js" as Sizes

// The listening screen picks its layout on every size change and lays the level
// display, the studio line and the picture column out by the session's state.
Item {
    id: top
    width: 1400
    height: 1200

    Loader {
        id: holder
        active: false
        sourceComponent: ListenView { session: driver.session }
    }

    TestCase {
        name: "Layout"
        when: windowShown

        function init() { driver.fresh() }
        function cleanup() { holder.active = false }

        // A screen of W × H over a session made by `prepare`, built after it.
        function screen(W, H, stored) {
            driver.fresh(stored || {})
            holder.width = W
            holder.height = H
            holder.active = true
            const v = holder.item
            v.width = W
            v.height = H
            return v
        }
        function layoutItem(v) { return findChild(v, "layout").item }
        function circleSide(v) { return findChild(layoutItem(v), "circle").parent.side }

        function test_choice_data() {
            return [
                { tag: "700x500", W: 700, H: 500, name: "wideLayout" },
                { tag: "699x500", W: 699, H: 500, name: "landscapeLayout" },
                { tag: "700x499", W: 700, H: 499, name: "landscapeLayout" },
                { tag: "800x400", W: 800, H: 400, name: "landscapeLayout" },
                { tag: "500x500", W: 500, H: 500, name: "portraitLayout" },
                { tag: "390x844", W: 390, H: 844, name: "portraitLayout" },
            ]
        }
        function test_choice(row) {
            const v = screen(row.W, row.H)
            compare(layoutItem(v).objectName, row.name)
        }

        function test_choiceFollowsEverySizeChange() {
            const v = screen(1000, 680)
            compare(layoutItem(v).objectName, "wideLayout")
            v.height = 499
            compare(layoutItem(v).objectName, "landscapeLayout")
            v.width = 499
            compare(layoutItem(v).objectName, "portraitLayout")
            v.width = 700
            v.height = 500
            compare(layoutItem(v).objectName, "wideLayout")
        }

        // Portrait: the circle is bounded by F from the column's height, or by P at
        // picture time; never wider than the column leaves.
        function test_portraitCircle_data() {
            return [
                { tag: "phone, nothing shared", W: 390, H: 844, camOn: false },
                { tag: "phone, camera on", W: 390, H: 844, camOn: true, bound: 230 },
                { tag: "phone, pictures expected", W: 390, H: 844, hadPics: true, bound: 230 },
                { tag: "650x1000, camera on", W: 650, H: 1000, camOn: true, bound: 500 },
                { tag: "short portrait", W: 480, H: 520, camOn: false },
            ]
        }
        function test_portraitCircle(row) {
            const v = screen(row.W, row.H, row.hadPics ? { hadPics: true } : {})
            driver.session.camOn = row.camOn || false
            const column = findChild(layoutItem(v), "mainStack")
            const A = row.H - 74 // the bottom row: 58-point buttons padded 8 above and below
            const bound = row.bound !== undefined ? row.bound : Sizes.columnBound(A, true)
            tryCompare(findChild(layoutItem(v), "circle").parent, "side", Math.min(bound, column.width - 16))
            compare(column.width, row.W - 40)
        }

        function test_landscapeHeader() {
            const v = screen(800, 390)
            compare(findChild(layoutItem(v), "landscapeHeader").width, 280)
            compare(circleSide(v), 280)
        }

        // Wide: the picture column stands while pictures are shared or expected;
        // before the first "hello" the expected pictures get the explanatory line.
        function test_wideArrangement_data() {
            return [
                { tag: "nothing shared", placeholder: false, area: false, watch: false, floating: false, bottom: true },
                { tag: "expected before hello", hadPics: true, placeholder: true, area: false, watch: false,
                  floating: false, bottom: false },
                { tag: "expected, then hello without pictures", hadPics: true, helloed: true,
                  placeholder: false, area: false, watch: false, floating: false, bottom: true },
                { tag: "shared, not watched", screenOK: true, placeholder: true, area: false, watch: true,
                  floating: true, bottom: false },
                { tag: "camera on", camOn: true, placeholder: false, area: true, watch: false,
                  floating: true, bottom: false },
                { tag: "a peer's camera", peer: true, placeholder: false, area: true, watch: false,
                  floating: true, bottom: false },
            ]
        }
        function test_wideArrangement(row) {
            const v = screen(1000, 680, row.hadPics ? { hadPics: true } : {})
            const s = driver.session
            s.helloed = row.helloed || false
            s.screenOK = row.screenOK || false
            s.camOn = row.camOn || false
            if (row.peer)
                driver.addPeer(7)
            const l = layoutItem(v)
            const placeholder = findChild(l, "picturesPlaceholder")
            const area = findChild(l, "picturesArea")
            compare(placeholder !== null && placeholder.visible, row.placeholder, "placeholder")
            compare(area !== null && area.visible, row.area, "picture column")
            if (row.placeholder) {
                compare(findChild(placeholder, "watch").visible, row.watch)
                compare(findChild(placeholder, "picturesNote").visible, !row.watch)
            }
            compare(findChild(l, "reactChatRow").visible, row.floating, "floating React/Chat row")
            compare(findChild(l, "bottomRow").visible, row.bottom, "bottom React/Chat row")
        }

        function test_wideColumnWidths() {
            const v = screen(1000, 680)
            const mac = !testPhone
            let main = findChild(layoutItem(v), "mainScroll").parent
            compare(main.width, 820, "alone, the column is at most 820 wide")
            driver.session.camOn = true
            main = findChild(layoutItem(v), "mainScroll").parent
            const width = Sizes.mainColumnWidth(1000, mac, false, false)
            compare(main.width, width)
            tryCompare(findChild(layoutItem(v), "circle").parent, "side",
                       Math.min(Sizes.wideCircleSize(width, 680, mac), width - 56))
            const area = findChild(layoutItem(v), "picturesArea")
            compare(area.width, 1000 - width - 24 - 20)
            compare(area.height, 680 - 20 - 96)
            compare(area.tileH, Sizes.tileHeight(area.width, area.height, mac))
        }

        function test_wideCircleAlone() {
            const v = screen(1000, 680)
            const A = 680 - 74
            const F = Sizes.columnBound(A, true)
            // On the desktop it also gives way to the column's other rows.
            const room = findChild(layoutItem(v), "mainScroll").parent.circleRoom
            const bound = testPhone ? F : Sizes.circleGivingWay(Math.min(F, Sizes.macCap(1000, 680, 0)), room)
            compare(circleSide(v), Math.min(bound, 820 - 40 - 16))
        }

        function test_studioLines_data() {
            return [
                { tag: "no listeners", W: 1000, H: 680, listeners: 0, text: "Studio A" },
                { tag: "three listening", W: 1000, H: 680, listeners: 3, text: "Studio A \u00b7 3 listening" },
                { tag: "landscape, three", W: 844, H: 390, listeners: 3, text: "Studio A \u00b7 3" },
                { tag: "landscape, one", W: 844, H: 390, listeners: 1, text: "Studio A \u00b7 1" },
            ]
        }
        function test_studioLines(row) {
            const v = screen(row.W, row.H)
            const s = driver.session
            compare(findChild(layoutItem(v), "studioLine").parent.visible, false, "no studio, no line")
            s.studio = "Studio A"
            s.listeners = row.listeners
            const line = findChild(layoutItem(v), "studioLine")
            compare(line.parent.visible, true)
            compare(line.text, row.text)
        }

        function test_micOnButton() {
            const v = screen(1000, 680)
            const s = driver.session
            s.studio = "Studio A"
            const button = findChild(layoutItem(v), "micOn")
            compare(button.visible, false)
            s.talking = true
            compare(button.visible, true)
            compare(button.Accessible.name, "Microphone on. Tap to mute.")
            mouseClick(button)
            compare(s.talking, false, "the button turns talking off")
            compare(button.visible, false)
        }

        function test_watchOpensThePictures() {
            const v = screen(1000, 680)
            const s = driver.session
            s.screenOK = true
            const watch = findChild(findChild(layoutItem(v), "picturesPlaceholder"), "watch")
            mouseClick(watch)
            compare(s.videoOpen, true)
            const area = findChild(layoutItem(v), "picturesArea")
            compare(area.visible, true, "the picture column takes the placeholder's place")
        }

        function test_fullPictureWriteIsDeferred_data() {
            return [{ tag: "open the screen", id: "s" }, { tag: "a peer", id: "p7" }, { tag: "close", id: "", from: "c" }]
        }
        function test_fullPictureWriteIsDeferred(row) {
            const v = screen(1000, 680)
            const s = driver.session
            s.full = row.from || ""
            let changes = 0
            const count = () => ++changes
            s.fullChanged.connect(count)
            v.fullPictureSet(row.from || "") // equal: dropped
            v.fullPictureSet(row.id)
            compare(s.full, row.from || "", "not during the write")
            tryCompare(s, "full", row.id)
            compare(changes, 1)
            s.fullChanged.disconnect(count)
        }

        function test_dropCardFollowsTheDrag() {
            const v = screen(1000, 680)
            const card = findChild(v, "dropCard")
            compare(card.visible, false)
            dragSource.Drag.active = true
            dragSource.Drag.hotSpot = Qt.point(0, 0)
            dragSource.x = 500
            dragSource.y = 300
            tryCompare(v, "dropHover", true)
            compare(card.visible, true)
            compare(card.width, 1000 - 32)
            dragSource.Drag.cancel()
            dragSource.Drag.active = false
            tryCompare(v, "dropHover", false)
            compare(card.visible, false)
        }
    }

    Item {
        id: dragSource
        width: 10
        height: 10
        Drag.mimeData: { "text/uri-list": "file:///tmp/take.wav" }
        Drag.dragType: Drag.Internal
    }
}
