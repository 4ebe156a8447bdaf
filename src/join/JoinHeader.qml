import QtQuick
import QtQuick.Controls.Basic
import Corvintale.Design
import Corvintale.Join

// The join screen's idle level display, `size` square, with the search's pill and a
// spinner over its centre while finding, else the logo mark.
Item {
    id: header
    required property QtObject session
    property real size: 0
    readonly property bool finding: session.state === Session.Finding

    // The mark's height as a share of the display: 0.13 x 0.85, a little smaller still
    // on the desktop.
    readonly property real markHeight: size * 0.13 * 0.85 * (Form.isMac ? 0.9 : 1)

    width: size
    height: size

    V2Circle {
        objectName: "circle"
        Accessible.role: Accessible.StaticText
        Accessible.name: spoken
        anchors.fill: parent
        session: header.session
        idle: true
        pill: header.finding ? "FINDING THE SESSION" : ""
    }
    BusyIndicator {
        objectName: "spinner"
        visible: header.finding
        running: visible
        anchors.centerIn: parent
        // The platform spinner's size, scaled 1.3.
        width: 20
        height: 20
        padding: 0
        scale: 1.3
        palette.dark: V2Palette.highlight
    }
    Image {
        objectName: "mark"
        visible: !header.finding
        anchors.centerIn: parent
        height: header.markHeight
        width: height * 26 / 20 // the mark's own proportions
        source: "qrc:/qt/qml/Corvintale/Design/icons/PVMark.svg"
        sourceSize: Qt.size(Math.max(1, Math.ceil(width * 3)), Math.max(1, Math.ceil(height * 3)))
        fillMode: Image.PreserveAspectFit
        smooth: true
    }
}
