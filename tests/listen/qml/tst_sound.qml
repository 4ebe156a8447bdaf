import QtQuick
import QtTest
import Corvintale.Listen

// The latency and quality choices: captions, lit items, the dimmed AAC item with
// its 16-bit fallback, the rate text, and what a pick does to the session.
Item {
    id: top
    width: 500
    height: 400

    SoundGroup {
        id: group
        width: 460
        spacing: 14
        session: driver.session
    }

    TestCase {
        name: "Sound"
        when: windowShown

        function init() { driver.fresh() }
        function latency() { return findChild(group, "latency") }
        function quality() { return findChild(group, "quality") }

        function test_latencyCaption_data() {
            return [
                { tag: "auto low", latency: 0, autoPick: "Low", text: "LATENCY \u00b7 AUTO IS ON LOW" },
                { tag: "auto high", latency: 0, autoPick: "High", text: "LATENCY \u00b7 AUTO IS ON HIGH" },
                { tag: "auto, no pick yet", latency: 0, autoPick: "", text: "LATENCY \u00b7 AUTO IS ON " },
                { tag: "medium", latency: 2, autoPick: "High", text: "LATENCY" },
            ]
        }
        function test_latencyCaption(row) {
            driver.session.latency = row.latency
            driver.session.autoPick = row.autoPick
            compare(findChild(group, "latencyCaption").text, row.text)
            compare(latency().selected, row.latency)
        }

        function test_latencyPick_data() {
            return [0, 1, 2, 3].map(i => ({ tag: latency().items[i], index: i }))
        }
        function test_latencyPick(row) {
            driver.session.latency = row.index === 0 ? 3 : 0
            mouseClick(findChild(latency(), "pill" + row.index))
            compare(driver.session.latency, row.index)
            compare(latency().selected, row.index)
        }

        function test_latencyItems() {
            compare(latency().items, ["Auto", "Low", "Medium", "High"])
            compare(latency().dimmed, [])
        }

        function test_qualityLit_data() {
            return [
                { tag: "32-bit", quality: "f32", aacOK: false, lit: 0, dimmed: [3] },
                { tag: "24-bit", quality: "s24", aacOK: true, lit: 1, dimmed: [] },
                { tag: "16-bit", quality: "s16", aacOK: false, lit: 2, dimmed: [3] },
                { tag: "aac offered", quality: "aac", aacOK: true, lit: 3, dimmed: [] },
                { tag: "aac not offered falls back to 16-bit", quality: "aac", aacOK: false, lit: 2, dimmed: [3] },
                { tag: "empty", quality: "", aacOK: true, lit: 0, dimmed: [] },
                { tag: "unknown", quality: "flac", aacOK: false, lit: 0, dimmed: [3] },
            ]
        }
        function test_qualityLit(row) {
            driver.session.aacOK = row.aacOK
            driver.session.quality = row.quality
            compare(quality().selected, row.lit)
            compare(quality().dimmed, row.dimmed)
        }

        function test_qualityPick_data() {
            return [
                { tag: "32-bit", index: 0, key: "f32" },
                { tag: "24-bit", index: 1, key: "s24" },
                { tag: "16-bit", index: 2, key: "s16" },
                { tag: "dimmed AAC still picks", index: 3, key: "aac" },
            ]
        }
        function test_qualityPick(row) {
            const s = driver.session
            s.quality = row.index === 1 ? "f32" : "s24"
            mouseClick(findChild(quality(), "pill" + row.index))
            compare(s.quality, row.key)
            compare(driver.storedString("qualityPick"), row.key, "the listener's own choice is kept")
        }

        function test_rate_data() {
            return [
                { tag: "48 kHz", rate: 48000, text: "48 kHz" },
                { tag: "44.1 kHz", rate: 44100, text: "44.1 kHz" },
                { tag: "88.2 kHz", rate: 88200, text: "88.2 kHz" },
                { tag: "96 kHz", rate: 96000, text: "96 kHz" },
                { tag: "zero", rate: 0, text: "0 kHz" },
                { tag: "odd", rate: 22050, text: "22.1 kHz" },
            ]
        }
        function test_rate(row) {
            driver.session.rate = row.rate
            compare(findChild(group, "rate").text, row.text)
        }
    }
}
