import QtQuick
import Corvintale.Design

// A chip around its content. The content takes its colour from `foreground`.
Item {
    id: root
    property bool lit: false
    property real radius: 8
    readonly property color foreground: lit ? V2Palette.highlight : Qt.rgba(1, 1, 1, 0.92)
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    containmentMask: hitShape

    Rectangle {
        id: hitShape
        anchors.fill: parent
        radius: root.radius
        color: Qt.rgba(V2Palette.panel.r, V2Palette.panel.g, V2Palette.panel.b, 0.85)
    }
    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: Qt.rgba(1, 1, 1, 0.08)
    }
    V2Lit {
        anchors.fill: parent
        on: root.lit
        radius: root.radius
        strong: 0.5
    }
    Item {
        id: holder
        anchors.fill: parent
    }
    Rectangle {
        anchors.fill: parent
        visible: !root.lit
        radius: root.radius
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.3)
    }
}
