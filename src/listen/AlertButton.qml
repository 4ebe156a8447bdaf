import QtQuick
import Corvintale.Design

// One action of a ListenAlert; the actions share the alert's row evenly.
V2Button {
    id: button
    plain: true
    width: parent ? parent.width / parent.children.length : 0
    height: 40
    Accessible.name: text
    contentItem: V2Text {
        Accessible.ignored: true // read as the name of the button it labels
        text: button.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pointSize: Theme.scaledFontPoints(17)
        font.weight: Font.DemiBold
        color: Theme.accent
    }
}
