import QtQuick
import QtQuick.Shapes

// The action row's symbols, drawn as shapes in a 24-unit box so they take any
// colour: "video", "video.fill", "arrow.triangle.2.circlepath.camera" and
// "mic.fill". `cut` is the colour of the lines cut into a filled symbol (the
// face behind it).
Item {
    id: symbol
    property string name: ""
    property color color: "white"
    property color cut: "black"

    implicitWidth: 24
    implicitHeight: 24

    component Drawing: Shape {
        width: 24
        height: 24
        scale: symbol.width / 24
        transformOrigin: Item.TopLeft
    }

    // The camera body and its lens, outlined or filled.
    Drawing {
        visible: symbol.name === "video" || symbol.name === "video.fill"
        ShapePath {
            readonly property bool filled: symbol.name === "video.fill"
            strokeColor: filled ? "transparent" : symbol.color
            strokeWidth: filled ? 0 : 1.7
            fillColor: filled ? symbol.color : "transparent"
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: "M4.5 6.5 H13 A2.5 2.5 0 0 1 15.5 9 V15 A2.5 2.5 0 0 1 13 17.5 H4.5 A2.5 2.5 0 0 1 2 15 V9 A2.5 2.5 0 0 1 4.5 6.5 Z M17.5 10.6 L22 7.8 V16.2 L17.5 13.4 Z" }
        }
    }

    // A camera with two turning arrows cut into it.
    Drawing {
        visible: symbol.name === "arrow.triangle.2.circlepath.camera"
        ShapePath {
            strokeColor: "transparent"
            fillColor: symbol.color
            PathSvg { path: "M3.5 7.5 H7 L8.6 5 H15.4 L17 7.5 H20.5 A2 2 0 0 1 22.5 9.5 V18 A2 2 0 0 1 20.5 20 H3.5 A2 2 0 0 1 1.5 18 V9.5 A2 2 0 0 1 3.5 7.5 Z" }
        }
        ShapePath {
            strokeColor: symbol.cut
            strokeWidth: 1.5
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: "M8.2 12.6 A4 4 0 0 1 15.3 11.6 M15.9 9.6 L15.5 12 L13.2 11.3 M15.8 15.4 A4 4 0 0 1 8.7 16.4 M8.1 18.4 L8.5 16 L10.8 16.7" }
        }
    }

    // The microphone: capsule, holder, stem and foot.
    Drawing {
        visible: symbol.name === "mic.fill"
        ShapePath {
            strokeColor: "transparent"
            fillColor: symbol.color
            PathSvg { path: "M12 1 A4 4 0 0 1 16 5 V11 A4 4 0 0 1 8 11 V5 A4 4 0 0 1 12 1 Z M11.1 17.2 H12.9 V20.8 H11.1 Z M8 20.8 H16 V22.6 H8 Z" }
        }
        ShapePath {
            strokeColor: symbol.color
            strokeWidth: 1.8
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathSvg { path: "M5.5 11 A6.5 6.5 0 0 0 18.5 11" }
        }
    }
}
