import QtQuick

// A circular activity spinner: eight spokes, brightest at the head, turning one
// spoke at a time.
Item {
    id: spinner
    property color color: "white"
    property bool running: true

    readonly property int kSpokes: 8
    readonly property int kTurnMs: 800 // one full turn

    implicitWidth: 20
    implicitHeight: 20

    Item {
        id: wheel
        anchors.fill: parent
        rotation: 360 * spinner.step / spinner.kSpokes
        Repeater {
            model: spinner.kSpokes
            Rectangle {
                required property int index
                x: (spinner.width - width) / 2
                y: 0
                width: spinner.width * 0.12
                height: spinner.height * 0.3
                radius: width / 2
                color: spinner.color
                opacity: 1 - 0.85 * index / spinner.kSpokes
                transformOrigin: Item.Center
                transform: Rotation {
                    origin.x: width / 2
                    origin.y: spinner.height / 2
                    angle: -360 * index / spinner.kSpokes
                }
            }
        }
    }

    // Whole spoke steps, as the platform's spinner moves.
    property int step: 0
    Timer {
        interval: spinner.kTurnMs / spinner.kSpokes
        repeat: true
        running: spinner.running && spinner.visible
        onTriggered: spinner.step = (spinner.step + 1) % spinner.kSpokes
    }
}
