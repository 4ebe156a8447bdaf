import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import Corvintale.Design

// An alert of the listening screen, modal over the whole window: a title, a message,
// what the alert adds under them (a field), and its row of AlertButtons.
Popup {
    id: alert
    property string title
    property string message
    property string messageName // the message text's objectName
    default property alias content: extra.data
    property alias buttons: row.data
    // What Escape does, as the alert's cancel action; none leaves the key to the popup.
    property var cancel: null
    // The control the keyboard starts on, its ring shown, once the alert is open.
    property Item first: null
    onOpened: if (first) first.forceActiveFocus(Qt.TabFocusReason)

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(300, parent ? parent.width - 40 : 300)
    modal: true
    padding: 20

    background: Rectangle {
        radius: 14
        color: Theme.surface
        border.width: 1
        border.color: Theme.line
    }

    // What lies under the alert is not read out while it is up.
    AccessibleCover {
        target: alert.parent ? alert.parent.parent : null
        active: alert.visible
    }

    // Read out as a dialog named by its title, its message as the description.
    PopupName {
        content: alert.contentItem
        name: alert.title
        description: alert.message
    }

    contentItem: Column {
        spacing: 14
        Keys.onEscapePressed: event => {
            if (alert.cancel)
                alert.cancel()
            else
                event.accepted = false
        }
        V2Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: alert.title
            font.pointSize: Theme.scaledFontPoints(17)
            font.weight: Font.DemiBold
            color: Theme.text
        }
        V2Text {
            objectName: alert.messageName
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: alert.message
            font.pointSize: Theme.scaledFontPoints(13)
            color: Theme.soft
        }
        Column {
            id: extra
            width: parent.width
            visible: children.length > 0
        }
        Row {
            id: row
            width: parent.width
        }
    }
}
