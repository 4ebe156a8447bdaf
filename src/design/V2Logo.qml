import QtQuick
import Corvintale.Design

// The mark, a hairline and the wordmark on one line, at their natural size.
Row {
    spacing: 11

    Image {
        anchors.verticalCenter: parent.verticalCenter
        source: "icons/PVMark.svg"
        height: 13
        width: 13 * 26 / 20 // the mark's own proportions
        sourceSize: Qt.size(width * 4, height * 4) // sharp at any screen scale
        fillMode: Image.PreserveAspectFit
        smooth: true
    }
    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: 1
        height: 16
        color: Qt.rgba(1, 1, 1, 0.3)
    }
    V2Text {
        anchors.verticalCenter: parent.verticalCenter
        text: "PALVORENIX"
        font.pixelSize: 18 // a fixed size: the wordmark does not follow the text scale
        font.weight: Font.DemiBold
        font.letterSpacing: 3.6
        color: "white"
        wrapMode: Text.NoWrap
    }
}
