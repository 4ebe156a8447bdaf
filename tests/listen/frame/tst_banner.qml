import QtQuick
import QtTest
import Corvintale.Design
import Corvintale.Listen

// The reconnect banner's two lines in each layout: which one shows for each state,
// with the session once live or not and the connection slow or not; and a joined
// session that drops and comes back.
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
    Loader {
        id: joined
        anchors.fill: parent
        active: false
        sourceComponent: ListenView { session: frame.session }
    }

    TestCase {
        name: "ReconnectBanner"
        when: windowShown

        function init() { driver.fresh() }
        function cleanup() {
            holder.active = false
            joined.active = false
            frame.stop()
            top.width = 1000
            top.height = 680
        }

        function test_lines_data() {
            const rows = []
            const cases = [
                { tag: "live", state: Session.Live, ever: true, slow: false, shows: "" },
                { tag: "live, slow", state: Session.Live, ever: true, slow: true, shows: "slow" },
                { tag: "live, slow, first time", state: Session.Live, ever: false, slow: true, shows: "slow" },
                { tag: "connecting, never live", state: Session.Connecting, ever: false, slow: false, shows: "" },
                { tag: "offline, never live", state: Session.Offline, ever: false, slow: true, shows: "" },
                { tag: "connecting after live", state: Session.Connecting, ever: true, slow: false, shows: "reconnecting" },
                { tag: "connecting after live, slow", state: Session.Connecting, ever: true, slow: true, shows: "reconnecting" },
                { tag: "offline after live", state: Session.Offline, ever: true, slow: false, shows: "reconnecting" },
                { tag: "finding", state: Session.Finding, ever: true, slow: true, shows: "" },
                { tag: "idle", state: Session.Idle, ever: true, slow: true, shows: "" },
                { tag: "error", state: Session.Error, ever: true, slow: true, shows: "" },
            ]
            const sizes = [{ name: "wide", w: 1000, h: 680 }, { name: "portrait", w: 390, h: 844 },
                           { name: "landscape", w: 844, h: 390 }]
            for (const size of sizes)
                for (const c of cases)
                    rows.push(Object.assign({}, c, { tag: size.name + ": " + c.tag, w: size.w, h: size.h }))
            return rows
        }
        function test_lines(row) {
            top.width = row.w
            top.height = row.h
            holder.active = true
            driver.session.everLive = row.ever
            driver.session.unstable = row.slow
            driver.setState(row.state, row.state === Session.Error ? "The stream has ended." : "")
            const banner = findChild(holder.item, "reconnectBanner")
            const slow = findChild(banner, "slowLine")
            const reconnecting = findChild(banner, "reconnectingLine")
            // What each line is fading to: a line that should stay away is still at
            // opacity 0 the moment its fade in would start.
            compare(slow.shown, row.shows === "slow")
            compare(reconnecting.shown, row.shows === "reconnecting")
            tryCompare(slow, "visible", row.shows === "slow")
            tryCompare(reconnecting, "visible", row.shows === "reconnecting")
            tryCompare(slow, "opacity", row.shows === "slow" ? 1 : 0)
            tryCompare(reconnecting, "opacity", row.shows === "reconnecting" ? 1 : 0)
            compare(banner.visible, row.shows !== "")
            compare(findChild(banner, "slowText").text, "Slow connection. The sound and voices may stutter.")
            compare(findChild(banner, "reconnectingText").text, "Reconnecting to the studio\u2026")
            const column = findChild(holder.item, row.w > row.h && row.h < 500 ? "landscapeHeader" : "mainStack")
            verify(banner.width > 0)
            compare(banner.width, column.width, "the full width of its column")
        }

        function test_slowLineFadesOut() {
            holder.active = true
            driver.setState(Session.Live)
            driver.session.unstable = true
            const slow = findChild(holder.item, "slowLine")
            tryCompare(slow, "opacity", 1)
            driver.session.unstable = false
            verify(slow.visible, "it fades first")
            verify(slow.opacity > 0)
            tryCompare(slow, "visible", false)
        }

        function test_dropAndReturn() {
            frame.join()
            joined.active = true
            tryCompare(frame.session, "state", Session.Live, 10000)
            const reconnecting = findChild(joined.item, "reconnectingLine")
            compare(reconnecting.visible, false)
            frame.studioDrops()
            tryCompare(frame.session, "state", Session.Connecting, 5000)
            tryCompare(reconnecting, "visible", true)
            tryCompare(frame.session, "state", Session.Live, 10000, "the session reconnects")
            tryCompare(reconnecting, "visible", false)
        }
    }
}
