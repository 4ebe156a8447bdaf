import QtQuick
import Qt5Compat.GraphicalEffects
import Corvintale.Design

// Turns the own camera's picture over when the camera is switched: edge-on with a
// blur, a jump to the other side, and back in (0.40 s). It only animates; the
// switch itself is the camera's.
Item {
    id: turn
    required property QtObject session
    // The content shows the own camera: only then does it turn.
    property bool on: false
    property real angle: 0
    property real blur: 0
    default property alias content: holder.data

    readonly property int kOutMs: 180
    readonly property int kInMs: 220
    readonly property real kBlur: 4

    Item {
        id: holder
        anchors.fill: parent
        transform: Rotation {
            origin.x: holder.width / 2
            origin.y: holder.height / 2
            axis { x: 0; y: 1; z: 0 }
            angle: turn.angle
        }
    }
    // Drawn only while turning, and only where shaders run.
    V2ShaderOnly {
        anchors.fill: holder
        sourceComponent: FastBlur {
            source: holder
            visible: turn.blur > 0
            radius: 4 * turn.blur
            transparentBorder: true
            transform: Rotation {
                origin.x: holder.width / 2
                origin.y: holder.height / 2
                axis { x: 0; y: 1; z: 0 }
                angle: turn.angle
            }
        }
    }

    Connections {
        target: turn.session
        function onCamFlipsChanged() {
            if (turn.on)
                flip.restart()
        }
    }
    SequentialAnimation {
        id: flip
        ParallelAnimation {
            NumberAnimation { target: turn; property: "angle"; to: 90; duration: turn.kOutMs; easing.type: Easing.InQuad }
            NumberAnimation { target: turn; property: "blur"; to: turn.kBlur; duration: turn.kOutMs; easing.type: Easing.InQuad }
        }
        PropertyAction { target: turn; property: "angle"; value: -90 }
        ParallelAnimation {
            NumberAnimation { target: turn; property: "angle"; to: 0; duration: turn.kInMs; easing.type: Easing.OutQuad }
            NumberAnimation { target: turn; property: "blur"; to: 0; duration: turn.kInMs; easing.type: Easing.OutQuad }
        }
    }
}
