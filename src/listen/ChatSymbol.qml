import QtQuick
import QtQuick.Shapes

// One of the chat's symbols, drawn from an SVG path in a 24 × 24 box, filled or
// stroked in `color`, `size` points square. `weight` is the stroke width in the box.
Shape {
    id: symbol
    property string path
    property color color: "white"
    property bool stroked: false
    property real weight: 2
    property real size: 17
    width: size
    height: size
    layer.enabled: true
    layer.samples: 4
    layer.smooth: true

    ShapePath {
        scale: Qt.size(symbol.width / 24, symbol.height / 24)
        fillColor: symbol.stroked ? "transparent" : symbol.color
        strokeColor: symbol.stroked ? symbol.color : "transparent"
        strokeWidth: symbol.stroked ? symbol.weight : -1
        capStyle: ShapePath.RoundCap
        joinStyle: ShapePath.RoundJoin
        PathSvg { path: symbol.path }
    }
}
