import QtQuick
import Qt5Compat.GraphicalEffects

// A drop shadow of `source`, made only where the scene graph runs shaders. Qt Quick's
// software renderer draws no shader effects, and an effect made there would still
// load the OpenGL driver (the effects open a context to size their shaders) and its
// threads for nothing: there it makes nothing at all.
Loader {
    id: shadow
    property Item source
    property color color: "black"
    property real horizontalOffset: 0
    property real verticalOffset: 0
    property real radius: 0
    property int samples: 9

    active: ![GraphicsInfo.Unknown, GraphicsInfo.Software, GraphicsInfo.OpenVG, GraphicsInfo.Null].includes(GraphicsInfo.api)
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
