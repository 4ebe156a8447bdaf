import QtQuick
import QtTest
import Corvintale.Listen

// The full-screen viewer over a real session: its filmstrip, zoom, pan, pull and
// scroll to close, following the session's pictures, and its buttons.
Item {
    id: top
    width: 390
    height: 844

    Loader {
        id: holder
        active: false
        anchors.fill: parent
        property string opened: "s"
        // How often the viewer asked to close.
        property int closeCount: 0
        sourceComponent: FullPicture {
            session: driver.session
            opened: holder.opened
            onDismiss: holder.closeCount += 1
        }
    }

    TestCase {
        name: "FullPicture"
        when: windowShown

        function viewer(opened, prepare) {
            holder.active = false
            driver.fresh()
            driver.live()
            if (prepare)
                prepare()
            holder.closeCount = 0
            holder.opened = opened
            holder.active = true
            waitForRendering(holder.item)
            return holder.item
        }
        function cleanup() { holder.active = false }
        function everything() {
            driver.screen(1280, 720); driver.camera(640, 480); driver.ownCamera(true, 120, 160)
            driver.peer(4, "Ann"); driver.peer(9, "Bo")
        }
        // The filmstrip's thumbnails, left to right.
        function strip(v) {
            const row = findChild(v, "filmstrip")
            const ids = []
            for (let i = 0; i < row.children.length; ++i)
                if (row.children[i].objectName.startsWith("thumb_"))
                    ids.push({ id: row.children[i].modelData, x: row.children[i].x })
            ids.sort((a, b) => a.x - b.x)
            return ids.map(t => t.id)
        }

        function test_filmstrip() {
            const v = viewer("s", everything)
            compare(strip(v), ["p9", "p4", "m", "c"])
            const row = findChild(v, "filmstrip")
            // Right-aligned within the 14-point margins.
            compare(row.x + row.width, v.width - 28)
            compare(v.thumbW, 84.5)
            compare(v.thumbH, 63)
        }
        function test_thumbnailChoosesWithoutWritingFull() {
            const v = viewer("s", everything)
            driver.session.full = "s"
            v.zoom = v.zoom0 = 3
            mouseClick(findChild(v, "thumb_p4"))
            compare(v.big, "p4")
            compare(driver.session.full, "s")
            compare(v.zoom, 1)
            waitForItemPolished(findChild(v, "filmstrip"))
            compare(strip(v), ["p9", "m", "c", "s"])
        }

        function test_pinch_data() {
            return [
                { tag: "out to 8 stops at 6", mag: 8, zoom: 6, zoom0: 6 },
                { tag: "to 2", mag: 2, zoom: 2, zoom0: 2 },
                { tag: "back to 1.005 springs to 1", mag: 1.005, zoom: 1, zoom0: 1 },
            ]
        }
        function test_pinch(row) {
            const v = viewer("s", everything)
            v.panX = v.pan0X = 30
            v.pinchChanged(row.mag)
            v.pinchEnded()
            compare(v.zoom, row.zoom)
            compare(v.zoom0, row.zoom0)
            if (row.zoom === 1)
                compare(v.panX, 0)
        }

        // Zoomed, a drag pans from where the last one ended, without bounds.
        function test_pan_data() {
            return [
                { tag: "small", tx: 30, ty: -20, x: 40, y: -20 },
                { tag: "far beyond the picture", tx: 5000, ty: 4000, x: 5010, y: 4000 },
            ]
        }
        function test_pan(row) {
            const v = viewer("s", everything)
            v.zoom = v.zoom0 = 2.5
            v.pan0X = 10
            v.dragMoved(row.tx, row.ty)
            v.dragReleased(row.ty, row.ty)
            compare(v.panX, row.x)
            compare(v.panY, row.y)
            compare(v.pan0X, row.x)
            compare(v.drag, 0)
            compare(holder.closeCount, 0)
        }

        // Unzoomed: a touch pull follows the finger down and closes past its
        // thresholds; on the desktop a mouse drag does nothing.
        function test_pull_data() {
            return [
                { tag: "80 slowly", ty: 80, predicted: 85, closes: false },
                { tag: "95", ty: 95, predicted: 95, closes: true },
                { tag: "fast flick", ty: 40, predicted: 230, closes: true },
                { tag: "upwards", ty: -60, predicted: -60, closes: false },
            ]
        }
        function test_pull(row) {
            const v = viewer("s", everything)
            v.dragMoved(0, row.ty)
            compare(v.drag, testPhone ? Math.max(row.ty, 0) : 0)
            v.dragReleased(row.ty, row.predicted)
            compare(holder.closeCount, testPhone && row.closes ? 1 : 0)
            if (!row.closes || !testPhone)
                compare(v.drag, 0)
        }

        function test_scroll_data() {
            return [
                { tag: "130 closes", value: 130, zoom: 1, closes: true, during: 130 },
                { tag: "110 springs back", value: 110, zoom: 1, closes: false, during: 110 },
                { tag: "zoomed: nothing", value: 200, zoom: 2, closes: false, during: 0 },
            ]
        }
        function test_scroll(row) {
            const v = viewer("s", everything)
            v.zoom = v.zoom0 = row.zoom
            v.scrolled(row.value)
            compare(v.drag, row.during)
            v.scrolled(undefined)
            compare(holder.closeCount, row.closes ? 1 : 0)
            if (!row.closes) {
                compare(v.drag, 0)
                tryCompare(v, "shownDrag", 0, 3000) // the drawn pull springs back
            }
        }

        function test_doubleTap() {
            const v = viewer("s", everything)
            v.doubleTapped()
            compare(v.zoom, 2.5)
            compare(v.zoom0, 2.5)
            v.panX = v.pan0X = 50
            v.doubleTapped()
            compare(v.zoom, 1)
            compare(v.panX, 0)
            compare(v.pan0X, 0)
        }

        // Real input: a wheel scroll past 120 closes.
        function test_wheelCloses() {
            const v = viewer("s", everything)
            for (let i = 0; i < 4; ++i)
                mouseWheel(v, v.width / 2, v.height / 2, 0, 120)
            compare(v.drag, 160)
            tryCompare(holder, "closeCount", 1, 2000)
        }
        function test_doubleTapZooms() {
            const v = viewer("s", everything)
            const touch = touchEvent(v)
            for (let i = 0; i < 2; ++i) {
                touch.press(0, v, v.width / 2, v.height / 2).commit()
                touch.release(0, v, v.width / 2, v.height / 2).commit()
            }
            compare(v.zoom, 2.5)
        }
        // Two fingers: apart zooms in (from where the pinch was recognised); together
        // from a zoom of 3 falls below 1.01 and springs back to 1 with the pan reset.
        function test_touchPinch_data() {
            return [
                { tag: "apart", zoom0: 1, from: 30, to: 150, zoomedIn: true },
                { tag: "together from 3", zoom0: 3, from: 150, to: 10, zoomedIn: false },
            ]
        }
        function test_touchPinch(row) {
            const v = viewer("s", everything)
            v.zoom = v.zoom0 = row.zoom0
            v.panX = v.pan0X = 40
            const cx = v.width / 2, cy = v.height / 2
            const touch = touchEvent(v)
            touch.press(0, v, cx - row.from, cy).press(1, v, cx + row.from, cy).commit()
            for (let k = 1; k <= 10; ++k) {
                const d = row.from + (row.to - row.from) * k / 10
                touch.move(0, v, cx - d, cy).move(1, v, cx + d, cy).commit()
            }
            touch.release(0, v, cx - row.to, cy).release(1, v, cx + row.to, cy).commit()
            compare(v.zoom0, v.zoom)
            if (row.zoomedIn) {
                // How far in depends on the move the pinch was recognised at,
                // which a busy event loop may merge with later ones.
                verify(v.zoom > 1.2 && v.zoom <= 6, "zoom " + v.zoom)
            } else {
                compare(v.zoom, 1)
                compare(v.panX, 0)
                compare(v.pan0X, 0)
            }
        }
        function test_mouseDrag() {
            const v = viewer("s", everything)
            mousePress(v, 200, 300)
            for (let y = 310; y <= 400; y += 10)
                mouseMove(v, 200, y)
            // On the desktop the mouse does not pull; the phone form's pointer does.
            compare(v.drag > 0, testPhone)
            mouseRelease(v, 200, 400)
            compare(holder.closeCount, testPhone ? 1 : 0)
        }
        function test_escapeCloses() {
            const v = viewer("s", everything)
            keyClick(Qt.Key_Escape)
            compare(holder.closeCount, 1)
        }
        function test_closeButton() {
            const v = viewer("s", everything)
            mouseClick(findChild(v, "closeButton"))
            compare(holder.closeCount, 1)
        }

        function test_shownPeerLeaves() {
            const v = viewer("p9", everything)
            v.zoom = v.zoom0 = 3
            driver.dropPeer(9)
            compare(v.big, "s")
            compare(v.zoom, 1)
            compare(holder.closeCount, 0)
        }
        function test_lastPictureGoes() {
            const v = viewer("m", () => driver.ownCamera(true, 120, 160))
            driver.ownCamera(false)
            compare(holder.closeCount, 1)
        }
        function test_spinnerWithoutPicture() {
            const v = viewer("m", () => driver.ownCamera(true, 0, 0))
            verify(findChild(v, "bigSpinner").visible)
            driver.ownCamera(true, 120, 160)
            verify(!findChild(v, "bigSpinner").visible)
        }
        function test_stalePeer() {
            const v = viewer("p4", () => { driver.peer(4, "Ann", 3.5) })
            tryVerify(() => findChild(v, "bigStaleCover") && findChild(v, "bigStaleCover").visible, 2000)
            driver.peer(4, "Ann", 0)
            verify(!findChild(v, "bigStaleCover").visible)
        }
        function test_noCoverOnStudioPictures() {
            const v = viewer("s", everything)
            compare(findChild(v, "bigStaleCover"), null)
        }

        function test_talkButton_data() {
            return [
                { tag: "allowed", ok: true, muted: false, started: true, usable: true },
                { tag: "muted by the studio", ok: true, muted: true, started: true, usable: false },
                { tag: "talk not allowed", ok: false, muted: false, started: true, usable: false },
                { tag: "not started", ok: true, muted: false, started: false, usable: false },
            ]
        }
        function test_talkButton(row) {
            const v = viewer("s", everything)
            driver.talk(row.ok, row.muted, row.started)
            const b = findChild(v, "talkButton")
            compare(b.enabled, row.usable)
            compare(b.opacity, row.usable ? 1 : 0.4)
            compare(findChild(b, "talkText").text, "Tap to talk")
            if (!row.usable) {
                mouseClick(b)
                verify(!driver.session.talking)
            }
        }

        function test_flipButton() {
            const v = viewer("s", () => driver.screen(1280, 720))
            verify(!findChild(v, "flipCamButton").visible)
            driver.ownCamera(true, 120, 160)
            const b = findChild(v, "flipCamButton")
            verify(b.visible)
            const flips = driver.session.camFlips
            const back = driver.cameraBack()
            mouseClick(b)
            compare(driver.session.camFlips, flips + 1)
            compare(driver.cameraBack(), !back)
        }
    }
}
