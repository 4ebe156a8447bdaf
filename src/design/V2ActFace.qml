import QtQuick
import Corvintale.Design

// The action row's round face: 56 × 56, an accent fill when lit, else the dark
// control colour, a 2.5-point accent outline inside, a text (12 points scaled,
// semibold) or else a 20-point symbol, and two accent glows. A smaller `size`
// shrinks text and symbol with it.
Item {
    id: face
    property bool lit: false
    property string text: ""
    property string symbol: ""
    readonly property real kSize: 56
    property real size: kSize

    readonly property color content: lit ? V2Palette.ink : "white"
    // sRGB 11, 13, 17: the unlit face and capsule.
    readonly property color dark: Qt.rgba(11 / 255, 13 / 255, 17 / 255, 1)

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        id: disc
        anchors.fill: parent
        radius: width / 2
        color: face.lit ? V2Palette.accent : face.dark
        border.width: 2.5 // drawn inside the circle
        border.color: Qt.rgba(V2Palette.accent.r, V2Palette.accent.g, V2Palette.accent.b, 0.9)

        V2Text {
            Accessible.ignored: true // read as the name of the button it labels
            objectName: "faceText"
            anchors.centerIn: parent
            visible: face.text !== ""
            text: face.text
            font.pointSize: Theme.scaledFontPoints(12) * face.size / face.kSize
            font.weight: Font.DemiBold
            color: face.content
        }
        V2Symbol {
            objectName: "faceSymbol"
            anchors.centerIn: parent
            visible: face.text === ""
            // A 20-point symbol, not scaled with the text.
            width: Math.round(24 * face.size / face.kSize)
            height: width
            name: face.symbol
            color: face.content
            cut: disc.color
        }
    }
    V2ActGlows {
        target: disc
    }
}
