import QtQuick
import Corvintale.Design
import Corvintale.Join
import Corvintale.Listen
import Corvintale.App

// The window's content: the join screen while the session is idle, finding or
// failed, the listening screen while it is offline, connecting or live. A change of
// state is the only way between the two; each screen starts afresh when shown.
Item {
    id: root
    required property QtObject session

    readonly property bool listening: session.state === Session.Offline
                                      || session.state === Session.Connecting
                                      || session.state === Session.Live
    readonly property Item screen: loader.item

    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: root.listening ? listenScreen : joinScreen
    }
    Component {
        id: joinScreen
        JoinView {
            objectName: "joinView"
            session: root.session
        }
    }
    Component {
        id: listenScreen
        ListenView {
            objectName: "listenView"
            session: root.session
        }
    }
}
