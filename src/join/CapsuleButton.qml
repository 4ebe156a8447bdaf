import QtQuick
import Corvintale.Design
import Corvintale.Join

// A full-width capsule button of the join form: a dark fill, an outline drawn
// inside the capsule, two glows around it, and its title (after an optional
// symbol). A disabled button shows at half strength.
V2Button {
    id: button
    property string title
    property url symbol: ""
    property real fontBase: 17
    property color fill
    property color textColor: "white"
    property color outline
    property color glowColor
    property real innerGlow: 0   // opacity of the tight glow (radius 3.6)
    property real outerGlow: 0   // opacity of the wide glow (radius 9)
    property real inset: 14

    readonly property real strength: enabled ? 1 : 0.5

    Accessible.name: title
    topPadding: inset
    bottomPadding: inset
    leftPadding: inset
    rightPadding: inset

    contentItem: Item {
        implicitWidth: titleRow.implicitWidth
        implicitHeight: titleRow.implicitHeight
        opacity: button.strength
        Row {
            id: titleRow
            anchors.centerIn: parent
            spacing: 8
            Image {
                visible: button.symbol != ""
                anchors.verticalCenter: parent.verticalCenter
                height: label.font.pointSize * 96 / 72 * 1.1
                width: height
                source: button.symbol
                sourceSize: Qt.size(Math.ceil(width * 3), Math.ceil(height * 3))
                opacity: button.textColor.a
            }
            V2Text {
                Accessible.ignored: true // read as the name of the button it labels
                id: label
                objectName: "title"
                text: button.title
                font.pointSize: Theme.scaledFontPoints(button.fontBase)
                font.weight: Font.DemiBold
                color: button.textColor
            }
        }
    }

    background: Item {
        opacity: button.strength
        Rectangle {
            id: capsule
            anchors.fill: parent
            radius: height / 2
            color: button.fill
            border.width: 2.5
            border.color: button.outline
        }
        V2Glow {
            z: -1
            anchors.fill: capsule
            source: capsule
            glowRadius: 9
            color: Qt.rgba(button.glowColor.r, button.glowColor.g, button.glowColor.b, button.outerGlow)
        }
        V2Glow {
            z: -1
            anchors.fill: capsule
            source: capsule
            glowRadius: 3.6
            color: Qt.rgba(button.glowColor.r, button.glowColor.g, button.glowColor.b, button.innerGlow)
        }
    }
}
