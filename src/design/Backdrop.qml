import QtQuick
import Corvintale.Design

// The window's background, filling everything the window covers.
Rectangle {
    anchors.fill: parent
    color: V2Palette.background
}
