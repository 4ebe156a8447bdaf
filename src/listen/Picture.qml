import QtQuick
import Corvintale.Design
import Corvintale.Listen

// A picture slot on its backing: the picture fitted when there is one, otherwise
// a spinner over the label.
Rectangle {
    id: slot
    property var image
    property string label
    color: PictureColors.backing

    PictureImage {
        anchors.fill: parent
        image: slot.image
        visible: PictureInfo.present(slot.image)
    }
    Column {
        visible: !PictureInfo.present(slot.image)
        anchors.centerIn: parent
        width: parent.width - 16
        spacing: 6
        Spinner {
            anchors.horizontalCenter: parent.horizontalCenter
            color: Theme.secondary
        }
        V2Text {
            objectName: "waitingLabel"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: slot.label
            font.pointSize: Theme.scaledFontPoints(12)
            color: Theme.secondary
        }
    }
}
