import QtQuick

// The waiting spinner: twelve bars, the brightest turning round once a second.
Item {
    id: spinner
    property color color: "white"
    implicitWidth: 20
    implicitHeight: 20

    readonly property int kBars: 12
    Repeater {
        model: spinner.kBars
        Rectangle {
            required property int index
            x: (spinner.width - width) / 2
            width: spinner.width * 0.09
            height: spinner.height * 0.28
            radius: width / 2
            color: spinner.color
            opacity: 0.25 + 0.75 * index / spinner.kBars
            transform: Rotation {
                origin.x: width / 2
                origin.y: spinner.height / 2
                angle: index * 360 / spinner.kBars
            }
        }
    }
    RotationAnimator on rotation {
        from: 0
        to: 360
        duration: 1000
        loops: Animation.Infinite
        running: spinner.visible
    }
}
