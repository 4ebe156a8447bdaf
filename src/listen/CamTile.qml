import QtQuick
import Corvintale.Design
import Corvintale.Listen
import "PictureRules.js" as Rules

// One small camera tile: the picture filling it (or the slate), the name on a
// capsule at the bottom left, the "Video paused" cover once another listener's
// picture is stale, and the border (accent for the own one).
Item {
    id: tile
    objectName: "camTile"
    required property QtObject session
    // From the picture column (0: the tile picks its own size).
    property real tileH: 0
    property var image
    property string name
    property bool mine: false
    // When the shown picture arrived; only other listeners' tiles have one.
    property var at
    // The tap is the row's to give; a tile without one does nothing.
    property bool tappable: true
    signal tapped()

    readonly property var size: Rules.tileSize(tileH, Form.isMac)
    readonly property bool hasPicture: PictureInfo.present(image)
    readonly property real kRadius: 10
    width: size.width
    height: size.height

    Rectangle {
        anchors.fill: parent
        radius: tile.kRadius
        color: PictureColors.slate
    }
    FlipTurn {
        anchors.fill: parent
        session: tile.session
        on: tile.mine
        visible: tile.hasPicture
        PictureImage {
            objectName: "tilePicture"
            anchors.fill: parent
            image: tile.image
            fill: true
            radius: tile.kRadius
        }
    }
    Rectangle {
        x: 6
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 6
        width: nameText.implicitWidth + 12
        height: nameText.implicitHeight + 4
        radius: height / 2
        color: Qt.rgba(Theme.background.r, Theme.background.g, Theme.background.b, 0.6)
        V2Text {
            id: nameText
            anchors.centerIn: parent
            text: tile.name
            font.pointSize: Theme.scaledFontPoints(11)
            font.weight: Font.DemiBold
            color: Theme.white
        }
    }
    HeldLoader {
        anchors.fill: parent
        wanted: tile.at !== undefined
        component: StaleCover {
            objectName: "staleCover"
            name: tile.name
            at: tile.at
            radius: tile.kRadius
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: tile.kRadius
        color: "transparent"
        border.width: tile.mine ? 1.5 : 1
        border.color: tile.mine ? Theme.accent : PictureColors.tileBorder
    }
    V2Button {
        anchors.fill: parent
        enabled: tile.tappable
        focusRadius: tile.kRadius
        Accessible.name: "Show " + tile.name + " full screen"
        onClicked: tile.tapped()
    }
}
