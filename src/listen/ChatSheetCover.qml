import QtQuick
import Corvintale.Design

// The chat on phones and tablets: a sheet from the bottom edge over the screen,
// at half height or, dragged up, nearly full; dragged down past half it closes.
// Closing writes `chatOpen` through the screen's deferred setter.
Item {
    id: cover
    required property Item view
    property bool presented: false
    visible: presented

    // The sheet's two heights: half the screen, and all of it but a strip at the top.
    readonly property real mediumHeight: Math.round(height * 0.5)
    readonly property real largeHeight: height - 40
    property bool large: false
    onPresentedChanged: large = false

    MouseArea {
        // Touches beside the sheet do not reach the screen under it.
        anchors.fill: parent
        enabled: cover.presented
    }

    Rectangle {
        id: panel
        objectName: "chatSheetPanel"
        anchors.left: parent.left
        anchors.right: parent.right
        y: cover.height - height + drag.offset
        height: cover.large ? cover.largeHeight : cover.mediumHeight
        Behavior on height { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
        radius: 12
        color: Theme.panel

        // The grabber: a drag on the sheet's top edge resizes or closes it.
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            y: 6
            width: 36
            height: 5
            radius: 2.5
            color: Theme.line
        }
        Item {
            id: drag
            anchors.left: parent.left
            anchors.right: parent.right
            height: 24
            z: 1
            property real offset: handler.active ? Math.max(-(cover.largeHeight - panel.height), handler.translation.y) : 0
            DragHandler {
                id: handler
                target: null
                yAxis.enabled: true
                xAxis.enabled: false
                onActiveChanged: {
                    if (active)
                        return
                    const dy = translation.y
                    if (dy < -40)
                        cover.large = true
                    else if (dy > 40 && cover.large)
                        cover.large = false
                    else if (dy > 40)
                        cover.view.chatSheetSet(false)
                }
            }
        }

        HeldLoader {
            anchors.fill: parent
            anchors.topMargin: 8
            wanted: cover.presented
            component: ChatSheet { session: cover.view.session }
        }
    }
}
