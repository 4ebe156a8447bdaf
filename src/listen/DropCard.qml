import QtQuick
import QtQuick.Shapes
import Corvintale.Design

// What a drag of files over the screen shows: the card that says a drop sends them.
Item {
    id: card
    readonly property real kRadius: 24

    Rectangle {
        anchors.fill: parent
        radius: card.kRadius
        color: Qt.rgba(Theme.background.r, Theme.background.g, Theme.background.b, 0.75)
    }
    // A dashed line just inside the card's edge.
    Shape {
        anchors.fill: parent
        ShapePath {
            id: dash
            readonly property real i: 1.5 // half the line, so it stays inside
            readonly property real r: card.kRadius - i
            readonly property real w: card.width - 2 * i
            readonly property real h: card.height - 2 * i
            strokeColor: Theme.accent
            strokeWidth: 3
            fillColor: "transparent"
            strokeStyle: ShapePath.DashLine
            dashPattern: [10 / 3, 8 / 3] // in line widths
            capStyle: ShapePath.FlatCap
            PathSvg {
                path: {
                    const p = dash, i = p.i, r = p.r, w = p.w, h = p.h
                    return `M ${i + r} ${i} H ${i + w - r} A ${r} ${r} 0 0 1 ${i + w} ${i + r} `
                         + `V ${i + h - r} A ${r} ${r} 0 0 1 ${i + w - r} ${i + h} `
                         + `H ${i + r} A ${r} ${r} 0 0 1 ${i} ${i + h - r} `
                         + `V ${i + r} A ${r} ${r} 0 0 1 ${i + r} ${i} Z`
                }
            }
        }
    }
    Column {
        anchors.centerIn: parent
        spacing: 10
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            source: "icons/arrow.down.doc.fill.svg"
            height: 44 // a fixed size: the card's symbol does not follow the text scale
            width: 44 * 36 / 44
            sourceSize: Qt.size(width * 3, height * 3)
            smooth: true
        }
        V2Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Drop to send to the studio"
            font.pointSize: Theme.scaledFontPoints(20)
            font.weight: Font.DemiBold
            color: Theme.text
        }
    }
}
