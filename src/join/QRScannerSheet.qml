import QtQuick
import Corvintale.Design
import Corvintale.Join

// The QR scanner, over the whole window: the camera's picture behind a square
// viewfinder, or, when the camera cannot be used, a note saying so; a close
// button and a caption in both cases. The first code read is handed on through
// `found`, then the sheet dismisses itself.
Rectangle {
    id: sheet
    color: "black"

    // The camera cannot be used; stays so for this presentation.
    property bool denied: false
    readonly property real kViewfinder: 250
    readonly property real kPadding: 20
    readonly property color backing: Qt.rgba(Theme.background.r, Theme.background.g, Theme.background.b, 0.7)

    signal found(string text)
    // The presentation ends: after a code, or from the close button.
    signal dismissed()

    // Escape closes it, as the close button does, wherever the focus is.
    Shortcut {
        sequence: StandardKey.Cancel
        onActivated: sheet.dismissed()
    }

    function foundAndDismiss(text) {
        found(text)
        dismissed()
    }

    // It opens on its close button; closed, the focus goes back to what opened it.
    FocusHandback {
        open: true
        first: close
    }

    // Taps do not reach the screen below.
    MouseArea { anchors.fill: parent }

    Loader {
        id: camera
        objectName: "qrCamera"
        anchors.fill: parent
        active: !sheet.denied
        sourceComponent: QRCameraView {
            onFound: text => sheet.foundAndDismiss(text)
            onDenied: sheet.denied = true
        }
    }
    Rectangle {
        objectName: "viewfinder"
        visible: !sheet.denied
        anchors.centerIn: parent
        width: sheet.kViewfinder
        height: sheet.kViewfinder
        radius: 12
        color: "transparent"
        border.color: Theme.accent
        border.width: 2
    }

    Column {
        objectName: "deniedPanel"
        visible: sheet.denied
        anchors.centerIn: parent
        width: parent.width - 60
        spacing: 12
        TintedIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            // A symbol of 34 pt (scaled): about as tall as that text's capitals.
            height: Theme.scaledFontPoints(34) * 96 / 72 * 0.8
            width: height * 1.2
            source: "icons/camera.fill.svg"
            color: Theme.secondary
        }
        V2Text {
            objectName: "deniedText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: "Camera access is off. Turn it on in Settings › Palvorenix to scan the studio's QR code."
            font.pointSize: Theme.scaledFontPoints(15)
            color: Theme.soft
        }
    }

    // The controls: the close button at the top right, the caption at the bottom.
    Item {
        anchors.fill: parent
        anchors.margins: sheet.kPadding
        V2Button {
            id: close
            objectName: "qrClose"
            anchors.top: parent.top
            anchors.right: parent.right
            width: 40
            height: 40
            focusRadius: 6
            Accessible.name: "Close the scanner"
            onClicked: sheet.dismissed()
            background: Rectangle { radius: 6; color: sheet.backing }
            contentItem: Item {
                Image {
                    anchors.centerIn: parent
                    height: Theme.scaledFontPoints(17) * 96 / 72 * 0.75
                    width: height
                    source: "icons/xmark.svg"
                    sourceSize: Qt.size(Math.ceil(width * 3), Math.ceil(height * 3))
                }
            }
        }
        Rectangle {
            objectName: "qrCaption"
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: caption.implicitWidth + 32
            height: caption.implicitHeight + 20
            radius: 9
            color: sheet.backing
            V2Text {
                id: caption
                anchors.centerIn: parent
                text: "Point at the QR code in the Palvorenix plugin"
                font.pointSize: Theme.scaledFontPoints(15)
                color: "white"
            }
        }
    }
}
