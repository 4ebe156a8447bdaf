import QtQuick
import Corvintale.Design
import Corvintale.Listen

// One main picture: fitted into the space offered, rounded, with a thin border,
// centred across the whole width; it tells the width it is drawn at.
Item {
    id: big
    objectName: "bigPicture"
    property var image
    readonly property real kRadius: 16
    readonly property real drawnWidth: picture.paintedWidth
    signal tapped()

    PictureImage {
        id: picture
        anchors.fill: parent
        image: big.image
        radius: big.kRadius
    }
    Rectangle {
        anchors.centerIn: parent
        width: picture.paintedWidth
        height: picture.paintedHeight
        radius: big.kRadius
        color: "transparent"
        border.width: 1
        border.color: Theme.line
        V2Button {
            anchors.fill: parent
            focusRadius: big.kRadius
            Accessible.name: "Show full screen"
            onClicked: big.tapped()
        }
    }
}
