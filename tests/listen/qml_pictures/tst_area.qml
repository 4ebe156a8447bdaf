import QtQuick
import QtTest
import Corvintale.Listen

// The pictures area over a real session: the arrangement of what is shared, the
// strips under the main picture, the corner swap, the stale cover, dimming while
// not live, and the taps that choose a picture for full screen.
Item {
    id: top
    width: 900
    height: 800

    Loader {
        id: holder
        active: false
        width: 600
        height: 600
        sourceComponent: Pictures { session: driver.session; framed: true; tileH: 90 }
    }

    TestCase {
        name: "PicturesArea"
        when: windowShown

        function area(prepare) {
            holder.active = false
            driver.fresh()
            driver.live()
            if (prepare)
                prepare()
            holder.active = true
            waitForRendering(holder.item)
            return holder.item
        }
        function cleanup() { holder.active = false }
        function inner(a) { return a.children[0] }
        function shown(a, name) {
            const item = findChild(a, name)
            return item !== null && item.visible && item.width > 0
        }
        function tileNames(a) {
            const names = []
            const row = findChild(a, "strip").contentItem.children[0]
            for (let i = 0; i < row.children.length; ++i) {
                const c = row.children[i]
                if (c.objectName.endsWith("Tile") && c.visible)
                    names.push(c.name)
            }
            return names
        }

        function test_arrangements_data() {
            return [
                { tag: "nothing: waiting", prepare: () => {}, arrangement: "waiting", strip: false, ownRow: false },
                { tag: "offered, none yet, own on: own tile under the placeholder",
                  prepare: () => { driver.session.screenOK = true; driver.ownCamera(true, 120, 160) },
                  arrangement: "waiting", strip: false, ownRow: true },
                { tag: "screen alone: no strip", prepare: () => driver.screen(1280, 720),
                  arrangement: "screen", strip: false, ownRow: false, tiles: [] },
                { tag: "screen with camera, own and peers",
                  prepare: () => { driver.screen(1280, 720); driver.camera(640, 480); driver.ownCamera(true, 120, 160);
                                   driver.peer(4, "Ann"); driver.peer(9, "Bo") },
                  arrangement: "screen", strip: true, ownRow: false, tiles: ["Studio", "You", "Ann", "Bo"] },
                { tag: "camera with peers: no corner, strip of own and peers",
                  prepare: () => { driver.camera(640, 480); driver.ownCamera(true, 120, 160); driver.peer(2, "Cy") },
                  arrangement: "camera", strip: true, ownRow: false, corner: false, tiles: ["You", "Cy"] },
                { tag: "camera with own camera alone: corner",
                  prepare: () => { driver.camera(640, 480); driver.ownCamera(true, 120, 160) },
                  arrangement: "camera", strip: false, ownRow: false, corner: true },
                { tag: "own camera, peers: peers only",
                  prepare: () => { driver.ownCamera(true, 120, 160); driver.peer(3, "Di") },
                  arrangement: "own", strip: true, ownRow: false, tiles: ["Di"] },
            ]
        }
        function test_arrangements(row) {
            const a = area(row.prepare)
            compare(inner(a).arrangement, row.arrangement)
            compare(shown(a, "strip"), row.strip)
            compare(inner(a).ownRow, row.ownRow)
            if (row.tiles !== undefined && row.strip)
                compare(tileNames(a), row.tiles)
            if (row.corner !== undefined)
                compare(findChild(a, "cornerPicture").active, row.corner)
        }

        function test_waitingText() {
            const a = area()
            compare(findChild(a, "waitingLabel").text, "Waiting for the studio's picture…")
        }

        function test_peersByIdAscending() {
            const a = area(() => { driver.screen(1280, 720); driver.peer(9, "nine"); driver.peer(2, "two"); driver.peer(5, "five") })
            compare(tileNames(a), ["two", "five", "nine"])
        }

        // Each tap chooses its picture; the own tile under the waiting placeholder none.
        function test_taps_data() {
            return [
                { tag: "screen", name: "screenPicture", want: "s" },
                { tag: "studio camera tile", name: "studioCameraTile", want: "c" },
                { tag: "own tile", name: "ownTile", want: "m" },
                { tag: "peer tile", name: "peerTile", want: "p7" },
            ]
        }
        function test_taps(row) {
            const a = area(() => { driver.screen(1280, 720); driver.camera(640, 480); driver.ownCamera(true, 120, 160);
                                   driver.peer(7, "Ann") })
            const item = findChild(a, row.name)
            verify(item)
            mouseClick(item)
            compare(driver.session.full, row.want)
        }
        function test_waitingOwnTileOpensNothing() {
            const a = area(() => { driver.session.screenOK = true; driver.ownCamera(true, 120, 160) })
            mouseClick(findChild(a, "waitingOwnTile"))
            compare(driver.session.full, "")
        }

        function test_cornerSwap() {
            const a = area(() => { driver.camera(640, 480); driver.ownCamera(true, 120, 160) })
            const i = inner(a)
            verify(!i.ownIsMain)
            mouseClick(findChild(a, "cornerPicture").item)
            verify(i.ownIsMain)
            mouseClick(findChild(a, "cameraPicture"))
            compare(driver.session.full, "m")

            // A peer takes the corner away and the studio camera is the main picture.
            driver.peer(5, "Ann")
            verify(!i.corner)
            verify(!i.ownIsMain)
            compare(tileNames(a), ["You", "Ann"])
            // When it leaves, the swap shows again.
            driver.dropPeer(5)
            verify(i.ownIsMain)
            // The own camera off clears the swap.
            driver.ownCamera(false)
            verify(!i.swapped)
        }
        function test_cornerBeforeFirstPreview() {
            const a = area(() => { driver.camera(640, 480); driver.ownCamera(true, 0, 0) })
            const corner = findChild(a, "cornerPicture").item
            // The slate stands in at 3:4.
            compare(corner.height, corner.width / 0.75)
            mouseClick(corner)
            // Swapped, but without a preview the studio camera stays the main picture.
            verify(inner(a).swapped)
            verify(!inner(a).ownIsMain)
        }

        function test_staleCover() {
            const a = area(() => { driver.screen(1280, 720); driver.peer(1, "Old", 3.5); driver.peer(2, "New", 0) })
            const tiles = []
            const row = findChild(a, "strip").contentItem.children[0]
            for (let i = 0; i < row.children.length; ++i)
                if (row.children[i].objectName === "peerTile")
                    tiles.push(row.children[i])
            compare(tiles.length, 2)
            tryVerify(() => findChild(tiles[0], "staleCover").visible, 2000)
            const fresh = findChild(tiles[1], "staleCover")
            // A second look (one second later) still finds the newer picture fresh.
            const looked = fresh.now
            tryVerify(() => fresh.now > looked, 2000)
            verify(!fresh.visible, "now " + fresh.now + " at " + fresh.at)
            // A newer picture removes the cover at once.
            driver.peer(1, "Old", 0)
            verify(!findChild(tiles[0], "staleCover").visible)
            // The studio camera and the own tile never get one.
            verify(findChild(a, "studioCameraTile") && findChild(findChild(a, "studioCameraTile"), "staleCover") === null)
        }

        function test_notLive() {
            const a = area(() => driver.screen(1280, 720))
            driver.setState(4) // connecting
            compare(inner(a).opacity, 0.25)
            verify(findChild(a, "reconnectingNote").visible)
            mouseClick(findChild(a, "screenPicture"))
            compare(driver.session.full, "")
            driver.live()
            compare(inner(a).opacity, 1)
            verify(!findChild(a, "reconnectingNote").visible)
        }

        // Under a portrait picture narrower than the area the rows take its width.
        function test_rowsFollowThePicture() {
            const a = area(() => { driver.camera(480, 640); driver.peer(3, "Ann") })
            const i = inner(a)
            verify(i.picW > 1 && i.picW < a.width - 1, "picW " + i.picW)
            compare(findChild(a, "strip").width, i.picW)
            compare(findChild(a, "strip").x, (a.width - i.picW) / 2)
        }
    }
}
