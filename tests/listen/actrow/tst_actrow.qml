import QtQuick
import QtTest
import Corvintale.Design

// The action row: which controls show and how they are laid out, when Talk is
// enabled, what each control calls or assigns, and the lit states.
Item {
    id: top
    width: 600
    height: 200

    V2ActRow {
        id: row
        width: 600
        session: driver.session
    }

    TestCase {
        name: "ActRow"
        when: windowShown

        readonly property color white: Qt.rgba(1, 1, 1, 1)

        function init() { driver.fresh() }

        function child(name) { return findChild(row, name) }
        function centre(item) { return item.mapToItem(top, item.width / 2, item.height / 2) }
        function tap(name) {
            const item = child(name)
            const p = centre(item)
            mouseClick(top, p.x, p.y)
        }
        function close(a, b) { return Math.abs(a.r - b.r) < 0.01 && Math.abs(a.g - b.g) < 0.01 && Math.abs(a.b - b.b) < 0.01 }

        function test_controls_data() {
            return [
                { tag: "camera not allowed, off", camAllowed: false, camOn: false, cam: false, flip: false,
                  spacing: 14, word: "Tap to talk", padding: 26 },
                { tag: "camera allowed, off", camAllowed: true, camOn: false, cam: true, flip: false,
                  spacing: 14, word: "Tap to talk", padding: 26 },
                { tag: "camera on", camAllowed: true, camOn: true, cam: true, flip: true,
                  spacing: 8, word: "Talk", padding: 18 },
                { tag: "on while no longer allowed", camAllowed: false, camOn: true, cam: false, flip: true,
                  spacing: 8, word: "Talk", padding: 18 },
                { tag: "talking, camera off", camAllowed: true, camOn: false, talking: true, cam: true, flip: false,
                  spacing: 14, word: "Tap to stop", padding: 26 },
                { tag: "talking, camera on", camAllowed: true, camOn: true, talking: true, cam: true, flip: true,
                  spacing: 8, word: "Stop", padding: 18 },
            ]
        }
        function test_controls(data) {
            const s = driver.session
            s.camAllowed = data.camAllowed
            s.camOn = data.camOn
            s.talking = data.talking || false
            compare(child("camButton").visible, data.cam)
            compare(child("flipButton").visible, data.flip)
            compare(child("monoButton").visible, true)
            compare(child("talkButton").visible, true)
            compare(child("talkWord").text, data.word)
            compare(child("talkButton").leftPadding, data.padding)
            compare(child("talkButton").rightPadding, data.padding)
            waitForItemPolished(child("controls"))
            compare(child("talkButton").height, 58)
            compare(child("monoButton").width, 56)
            // The visible controls stand `spacing` apart, centred in the row.
            const shown = ["camButton", "flipButton", "talkButton", "monoButton"].map(child).filter(c => c.visible)
            for (let i = 1; i < shown.length; ++i) {
                const gap = shown[i].mapToItem(row, 0, 0).x - shown[i - 1].mapToItem(row, shown[i - 1].width, 0).x
                fuzzyCompare(gap, data.spacing, 0.5)
            }
            const left = shown[0].mapToItem(row, 0, 0).x
            const right = shown[shown.length - 1].mapToItem(row, shown[shown.length - 1].width, 0).x
            fuzzyCompare(left, row.width - right, 1)
        }

        // The capsule keeps its width when talking starts or stops.
        function test_talkWidthSteady_data() {
            return [ { tag: "camera off", camOn: false }, { tag: "camera on", camOn: true } ]
        }
        function test_talkWidthSteady(data) {
            const s = driver.session
            s.camOn = data.camOn
            s.talking = false
            waitForItemPolished(child("controls"))
            const w = child("talkButton").width
            s.talking = true
            waitForItemPolished(child("controls"))
            compare(child("talkButton").width, w)
        }

        function test_talkEnabled_data() {
            return [
                { tag: "allowed", talkOK: true, enabled: true },
                { tag: "not allowed", talkOK: false, enabled: false },
                { tag: "muted", talkOK: true, hostMuted: true, enabled: false },
                { tag: "not started", talkOK: true, started: false, enabled: false },
                { tag: "not allowed but talking", talkOK: false, talking: true, enabled: true },
                { tag: "muted but talking", talkOK: true, hostMuted: true, talking: true, enabled: true },
            ]
        }
        function test_talkEnabled(data) {
            const s = driver.session
            s.talkOK = data.talkOK
            s.hostMuted = data.hostMuted || false
            s.started = data.started !== undefined ? data.started : true
            s.talking = data.talking || false
            const talk = child("talkButton")
            compare(talk.enabled, data.enabled)
            compare(talk.opacity, data.enabled ? 1 : 0.4)
            compare(talk.Accessible.name, s.talking ? "Tap to stop" : "Tap to talk")
            tap("talkButton")
            // A talking listener's tap stops, an enabled capsule starts talking,
            // a disabled one does nothing.
            compare(s.talking, !data.talking && data.enabled)
            s.setTalk(false)
        }

        function test_monoTaps() {
            const s = driver.session
            const first = s.mono
            const mono = child("monoButton")
            compare(mono.Accessible.name, first ? "Mono is on" : "Mono is off")
            tap("monoButton")
            compare(s.mono, !first)
            compare(driver.storedString("mono"), String(!first))
            compare(mono.Accessible.name, !first ? "Mono is on" : "Mono is off")
            verify(close(findChild(mono, "faceText").color, V2Palette.ink))
            tap("monoButton")
            compare(s.mono, first)
            compare(driver.storedString("mono"), String(first))
            verify(close(findChild(mono, "faceText").color, white))
        }

        function test_cameraOnAndOff() {
            const s = driver.session
            const cam = child("camButton")
            compare(cam.Accessible.name, "Turn camera on")
            compare(findChild(cam, "faceSymbol").name, "video")
            tap("camButton")
            tryCompare(s, "camOn", true)
            verify(camProbe.running(s))
            compare(cam.Accessible.name, "Turn camera off")
            compare(findChild(cam, "faceSymbol").name, "video.fill")
            verify(close(findChild(cam, "faceSymbol").color, V2Palette.ink))
            tap("camButton")
            compare(s.camOn, false)
            verify(!camProbe.running(s))
            verify(close(findChild(cam, "faceSymbol").color, white))
        }

        function test_flip() {
            const s = driver.session
            tap("camButton")
            tryCompare(s, "camOn", true)
            compare(child("flipButton").Accessible.name, "Switch camera")
            verify(!camProbe.back(s))
            tap("flipButton")
            compare(s.camFlips, 1)
            verify(camProbe.back(s))
            tap("flipButton")
            compare(s.camFlips, 2)
            verify(!camProbe.back(s))
        }

        function test_talkLit() {
            const s = driver.session
            const capsule = findChild(row, "talkCapsule")
            verify(!close(capsule.color, V2Palette.accent))
            verify(close(child("talkWord").color, white))
            s.talking = true
            verify(close(capsule.color, V2Palette.accent))
            verify(close(child("talkWord").color, V2Palette.ink))
        }

        // A column narrower than the controls: the spacing tightens and they shrink
        // together, all inside the row, none below 0.7 of its size.
        function test_narrowFits_data() {
            const rows = []
            for (const camOn of [false, true])
                for (const width of [220, 240, 260, 280, 290, 300, 310])
                    rows.push({ tag: (camOn ? "camera on, " : "camera off, ") + width, camOn: camOn, width: width })
            return rows
        }
        function test_narrowFits(data) {
            const s = driver.session
            s.camAllowed = true
            s.camOn = data.camOn
            row.width = data.width
            try {
                waitForItemPolished(child("controls"))
                const shown = ["camButton", "flipButton", "talkButton", "monoButton"].map(child).filter(c => c.visible)
                for (const c of shown) {
                    const p = c.mapToItem(row, 0, 0)
                    verify(p.x >= 0 && p.x + c.width <= row.width, c.objectName + " at " + p.x)
                }
                verify(child("monoButton").width >= 0.7 * 56)
                verify(child("talkButton").height >= 0.7 * 58)
            } finally {
                row.width = 600
            }
        }
    }
}
