import QtQuick
import Corvintale.Design

// A caption over a group of controls. On one line: in a narrow column it shrinks
// (to 0.7 of its size) before its end is cut off.
V2Label {
    width: parent ? Math.min(implicitWidth, parent.width) : implicitWidth
    fontSizeMode: Text.HorizontalFit
    minimumPointSize: font.pointSize * 0.7
    elide: Text.ElideRight
}
