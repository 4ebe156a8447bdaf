import QtQuick
import Qt5Compat.GraphicalEffects

// A drop shadow of `source`, made only where shaders run (V2ShaderOnly).
V2ShaderOnly {
    id: shadow
    property Item source
    property color color: "black"
    property real horizontalOffset: 0
    property real verticalOffset: 0
    property real radius: 0
    property int samples: 9

    sourceComponent: DropShadow {
        source: shadow.source
        color: shadow.color
        horizontalOffset: shadow.horizontalOffset
        verticalOffset: shadow.verticalOffset
        radius: shadow.radius
        samples: shadow.samples
        transparentBorder: true
    }
}
