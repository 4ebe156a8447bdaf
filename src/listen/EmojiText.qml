import QtQuick
import Corvintale.Design

// An emoji at a fixed size (emojis do not follow the text scale), in colour: the
// colour emoji face first, since the default face draws a few of them (❤️) as
// plain black glyphs.
V2Text {
    property real size: 30
    font.family: "Noto Color Emoji"
    font.pixelSize: size
}
