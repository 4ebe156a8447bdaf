import QtQuick
import Corvintale.Design

// A section caption.
V2Text {
    property string t
    text: t
    font.pointSize: Theme.scaledFontPoints(10.5)
    font.weight: Font.DemiBold
    font.letterSpacing: 1.4
    color: Qt.rgba(1, 1, 1, 0.5)
}
