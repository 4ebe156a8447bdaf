import QtQuick

// The reactions that arrive from the session, rising over the whole screen. One
// bubble per float, kept by the float's id, so a bubble rises on undisturbed while
// others come and go. It takes no input.
Item {
    id: floats
    objectName: "floats"
    required property QtObject session

    readonly property real kStartHeight: 0.8 // of the screen, where a bubble starts

    Repeater {
        model: floats.session.floats
        FloatUp {
            required property var model // the float's roles: id, e, name, x
            f: model
            h: floats.height
            // Its centre at the float's share of the width, 0.8 of the way down.
            x: f.x * floats.width - width / 2
            y: floats.kStartHeight * floats.height - height / 2
        }
    }
}
