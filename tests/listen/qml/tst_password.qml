import QtQuick
import QtTest
import Corvintale.Design
import Corvintale.Listen

// The password alert: presented a moment after the studio asks, only if it still
// asks then, again after each wrong password, with its two actions.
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

    TestCase {
        name: "Password"
        when: windowShown

        function init() {
            driver.fresh()
            holder.active = true
        }
        function cleanup() { holder.active = false }
        function view() { return holder.item }
        // Waits until every delayed check has run.
        function settle() { tryCompare(view(), "pendingRechecks", 0) }
        function alertShown() { return findChild(view(), "passwordField").visible }

        function test_shownAfterTheDelay_data() {
            return [
                { tag: "asked", wrong: false, message: "Ask the studio for the password." },
                { tag: "wrong", wrong: true, message: "That password didn't work. Try again." },
            ]
        }
        function test_shownAfterTheDelay(row) {
            driver.setGate("password", row.wrong)
            compare(view().askPw, false, "not at once")
            compare(view().pendingRechecks, 1)
            compare(view().kPasswordRecheckMs, 450)
            settle()
            compare(view().askPw, true)
            tryVerify(alertShown)
            compare(findChild(view(), "passwordMessage").text, row.message)
        }

        function test_notShownWhenAnswered_data() {
            return [
                { tag: "hello first", next: "" },
                { tag: "waiting room first", next: "waiting" },
                { tag: "full first", next: "full" },
            ]
        }
        function test_notShownWhenAnswered(row) {
            driver.setGate("password", false)
            driver.setGate(row.next)
            settle()
            compare(view().askPw, false)
        }

        function test_otherGatesScheduleNothing_data() {
            return [{ tag: "waiting", gate: "waiting" }, { tag: "turned away", gate: "turnedAway" }, { tag: "full", gate: "full" }]
        }
        function test_otherGatesScheduleNothing(row) {
            driver.setGate(row.gate)
            compare(view().pendingRechecks, 0)
            compare(view().askPw, false)
        }

        function test_wrongPasswordAsksAgain() {
            driver.setGate("password", false)
            settle()
            compare(view().askPw, true)
            driver.setGate("password", true)
            compare(view().askPw, false, "the alert closes")
            settle()
            compare(view().askPw, true, "and comes back")
            compare(findChild(view(), "passwordMessage").text, "That password didn't work. Try again.")
        }

        function test_newLayoutAsksAgain() {
            driver.setGate("password", false)
            settle()
            compare(view().askPw, true)
            view().height = 400 // landscape: the layout is built anew
            compare(view().askPw, false)
            settle()
            compare(view().askPw, true)
        }

        function test_joinSubmitsAsTyped() {
            driver.setGate("password", false)
            settle()
            tryVerify(alertShown)
            const field = findChild(view(), "passwordField")
            mouseClick(field)
            const typed = " Pa55 word"
            for (const c of typed)
                keyClick(c)
            compare(view().pw, typed)
            mouseClick(findChild(view(), "passwordJoin"))
            compare(view().askPw, false)
            compare(view().pw, "")
            compare(driver.session.gate.kind, undefined, "the submit clears the gate")
            verify(driver.keepsCredentialOf(typed), "the credential of the text exactly as typed")
        }

        function test_closedAlertKeepsTheText() {
            driver.setGate("password", false)
            settle()
            view().pw = "half"
            driver.setGate("password", true)
            compare(view().askPw, false)
            compare(view().pw, "half")
        }

        function test_leaveLeaves() {
            driver.setState(Session.Connecting)
            driver.setGate("password", false)
            settle()
            tryVerify(alertShown)
            mouseClick(findChild(view(), "passwordLeave"))
            compare(view().askPw, false)
            compare(driver.session.state, Session.Idle)
        }
    }
}
