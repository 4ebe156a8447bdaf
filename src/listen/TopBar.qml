import QtQuick
import Corvintale.Design
import "ListenSizes.js" as Sizes

// The head of the main column: the logo in the middle, shrinking on narrow bars,
// with the leave button at the left and the status pill at the right over it.
Item {
    id: bar
    objectName: "topBar"
    required property QtObject session

    readonly property real logoScale: Sizes.topBarLogoScale(width)
    readonly property real kHeight: 44
    readonly property real kLeaveSize: 38

    implicitHeight: kHeight

    Logo {
        objectName: "topBarLogo"
        anchors.centerIn: parent
        scale: bar.logoScale
        enabled: false // the logo takes no touches
    }

    LeaveButton {
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        session: bar.session
        size: bar.kLeaveSize
    }
    StatusPill {
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        session: bar.session
        state: bar.session.state
    }
}
