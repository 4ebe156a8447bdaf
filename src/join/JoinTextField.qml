import QtQuick
import QtQuick.Controls.Basic
import Corvintale.Design
import Corvintale.Join

// The style both join fields share: a dark capsule with a thin white outline, the
// text in 17-point type. A click anywhere in the rounded area gives the field focus.
TextField {
    id: field

    // The field's single-line content is at least this tall.
    readonly property real minimumTextHeight: 24

    font.pointSize: Theme.scaledFontPoints(17)
    color: Theme.text
    placeholderTextColor: Theme.secondary
    horizontalAlignment: TextInput.AlignLeft
    verticalAlignment: TextInput.AlignVCenter
    selectByMouse: true
    selectionColor: Qt.rgba(V2Palette.accent.r, V2Palette.accent.g, V2Palette.accent.b, 0.5)
    selectedTextColor: "white"
    topPadding: 14
    bottomPadding: 14
    leftPadding: 20
    rightPadding: 20
    implicitWidth: 280
    implicitHeight: Math.max(minimumTextHeight, contentHeight) + topPadding + bottomPadding
    containmentMask: Rectangle { width: field.width; height: field.height; radius: 14 }

    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: Qt.rgba(8 / 255, 9 / 255, 11 / 255, 1)
        }
        // The field's border, over the fill, taking no clicks.
        Rectangle {
            objectName: "fieldBorder"
            anchors.fill: parent
            radius: height / 2
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.4)
        }
    }
}
