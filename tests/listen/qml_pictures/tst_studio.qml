import QtQuick
import QtTest
import Corvintale.Listen

// The listening screen joined to the test studio: its pictures arrive over the
// pictures socket and other listeners' pictures over the session socket; a tap
// opens the viewer through the session, and closing it clears the session's
// full-screen picture a main-loop turn later.
Item {
    id: top
    width: 1000
    height: 900

    Loader {
        id: holder
        active: false
        width: testPhone ? 390 : 1000
        height: testPhone ? 844 : 680
        sourceComponent: ListenView { session: driver.session }
    }

    TestCase {
        name: "PicturesFromTheStudio"
        when: windowShown

        function cleanup() { holder.active = false; driver.fresh() }

        function joined() {
            driver.joinStudio()
            holder.active = true
            tryCompare(driver.session, "state", 5 /* live */, 10000)
            tryVerify(() => driver.session.videoOpen, 5000)
            return holder.item
        }
        function peerTile(v, name) {
            const strip = findChild(v, "strip")
            if (!strip)
                return null
            const row = strip.contentItem.children[0]
            for (let i = 0; i < row.children.length; ++i)
                if (row.children[i].objectName === "peerTile" && row.children[i].name === name)
                    return row.children[i]
            return null
        }

        function test_screenPictureOpensTheViewer() {
            const v = joined()
            tryVerify(() => PictureInfo.present(driver.session.video.screen), 10000, "a screen picture arrived")
            tryVerify(() => findChild(v, "screenPicture") !== null, 5000)
            const picture = findChild(v, "screenPicture")
            waitForRendering(picture)
            verify(picture.drawnWidth > 0)
            mouseClick(picture)
            compare(driver.session.full, "s")
            tryVerify(() => findChild(v, "fullPicture") !== null)
            const viewer = findChild(v, "fullPicture")
            compare(viewer.big, "s")
            mouseClick(findChild(viewer, "closeButton"))
            // Written back on the next turn, not during the close.
            compare(driver.session.full, "s")
            tryCompare(driver.session, "full", "")
            tryVerify(() => findChild(v, "fullPicture") === null)
        }

        function test_peerPictures() {
            const v = joined()
            driver.studioPeer(7, "Ann")
            tryVerify(() => peerTile(v, "Ann") !== null, 5000, "Ann's tile")
            // The strip takes its row's height when the row lays its tiles out; a
            // click before that lands outside the strip's clip.
            waitForItemPolished(peerTile(v, "Ann").parent)
            mouseClick(peerTile(v, "Ann"))
            compare(driver.session.full, "p7")
            tryVerify(() => findChild(v, "fullPicture") !== null)
            const viewer = findChild(v, "fullPicture")
            compare(viewer.big, "p7")
            // Ann's camera goes: the viewer moves to the studio's screen, or closes
            // when nothing else is left.
            driver.studioPeer(7, "Ann", true)
            tryVerify(() => driver.session.peers.count === 0, 5000)
            if (PictureInfo.present(driver.session.video.screen))
                compare(viewer.big, "s")
            else
                tryCompare(driver.session, "full", "")
        }

        // The own camera's preview comes from the camera itself, and stands in the
        // strip under the studio's screen.
        function test_ownPreview() {
            const v = joined()
            tryVerify(() => PictureInfo.present(driver.session.video.screen), 10000, "a screen picture arrived")
            driver.setCam(true)
            tryVerify(() => driver.session.camOn && PictureInfo.present(driver.session.myPreview), 5000, "a preview")
            tryVerify(() => findChild(v, "ownTile") !== null && findChild(v, "ownTile").visible)
            verify(findChild(v, "ownTile").hasPicture)
            driver.setCam(false)
            tryVerify(() => !findChild(v, "ownTile").visible)
        }
    }
}
