import QtQuick
import Corvintale.Design

// Every piece of the kit and both kinds of level display, for a screenshot.
Item {
    id: root
    width: 900
    height: 560

    Backdrop {}

    Column {
        x: 24
        y: 24
        spacing: 18
        Logo {}
        V2Label { t: "LATENCY" }
        V2Pills {
            id: pills
            width: 380
            items: ["Auto", "Low", "Medium", "High"]
            selected: 1
            dimmed: [3]
            pick: function (i) { pills.selected = i }
        }
        V2Pills {
            width: 200
            items: ["A quality name far too long", "B"]
            selected: 0
        }
        Row {
            spacing: 12
            V2Small {
                id: chipOff
                radius: 10
                Text { text: "Mono"; color: chipOff.foreground; padding: 9; font.pointSize: Theme.scaledFontPoints(14) }
            }
            V2Small {
                id: chipOn
                objectName: "litChip"
                lit: true
                radius: 10
                Text { text: "Talk"; color: chipOn.foreground; padding: 9; font.pointSize: Theme.scaledFontPoints(14) }
            }
            Item {
                width: 110
                height: 38
                V2Lit { anchors.fill: parent; on: true; radius: 12; strong: 0.9 }
                Text { anchors.centerIn: parent; text: "Lit 0.9"; color: V2Palette.highlight }
            }
        }
        V2GlowRing { objectName: "glowRing"; width: 120; height: 36 }
        V2Circle {
            width: 220
            height: 220
            session: testSession
            idle: true
            pill: "FINDING THE SESSION"
        }
    }

    V2Circle {
        objectName: "liveCircle"
        x: 440
        y: 40
        width: 440
        height: 440
        session: testSession
    }
}
