import QtQuick
import QtTest
import Corvintale.Design
import Corvintale.App

// The root view shows the join screen while the session is idle, finding or
// failed, and the listening screen while it is offline, connecting or live; the
// join screen lives on through its own states and starts afresh after a session.
Item {
    id: top
    width: 1000
    height: 800

    Component {
        id: rootView
        RootView {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "RootView"
        when: windowShown

        function makeRoot() {
            const root = createTemporaryObject(rootView, top, {session: sessions.make({})})
            verify(root)
            return root
        }

        function test_screenForEveryState_data() {
            return [
                {tag: "idle", state: Session.Idle, screen: "joinView"},
                {tag: "finding", state: Session.Finding, screen: "joinView"},
                {tag: "error", state: Session.Error, screen: "joinView"},
                {tag: "offline", state: Session.Offline, screen: "listenView"},
                {tag: "connecting", state: Session.Connecting, screen: "listenView"},
                {tag: "live", state: Session.Live, screen: "listenView"},
            ]
        }
        function test_screenForEveryState(data) {
            const root = makeRoot()
            compare(root.screen.objectName, "joinView") // a new session is idle
            sessions.setState(root.session, data.state, "The stream has ended.")
            tryVerify(() => root.screen.objectName === data.screen) // the listening screen is built between frames
            compare(root.screen.session, root.session)
            compare(root.screen.width, top.width)
            compare(root.screen.height, top.height)
        }

        // Idle, finding and error keep the one join screen (and what it holds);
        // the screen shown after a session is a new one with its first values.
        function test_joinScreenKeptUntilASessionRuns() {
            const root = makeRoot()
            const first = root.screen
            first.scanning = true
            sessions.setState(root.session, Session.Finding)
            sessions.setState(root.session, Session.Error, "This meeting has ended.")
            compare(root.screen, first)
            compare(root.screen.scanning, true)

            sessions.setState(root.session, Session.Connecting)
            compare(root.screen, first) // until the listening screen is ready
            tryVerify(() => root.screen.objectName === "listenView")
            const listening = root.screen
            sessions.setState(root.session, Session.Live)
            compare(root.screen, listening)

            sessions.setState(root.session, Session.Error, "The stream has ended.")
            compare(root.screen.objectName, "joinView")
            compare(root.screen.scanning, false)
            const row = findChild(root.screen, "errorRow")
            compare(row.visible, true)
            compare(findChild(row, "errorSentence").text, "The stream has ended.")
        }

        // A real join: the look-up of a name keeps the join screen (finding), a
        // session link brings the listening screen as soon as it connects.
        function test_joinMovesToListening() {
            const root = makeRoot()
            root.session.join(sessions.sessionLink(), false)
            compare(root.session.state, Session.Connecting)
            tryVerify(() => root.screen.objectName === "listenView")
        }
    }
}
