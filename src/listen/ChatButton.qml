import QtQuick
import Corvintale.Design
import "ChatSymbols.js" as Symbols
import "ChatStyle.js" as Style

// The round button that opens the chat, with the count of unread lines.
V2Button {
    id: button
    objectName: "chatButton"
    required property QtObject session
    property real size: 58
    plain: true
    width: size
    height: size
    Accessible.name: "Chat"
    onClicked: session.chatOpen = true

    contentItem: Item {
        Rectangle {
            id: disc
            anchors.fill: parent
            radius: width / 2
            color: Theme.accent
            border.width: 2
            border.color: Qt.rgba(1, 1, 1, 0.45)
        }
        V2Glow {
            z: -1
            anchors.fill: disc
            source: disc
            glowRadius: 5.4
            color: Qt.rgba(V2Palette.accent.r, V2Palette.accent.g, V2Palette.accent.b, 0.72)
        }
        V2Glow {
            z: -2
            anchors.fill: disc
            source: disc
            glowRadius: 12.6
            color: Qt.rgba(V2Palette.accent.r, V2Palette.accent.g, V2Palette.accent.b, 0.39)
        }
        ChatSymbol {
            anchors.centerIn: parent
            size: 0.38 * button.size * 1.3 // the symbol's glyph box is wider than its font size
            path: Symbols.bubbleLeftFill
            color: Theme.background
        }
        Rectangle {
            objectName: "unreadBadge"
            visible: button.session.unread >= 1
            // Its top-trailing corner on the button's, then 4 right and 4 up.
            x: parent.width - width + 4
            y: -4
            width: Math.max(count.implicitWidth + 8, height)
            height: count.implicitHeight + 8
            radius: height / 2
            color: Theme.white
            V2Text {
                id: count
                objectName: "unreadCount"
                anchors.centerIn: parent
                text: String(button.session.unread)
                font.pointSize: Theme.scaledFontPoints(Style.caption2(Form.isMac))
                font.bold: true
                color: Theme.background
            }
        }
    }
}
