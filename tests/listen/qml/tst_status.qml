import QtQuick
import QtTest
import Corvintale.Design
import Corvintale.Listen

// The status line and the pill: which sentence and which marker each session
// state shows, the admission gate first.
Item {
    id: top
    width: 500
    height: 400

    StatusGroup {
        id: group
        width: 460
        spacing: 14
        session: driver.session
    }
    StatusPill {
        id: pill
        y: 300
        session: driver.session
        state: driver.session.state
    }

    TestCase {
        name: "StatusLine"
        when: windowShown

        function init() { driver.fresh() }

        // Every flag off unless a row names it; `started` is the session's own default (true).
        function apply(row) {
            const s = driver.session
            driver.setState(row.state, row.sentence || "")
            driver.setGate(row.gate || "", row.wrong || false)
            s.everLive = row.everLive || false
            s.micDenied = row.micDenied || false
            s.hostMuted = row.hostMuted || false
            s.talking = row.talking || false
            s.talkOK = row.talkOK || false
            s.started = row.started !== undefined ? row.started : true
            s.songPlaying = row.songPlaying || false
            s.hearing = row.hearing || false
            s.mono = row.mono || false
            driver.setGotAudio(row.gotAudio || false)
        }

        function test_sentence_data() {
            const S = Session
            return [
                { tag: "password", state: S.Connecting, gate: "password", text: "This session has a password." },
                { tag: "wrong password", state: S.Connecting, gate: "password", wrong: true, text: "That password didn't work." },
                { tag: "waiting", state: S.Connecting, gate: "waiting", text: "Waiting for the studio to let you in\u2026" },
                { tag: "turned away", state: S.Connecting, gate: "turnedAway", text: "The studio didn't let you in this time." },
                { tag: "full wins over an error", state: S.Error, sentence: "Boom.", gate: "full",
                  text: "This session is full (5 listeners). You'll join as soon as a place opens." },
                { tag: "gate wins over live flags", state: S.Live, gate: "waiting", micDenied: true,
                  text: "Waiting for the studio to let you in\u2026" },
                { tag: "error", state: S.Error, sentence: "The stream has ended.", text: "The stream has ended." },
                { tag: "finding", state: S.Finding, text: "Connecting to the studio\u2026" },
                { tag: "connecting", state: S.Connecting, text: "Connecting to the studio\u2026" },
                { tag: "reconnecting", state: S.Connecting, everLive: true, text: "" },
                { tag: "offline", state: S.Offline, text: "This session is not live right now." },
                { tag: "offline after live", state: S.Offline, everLive: true, text: "" },
                { tag: "mic denied first", state: S.Live, micDenied: true, hostMuted: true, talking: true, talkOK: true,
                  text: "Microphone access is off. Turn it on in Settings \u203a Palvorenix to talk." },
                { tag: "host muted", state: S.Live, hostMuted: true, talking: true, talkOK: true,
                  text: "The studio muted your mic. You can still hear everyone and use the chat." },
                { tag: "talking", state: S.Live, talking: true, talkOK: true, songPlaying: true,
                  text: "Your mic is live. The studio hears you." },
                { tag: "talking without talkOK", state: S.Live, talking: true, songPlaying: true, text: "Playing in stereo." },
                { tag: "waiting for play", state: S.Live, text: "Waiting for the studio to press play." },
                { tag: "hearing only", state: S.Live, hearing: true, text: "Playing in stereo." },
                { tag: "hearing in mono", state: S.Live, hearing: true, mono: true, text: "Playing in mono." },
                { tag: "playing", state: S.Live, songPlaying: true, text: "Playing in stereo." },
                { tag: "stopped after audio", state: S.Live, started: false, gotAudio: true,
                  text: "The studio stopped streaming. You'll hear it again as soon as they press Start." },
                { tag: "not started yet", state: S.Live, started: false,
                  text: "The studio hasn't started streaming yet. You'll hear it as soon as they do." },
                { tag: "idle", state: S.Idle, songPlaying: true, text: "Playing in stereo." },
            ]
        }
        function test_sentence(row) {
            apply(row)
            compare(findChild(group, "statusLine").text, row.text)
        }

        function test_pill_data() {
            const S = Session
            return [
                { tag: "live", state: S.Live, started: true, caption: "LIVE", lit: true },
                { tag: "standby", state: S.Live, started: false, caption: "STANDBY", lit: false },
                { tag: "offline", state: S.Offline, caption: "OFFLINE", lit: false },
                { tag: "connecting", state: S.Connecting, caption: "\u2026", lit: false },
                { tag: "error", state: S.Error, sentence: "x", caption: "\u2026", lit: false },
                { tag: "idle", state: S.Idle, caption: "\u2026", lit: false },
            ]
        }
        function test_pill(row) {
            apply(row)
            compare(findChild(pill, "caption").text, row.caption)
            compare(pill.lit, row.lit)
            const dot = findChild(pill, "dot").color
            if (row.lit) {
                compare(Qt.colorEqual(dot, Qt.rgba(1, 77 / 255, 94 / 255, 1)), true, "the alert red")
            } else {
                compare(dot.a.toFixed(2), "0.40")
                compare(dot.r, 1)
            }
            compare(findChild(pill, "caption").color.a.toFixed(2), row.lit ? "0.92" : "0.60")
        }

        function test_camNote() {
            const note = findChild(group, "camNote")
            compare(note.visible, false)
            driver.session.camNote = "Camera is busy."
            compare(note.visible, true)
            compare(note.text, "Camera is busy.")
        }
    }
}
