import QtQuick
import QtTest
import Corvintale.Design

// The text-size rule, the chip and lit looks, and the button style of each form.
Item {
    id: top
    width: 300
    height: 200

    V2Label { id: caption; t: "LATENCY" }
    V2Small {
        id: chip
        y: 40
        radius: 10
        Text { text: "Mono"; color: chip.foreground; padding: 8 }
    }
    MacPlainButtons {
        id: plainRoot
        anchors.fill: parent
        V2Button { id: inherited; y: 100; width: 40; height: 20 }
    }
    V2Button { id: forcedPlain; plain: true }

    TestCase {
        name: "Kit"
        when: windowShown

        // The caps of the largest text sizes: 1.6 times the base.
        function test_textSizes_data() {
            return [
                {tag: "10.5", base: 10.5, cap: 16.8}, {tag: "12", base: 12, cap: 19.2},
                {tag: "14", base: 14, cap: 22.4}, {tag: "15", base: 15, cap: 24},
                {tag: "16", base: 16, cap: 25.6}, {tag: "17", base: 17, cap: 27.2},
                {tag: "34", base: 34, cap: 54.4}
            ]
        }
        function test_textSizes(data) {
            const size = Theme.scaledPointSize(data.base)
            if (testTextScale >= 1.6)
                fuzzyCompare(size, data.cap, 1e-9)
            else
                fuzzyCompare(size, data.base * testTextScale, 1e-9)
            verify(size <= data.cap + 1e-9)
        }

        function test_captionFollowsTheRule() {
            // 72 font points to 96 of the app's points
            fuzzyCompare(caption.font.pointSize * 96 / 72, Theme.scaledPointSize(10.5), 1e-6)
            verify(caption.font.pointSize * 96 / 72 <= 16.8 + 1e-6)
        }

        function test_chipTurningLit() {
            chip.lit = false
            compare(chip.foreground, Qt.rgba(1, 1, 1, 0.92))
            chip.lit = true
            compare(chip.foreground, V2Palette.highlight)
            chip.lit = false
        }

        function test_litOutline_data() {
            return [{tag: "0.4", strong: 0.4, alpha: 0.55}, {tag: "0.5", strong: 0.5, alpha: 0.75},
                    {tag: "0.9", strong: 0.9, alpha: 0.75}]
        }
        function test_litOutline(data) {
            const lit = createTemporaryObject(litComponent, top, {on: true, strong: data.strong})
            compare(lit.children[1].border.color.a.toFixed(2), data.alpha.toFixed(2))
            lit.on = false
            compare(lit.visible, false)
        }

        function test_formAndButtonStyle() {
            compare(Form.isMac, !testPhone)
            compare(inherited.plainStyle, !testPhone)
            compare(forcedPlain.plainStyle, true)
        }

        function test_palette() {
            compare(V2Palette.accent, Qt.rgba(47 / 255, 168 / 255, 1, 1))
            compare(Theme.accent, V2Palette.accent)
            compare(Theme.background, V2Palette.background)
            compare(Theme.soft.a.toFixed(2), "0.62")
        }
    }
    Component { id: litComponent; V2Lit { width: 100; height: 30; radius: 8 } }
}
