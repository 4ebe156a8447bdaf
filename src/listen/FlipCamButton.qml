import QtQuick
import Corvintale.Design

// Switches between the front and back camera while the own camera is on: the
// picture turns (camFlips) and the camera flips.
Item {
    id: button
    objectName: "flipCamButton"
    required property QtObject session
    property real size: 40
    visible: session.camOn
    width: visible ? size : 0
    height: size

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: Qt.rgba(Theme.background.r, Theme.background.g, Theme.background.b, 0.75)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.3)
    }
    Image {
        anchors.centerIn: parent
        // A fixed size from the button, not the text scale.
        width: 0.4 * button.size * 28 / 22 // the symbol's own proportions
        height: 0.4 * button.size
        sourceSize: Qt.size(width * 3, height * 3)
        source: "icons/arrow.triangle.2.circlepath.camera.svg"
        smooth: true
    }
    V2Button {
        anchors.fill: parent
        focusRadius: 6
        Accessible.name: "Switch camera"
        onClicked: button.flip()
    }

    function flip() {
        session.camFlips += 1
        session.camera.flip()
    }
}
