import QtQuick

// The password gate of one layout: it runs the screen's gate check once when the
// layout is built and again on every change of the gate, so a layout built anew
// (a rotation, a switch of arrangement) closes the alert and asks again.
Item {
    required property Item view
    visible: false

    Component.onCompleted: view.gateChanged()
    Connections {
        target: view.session
        function onGateChanged() { view.gateChanged() }
    }
}
