import QtQuick
import QtQuick.Controls
import Corvintale.Design

// The round smiley that opens the reaction picker above it, lit while open. A
// picked emoji goes to the session, which keeps its own pace between reactions.
V2Button {
    id: button
    objectName: "reactButton"
    required property QtObject session
    property real size: 58
    // The picker is shown.
    property bool open: false

    // The reactions, in the picker's order.
    readonly property var kEmojis: ["\u{1F44D}", "\u{1F525}", "\u2764\uFE0F", "\u{1F44F}", "\u{1F501}", "\u{1F6D1}"]
    readonly property real kSymbolScale: 0.44 // of the button, for the smiley
    readonly property real kArrow: 8 // the picker's arrow, from its base to its tip
    // Each reaction's button in the picker, smaller where the window is too narrow
    // for the whole row at full size.
    readonly property real kReaction: 48
    readonly property real kReactionSpacing: 4
    readonly property real reactionSize: Math.min(kReaction,
        (Window.width - 2 * picker.kWindowMargin - picker.leftPadding - picker.rightPadding
         - (kEmojis.length - 1) * kReactionSpacing) / kEmojis.length)

    // 0 closed, 1 open: the lit look follows `open` on the screen's spring, and at
    // once when an emoji closes the picker.
    property real lit: open ? 1 : 0
    property bool springing: true
    Behavior on lit {
        enabled: button.springing
        ScreenSpring {}
    }

    plain: true
    width: size
    height: size
    enabled: session.state === Session.Live
    Accessible.name: "React"
    onClicked: open = !open
    // Shown and hidden from here: the picker's own dismissal writes `open` back.
    onOpenChanged: open ? picker.open() : picker.close()

    function mix(a, b, t) {
        return Qt.rgba(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t)
    }
    function accent(alpha) {
        return Qt.rgba(V2Palette.accent.r, V2Palette.accent.g, V2Palette.accent.b, alpha)
    }

    contentItem: Item {
        Image {
            anchors.centerIn: parent
            source: "icons/face.smiling.svg"
            width: button.size * button.kSymbolScale
            height: width
            sourceSize: Qt.size(width * 4, height * 4)
            smooth: true
            // The symbol is white: Theme.text is white at 0.92.
            opacity: Theme.text.a + (1 - Theme.text.a) * button.lit
        }
    }
    background: Item {
        Rectangle {
            id: disc
            anchors.fill: parent
            radius: width / 2
            color: button.mix(Theme.surface, Qt.rgba(11 / 255, 13 / 255, 17 / 255, 1), button.lit)
            border.width: 1 + 1.5 * button.lit
            border.color: button.mix(Theme.line, button.accent(0.9), button.lit)
        }
        V2Glow {
            z: -1
            visible: button.lit > 0
            anchors.fill: disc
            source: disc
            glowRadius: 9
            color: button.accent(0.24 * button.lit)
        }
        V2Glow {
            z: -1
            visible: button.lit > 0
            anchors.fill: disc
            source: disc
            glowRadius: 3.6
            color: button.accent(0.51 * button.lit)
        }
    }

    // Sends the emoji and closes the picker without animation.
    function pick(emoji) {
        session.react(emoji)
        springing = false
        open = false
        springing = true
    }

    // The picker opens on its first reaction, its ring shown; closed, the focus comes
    // back here.
    FocusHandback { open: button.open || picker.visible }

    Popup {
        id: picker
        objectName: "reactPicker"
        // A tap outside closes it; a tap on the button toggles it instead.
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside | Popup.CloseOnPressOutsideParent
        onClosed: button.open = false
        onOpened: if (reactions.count > 0) reactions.itemAt(0).forceActiveFocus(Qt.TabFocusReason)
        focus: true // so that Escape reaches it
        padding: 8
        bottomPadding: 8 + button.kArrow

        // Above the button, its arrow on the button's middle, kept inside the window:
        // placed again whenever its size settles (its content may still be growing
        // as it is about to show).
        property real arrowX: width / 2
        readonly property real kWindowMargin: 8
        y: -height
        function place() {
            const at = button.mapToItem(null, 0, 0)
            const windowWidth = button.Window.width
            const wanted = at.x + (button.width - width) / 2
            const shown = Math.max(kWindowMargin, Math.min(wanted, windowWidth - width - kWindowMargin))
            const px = shown - at.x
            x = px
            arrowX = button.width / 2 - px
        }
        onAboutToShow: place()
        onWidthChanged: place()

        enter: Transition {
            enabled: button.springing
            ScreenSpring { property: "opacity"; from: 0; to: 1 }
            ScreenSpring { property: "scale"; from: 0.9; to: 1 }
        }
        exit: Transition {
            enabled: button.springing
            ScreenSpring { property: "opacity"; from: 1; to: 0 }
            ScreenSpring { property: "scale"; from: 1; to: 0.9 }
        }
        transformOrigin: Popup.Bottom
        PopupName {
            content: picker.contentItem
            name: "Reactions"
        }

        background: Item {
            Rectangle {
                id: card
                anchors.fill: parent
                anchors.bottomMargin: button.kArrow
                radius: 12
                color: Theme.panel
            }
            // The arrow: a square turned 45 degrees, half of it below the card.
            Rectangle {
                objectName: "pickerArrow"
                width: button.kArrow * Math.SQRT2
                height: width
                x: picker.arrowX - width / 2
                y: card.height - height / 2
                rotation: 45
                color: Theme.panel
            }
        }

        contentItem: Row {
            spacing: button.kReactionSpacing
            Repeater {
                id: reactions
                model: button.kEmojis
                V2Button {
                    required property string modelData
                    required property int index
                    objectName: "reaction" + index
                    plain: true
                    // Reactions act on the stream: only while live, as the button.
                    enabled: button.enabled
                    width: button.reactionSize
                    height: button.reactionSize
                    Accessible.name: modelData
                    onClicked: button.pick(modelData)
                    contentItem: EmojiText {
                        text: parent.modelData
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        size: 30 * button.reactionSize / button.kReaction
                    }
                }
            }
        }
    }
}
