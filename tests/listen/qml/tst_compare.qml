import QtQuick
import QtTest
import Corvintale.Listen

// The A/B comparison: shown only while the studio compares, its names with their
// fallbacks, operable only when the studio lets the listener switch, and a pick
// goes to the session, which lights the side.
Item {
    id: top
    width: 500
    height: 300

    StatusGroup {
        id: group
        width: 460
        spacing: 14
        session: driver.session
    }

    TestCase {
        name: "Compare"
        when: windowShown

        function init() { driver.fresh() }
        function control() { return findChild(group, "compare") }

        function test_names_data() {
            return [
                { tag: "fallbacks", a: "", b: "", items: ["A \u00b7 DAW", "B \u00b7 Reference"] },
                { tag: "studio's names", a: "Mix 3", b: "Album master", items: ["A \u00b7 Mix 3", "B \u00b7 Album master"] },
                { tag: "only B named", a: "", b: "Ref", items: ["A \u00b7 DAW", "B \u00b7 Ref"] },
            ]
        }
        function test_names(row) {
            const s = driver.session
            s.abOn = true
            s.abAName = row.a
            s.abName = row.b
            compare(control().items, row.items)
        }

        function test_shownWhileComparing() {
            compare(control().visible, false)
            driver.session.abOn = true
            compare(control().visible, true)
        }

        function test_selectedFollowsB() {
            const s = driver.session
            s.abOn = true
            compare(control().selected, 0)
            s.abB = true
            compare(control().selected, 1)
        }

        function test_enabledRule_data() {
            return [{ tag: "listener may switch", client: true }, { tag: "studio switches", client: false }]
        }
        function test_enabledRule(row) {
            const s = driver.session
            s.abOn = true
            s.abClient = row.client
            compare(control().enabled, row.client)
            mouseClick(findChild(control(), "pill1"))
            compare(s.abB, row.client, "a pick goes through only while the listener may switch")
        }

        function test_pickCallsTapAB() {
            const s = driver.session
            s.abOn = true
            s.abClient = true
            mouseClick(findChild(control(), "pill1"))
            compare(s.abB, true)
            compare(control().selected, 1)
            mouseClick(findChild(control(), "pill0"))
            compare(s.abB, false)
            compare(control().selected, 0)
        }
    }
}
