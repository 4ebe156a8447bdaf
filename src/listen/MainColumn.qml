import QtQuick
import QtQuick.Controls.Basic
import Corvintale.Design

// The main column of the wide and portrait layouts: the top bar, the studio line,
// the level display and the two control groups, scrolling as one. Inline, it sits
// alone in its layout and its pictures show inside it; otherwise it stands beside
// the picture column and fills its height. `circleBound` is the level display's
// largest side; it may depend on `available`, the height left for the column.
Item {
    id: column
    required property QtObject session
    property bool inline: true
    property bool bottomRow: true
    property real circleBound: Infinity
    // `session.videoOpen` as the column last took it: a layout computes
    // `circleBound` from this one, so that the level display eases to the new bound
    // when the pictures open or close, and follows every other change at once.
    property bool videoSeen: false
    property bool _animateBound: false
    readonly property real kUnbounded: 100000 // larger than any screen; animations need a number

    readonly property real kPadding: 20
    readonly property real kSpacing: 14
    // Under the last row: 12 in all when inline, 44 beside the picture column.
    readonly property real bottomPadding: kPadding + (inline ? -8 : 24)
    readonly property real kRowButton: 58
    readonly property real kRowPaddingH: 20
    readonly property real kRowPaddingV: 8
    readonly property real available: height - (bottomRow ? bottomBar.height : 0)
    // The height of the rows other than the level display, with their spacing.
    readonly property real otherRowsHeight: {
        let h = 0
        let n = 0
        for (let i = 0; i < stack.children.length; ++i) {
            const row = stack.children[i]
            // The column places no empty row, nor spacing for one.
            if (!row.visible || (row !== circlePlace && row.height <= 0))
                continue
            ++n
            if (row !== circlePlace)
                h += row.height
        }
        return h + Math.max(0, n - 1) * stack.spacing
    }
    // The height those rows leave the level display: a layout may bound the display
    // by it, so that every row shows without scrolling. Whole points, so that the
    // rows never come out a fraction taller than the column.
    readonly property real circleRoom: Math.floor(available - kPadding - bottomPadding - otherRowsHeight)
    // The width its rows take at their full size, padding included: a layout gives
    // it at least this where it has the room.
    readonly property real neededWidth: 2 * kPadding + Math.max(statusGroup.neededWidth, soundGroup.neededWidth,
                                                                studioTalkLine.visible ? studioTalkLine.neededWidth : 0)

    Backdrop {}

    Flickable {
        id: scroll
        objectName: "mainScroll"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        // The bottom row stands in its own room under the column: nothing scrolls under it.
        anchors.bottom: column.bottomRow ? bottomBar.top : parent.bottom
        clip: true
        contentWidth: width
        contentHeight: inner.height
        boundsBehavior: Flickable.StopAtBounds
        // Read out as the panel that holds the column; the keyboard's place stays in view.
        Accessible.role: Accessible.Pane
        Viewport { flickable: scroll }
        // Shown for as long as there is more than fits.
        ScrollBar.vertical: ScrollBar {
            policy: scroll.contentHeight > scroll.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }

        Item {
            id: inner
            width: scroll.width
            // Beside the picture column the rows stand centred in the full height.
            readonly property real rowsHeight: stack.height + column.kPadding + column.bottomPadding
            height: column.inline ? rowsHeight : Math.max(column.available, rowsHeight)

            Column {
                id: stack
                objectName: "mainStack"
                x: column.kPadding
                y: column.kPadding + (inner.height - inner.rowsHeight) / 2
                width: inner.width - 2 * column.kPadding
                spacing: column.kSpacing

                TopBar {
                    width: stack.width
                    session: column.session
                }

                StudioTalkLine {
                    id: studioTalkLine
                    visible: column.session.studio !== ""
                    width: stack.width
                    height: 30
                    session: column.session
                }

                ReconnectBanner {
                    width: stack.width
                    session: column.session
                    spacing: column.kSpacing
                }

                Item {
                    id: circlePlace
                    width: stack.width
                    height: circle.side
                    ListenCircle {
                        id: circle
                        anchors.horizontalCenter: parent.horizontalCenter
                        session: column.session
                        readonly property real kHorizontalPadding: 8
                        side: Math.max(0, Math.min(column.shownBound, stack.width - 2 * kHorizontalPadding))
                    }
                }

                // The pictures, while inline and open.
                HeldLoader {
                    objectName: "picturesPlace"
                    wanted: column.inline && (column.session.videoOpen || column.session.camOn
                                              || column.session.peers.count > 0)
                    visible: wanted
                    width: parent.width
                    component: Pictures {
                        session: column.session
                    }
                }

                StatusGroup {
                    id: statusGroup
                    session: column.session
                    spacing: column.kSpacing
                }
                SoundGroup {
                    id: soundGroup
                    session: column.session
                    spacing: column.kSpacing
                }
            }
        }
    }

    property real shownBound: Math.min(circleBound, kUnbounded)
    Behavior on shownBound {
        enabled: column._animateBound
        NumberAnimation { duration: 300; easing.type: Easing.InOutQuad }
    }
    Component.onCompleted: videoSeen = session.videoOpen
    Connections {
        target: column.session
        function onVideoOpenChanged() {
            column._animateBound = true
            column.videoSeen = column.session.videoOpen
            column._animateBound = false
        }
    }

    // The React and Chat buttons (58 points each) at the right of this row.
    Item {
        id: bottomBar
        objectName: "bottomRow"
        visible: column.bottomRow
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: column.kRowButton + 2 * column.kRowPaddingV
        Row {
            anchors.right: parent.right
            anchors.rightMargin: column.kRowPaddingH
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            ReactButton {
                anchors.verticalCenter: parent.verticalCenter
                session: column.session
                size: column.kRowButton
            }
            ChatButton { session: column.session; size: column.kRowButton }
        }
    }
}
