import QtQuick
import Corvintale.Design

// The action row alone on the app's background, for its screenshots.
Rectangle {
    id: scene
    required property QtObject session
    color: V2Palette.background
    V2ActRow {
        objectName: "row"
        anchors.centerIn: parent
        width: parent.width
        session: scene.session
    }
}
