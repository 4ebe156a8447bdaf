import QtQuick

// A section caption.
Text {
    property string t
    text: t
    font.pixelSize: Theme.scaledPointSize(10.5)
    font.weight: Font.DemiBold
    font.letterSpacing: 1.4
    color: Qt.rgba(1, 1, 1, 0.5)
}
