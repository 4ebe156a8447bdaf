import QtQuick
import Corvintale.Design
import "ListenSizes.js" as Sizes

// Desktop windows and large tablets: the main column, beside it the picture column
// when pictures are shared or expected, and on a Mac the chat panel while open.
Item {
    objectName: "wideLayout"
    id: layout
    required property Item view
    readonly property QtObject session: view.session

    readonly property bool isMac: Form.isMac
    readonly property bool chatPanel: isMac && session.chatOpen
    readonly property bool pictureColumn: view.picturesActive || view.picturesReserved
    // What the main column's controls need (0 until it is built).
    readonly property real mainNeed: arrangement.item ? arrangement.item.need : 0
    readonly property real panelWidth: Sizes.fittedPanelWidth(width, mainNeed, pictureColumn)
    readonly property real allowance: Sizes.panelAllowance(panelWidth, isMac, session.chatOpen)
    readonly property real kSpacing: 24
    readonly property real kMaxMainWidth: 820
    // The chat panel's own room: its width, 20 at the trailing edge, and the row's spacing.
    readonly property real panelRoom: chatPanel ? kSpacing + panelWidth + 20 : 0

    Backdrop {}

    HeldLoader {
        id: arrangement
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: layout.width - layout.panelRoom
        component: layout.pictureColumn ? withPictures : mainOnly
    }

    Component {
        id: mainOnly
        Item {
            readonly property real need: main.neededWidth
            MainColumn {
                id: main
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, layout.kMaxMainWidth)
                height: parent.height
                session: layout.session
                inline: true
                bottomRow: true
                readonly property real full: Sizes.columnBound(available, true)
                circleBound: layout.isMac
                    ? Sizes.circleGivingWay(Math.min(full, Sizes.macCap(layout.width, layout.height, layout.allowance)),
                                            circleRoom)
                    : full
                PasswordGate { view: layout.view }
            }
        }
    }

    Component {
        id: withPictures
        Row {
            spacing: layout.kSpacing
            readonly property real need: main.neededWidth
            MainColumn {
                id: main
                width: Sizes.fittedMainWidth(Sizes.mainColumnWidth(layout.width, layout.isMac, layout.session.chatOpen,
                                                                   videoSeen),
                                             neededWidth, parent.width, parent.spacing)
                height: parent.height
                session: layout.session
                inline: false
                bottomRow: false
                circleBound: layout.isMac
                    ? Sizes.circleGivingWay(Sizes.wideCircleSize(width, layout.height, true), circleRoom)
                    : Sizes.wideCircleSize(width, layout.height, false)
                PasswordGate { view: layout.view }
            }
            Item {
                width: parent.width - main.width - parent.spacing
                height: parent.height
                readonly property bool opened: layout.session.videoOpen || layout.session.camOn
                                               || layout.session.peers.count > 0
                PicturesPlaceholder {
                    objectName: "picturesPlaceholder"
                    visible: !parent.opened
                    anchors.fill: parent
                    session: layout.session
                }
                // The pictures, with camera tiles `tileH` high.
                HeldLoader {
                    objectName: "picturesArea"
                    wanted: parent.opened
                    visible: active
                    anchors.fill: parent
                    anchors.topMargin: 20
                    anchors.bottomMargin: 96
                    anchors.rightMargin: 20
                    readonly property real tileH: Sizes.tileHeight(width, height, layout.isMac)
                    component: Pictures {
                        session: layout.session
                        tileH: parent ? parent.tileH : 0
                        framed: true
                    }
                }
            }
        }
    }

    // The Mac chat panel; the chat stands inside it, 16 in from its edges.
    Rectangle {
        objectName: "chatPanel"
        visible: layout.chatPanel
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.top: parent.top
        anchors.topMargin: 20
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20
        width: layout.panelWidth
        radius: 18
        color: Theme.panel
        clip: true
        HeldLoader {
            anchors.fill: parent
            anchors.margins: 16
            wanted: layout.chatPanel
            // The sheet pads itself 20 more; inside the panel that is its own inset.
            component: ChatSheet { session: layout.session }
        }
    }

    // The floating React and Chat buttons (58 points each) at the bottom right, 24
    // in and left of the chat panel, while pictures are active.
    Row {
        objectName: "reactChatRow"
        visible: layout.view.picturesActive
        anchors.right: parent.right
        anchors.rightMargin: 24 + layout.allowance
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        spacing: 12
        readonly property real kButton: 58
        ReactButton {
            session: layout.session
            size: parent.kButton
        }
        ChatButton { session: layout.session; size: parent.kButton }
    }
}
