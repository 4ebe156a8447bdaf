import QtQuick
import Corvintale.Design

// The listening screen while a session is offline, connecting or live. For now it
// shows the backdrop with the logo; the session's controls come with their screen.
Item {
    id: view
    required property QtObject session

    Backdrop {}
    Logo {
        anchors.centerIn: parent
    }
}
