import QtQuick
import Corvintale.Design
import Corvintale.Join
import Corvintale.Listen
import Corvintale.App

// The window's content: the join screen while the session is idle, finding or
// failed, the listening screen while it is offline, connecting or live. A change of
// state is the only way between the two; each screen starts afresh when shown.
//
// The listening screen is built a little at a time between frames, so joining never
// stops the window for the whole of it: the join screen stays until it is ready.
Item {
    id: root
    required property QtObject session

    readonly property bool listening: session.state === Session.Offline
                                      || session.state === Session.Connecting
                                      || session.state === Session.Live
    readonly property bool listenReady: root.listening && listenLoader.status === Loader.Ready
    readonly property Item screen: root.listenReady ? listenLoader.item : joinLoader.item
    // The listening screen, once shown, starts on its main control (the join screen
    // places the keyboard itself as it starts).
    // A timer of the view's own, so a view gone meanwhile focuses nothing.
    onListenReadyChanged: if (listenReady) focusLater.restart()
    Timer {
        id: focusLater
        interval: 0
        onTriggered: if (root.listenReady) listenLoader.item.focusMain()
    }

    Loader {
        id: joinLoader
        anchors.fill: parent
        active: !root.listenReady
        sourceComponent: JoinView {
            objectName: "joinView"
            session: root.session
        }
    }
    HeldLoader {
        id: listenLoader
        anchors.fill: parent
        wanted: root.listening
        asynchronous: true
        visible: root.listenReady
        component: ListenView {
            objectName: "listenView"
            session: root.session
        }
    }
}
