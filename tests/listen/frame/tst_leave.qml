import QtQuick
import QtTest
import Corvintale.Design
import Corvintale.Listen

// The top bar and leaving: the leave button asks first; "Leave" ends the joined
// session (the studio sees the socket closed as going away), "Stay" and Escape
// keep it as it is.
Item {
    id: top
    width: 1000
    height: 680

    Loader {
        id: holder
        anchors.fill: parent
        active: false
        sourceComponent: ListenView { session: frame.session }
    }

    TestCase {
        name: "Leave"
        when: windowShown

        function init() {
            frame.join()
            holder.active = true
            tryCompare(frame.session, "state", Session.Live, 10000)
        }
        function cleanup() {
            holder.active = false
            frame.stop()
        }
        function view() { return holder.item }
        function leaveButton() { return findChild(view(), "leaveButton") }
        function askToLeave() {
            mouseClick(leaveButton())
            compare(leaveButton().asking, true)
            tryCompare(findChild(view(), "leaveAlert"), "opened", true)
        }

        function test_leaveEndsTheSession() {
            askToLeave()
            compare(frame.session.state, Session.Live, "nothing happens before the answer")
            mouseClick(findChild(view(), "leaveConfirm"))
            compare(frame.session.state, Session.Idle)
            tryVerify(() => !frame.studioConnected(), 5000, "the studio sees the listener go")
            tryVerify(() => frame.studioCloseCode() === 1001, 5000, "closed as going away")
        }

        function test_stayKeepsTheSession_data() {
            return [{ tag: "Stay", key: false }, { tag: "Escape", key: true }]
        }
        function test_stayKeepsTheSession(row) {
            askToLeave()
            if (row.key)
                keyClick(Qt.Key_Escape)
            else
                mouseClick(findChild(view(), "leaveStay"))
            compare(leaveButton().asking, false)
            tryCompare(findChild(view(), "leaveAlert"), "visible", false)
            compare(frame.session.state, Session.Live)
            verify(frame.studioConnected())
            // The button asks again next time.
            askToLeave()
        }

        function test_barHoldsButtonLogoAndPill() {
            const bar = findChild(view(), "topBar")
            compare(bar.height, 44)
            compare(bar.width, findChild(view(), "mainStack").width)
            const button = findChild(bar, "leaveButton")
            compare(button.width, 38)
            compare(button.Accessible.name, "Leave session")
            compare(findChild(bar, "topBarLogo").scale, 0.78, "full size at this width")
            verify(findChild(bar, "caption").visible, "the status pill")
        }
    }
}
