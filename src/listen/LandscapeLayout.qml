import QtQuick
import QtQuick.Controls.Basic
import Corvintale.Design
import "ListenSizes.js" as Sizes

// A phone on its side: a fixed header column (logo, studio, level display) beside a
// scrolling column of the controls.
Item {
    objectName: "landscapeLayout"
    id: layout
    required property Item view
    readonly property QtObject session: view.session

    readonly property real header: Sizes.landscapeHeader(width, height)
    readonly property real kLogoScale: 0.72
    readonly property real kBottomButton: 50
    readonly property real kBottomPaddingV: 6

    Backdrop {}

    Row {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 10
        spacing: 20

        Column {
            id: headerColumn
            objectName: "landscapeHeader"
            width: layout.header
            spacing: 8

            Item {
                width: layout.header
                height: 26
                Logo {
                    anchors.verticalCenter: parent.verticalCenter
                    transformOrigin: Item.Left
                    scale: layout.kLogoScale
                }
            }
            StudioLine {
                visible: layout.session.studio !== ""
                width: layout.header
                session: layout.session
            }
            ReconnectBanner {
                width: layout.header
                session: layout.session
                spacing: headerColumn.spacing
            }
            ListenCircle {
                session: layout.session
                side: layout.header
            }
        }

        Item {
            width: parent.width - headerColumn.width - parent.spacing
            height: parent.height

            Flickable {
                id: scroll
                objectName: "landscapeColumn"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                // The bottom row stands in its own room under the column: nothing scrolls under it.
                anchors.bottom: bottomBar.top
                clip: true
                contentWidth: width
                contentHeight: stack.height + 12
                boundsBehavior: Flickable.StopAtBounds
                // Read out as the panel that holds the column; the keyboard's place stays in view.
                Accessible.role: Accessible.Pane
                Viewport { flickable: scroll }
                // Shown for as long as there is more than fits.
                ScrollBar.vertical: ScrollBar {
                    policy: scroll.contentHeight > scroll.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                }

                Column {
                    id: stack
                    width: scroll.width
                    spacing: 12

                    Item {
                        width: stack.width
                        height: Math.max(34, pill.height)
                        LeaveButton {
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            session: layout.session
                            size: 34
                        }
                        StatusPill {
                            id: pill
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            session: layout.session
                            state: layout.session.state
                        }
                    }

                    // The pictures, while open.
                    HeldLoader {
                        objectName: "picturesPlace"
                        readonly property real wantedHeight: Sizes.landscapePicturesHeight(layout.height)
                        wanted: layout.session.videoOpen
                        visible: active
                        width: parent.width
                        height: active ? wantedHeight : 0
                        component: Pictures {
                            session: layout.session
                            framed: true
                        }
                    }

                    StatusGroup {
                        session: layout.session
                        spacing: stack.spacing
                    }
                    SoundGroup {
                        session: layout.session
                        spacing: stack.spacing
                        trailingSpacer: true
                    }
                }
            }

            // The React and Chat buttons (50 points each) at the right of this row.
            Item {
                id: bottomBar
                objectName: "bottomRow"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: layout.kBottomButton + 2 * layout.kBottomPaddingV
                Row {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    ReactButton {
                        session: layout.session
                        size: layout.kBottomButton
                    }
                    ChatButton { session: layout.session; size: layout.kBottomButton }
                }
            }
        }
    }

    PasswordGate { view: layout.view }
}
