import QtQuick
import QtQuick.Controls.Basic
import Corvintale.Design
import Corvintale.App

// The app's one window: the root view on the dark backdrop, every button plain on
// the desktop, the full-screen command and Escape leaving full screen.
ApplicationWindow {
    id: window
    required property QtObject app
    required property QtObject session

    // The screens get the whole default size below the menu bar.
    width: Form.isMac ? 1000 : 390
    height: (Form.isMac ? 680 : 844) + (menuBar && Form.isMac ? menuBar.height : 0)
    title: "Corvintale"
    color: V2Palette.background
    // The dark scheme for whatever the platform draws itself (menus, the spinner).
    palette {
        window: V2Palette.background
        windowText: Theme.text
        base: Theme.surface
        text: Theme.text
        button: Theme.surface
        buttonText: Theme.text
        highlight: V2Palette.accent
        highlightedText: V2Palette.ink
        light: Theme.line
        mid: Theme.panel
        dark: V2Palette.highlight
        toolTipBase: Theme.surface
        toolTipText: Theme.text
        placeholderText: Theme.secondary
    }

    Action {
        id: fullScreen
        text: "Enter / Exit Full Screen"
        shortcut: "Ctrl+Meta+F"
        onTriggered: window.app.toggleFullScreen()
    }
    // The Linux habit for the same command, the one the menu shows.
    Shortcut {
        id: fullScreenKey
        sequence: "F11"
        onActivated: fullScreen.trigger()
    }
    // F10 opens the first menu, as on other desktop windows.
    Shortcut {
        sequence: "F10"
        enabled: bar.visible
        onActivated: bar.itemAt(0).clicked()
    }

    menuBar: MenuBar {
        id: bar
        // Out of the way in full screen, as desktop windows do.
        visible: Form.isMac && window.visibility !== Window.FullScreen
        // A slim dark bar: it takes little from the screens below it. A title's "&"
        // marks its key with Alt (Alt+V): the letter is underlined, the "&" not shown.
        delegate: MenuBarItem {
            id: entry
            implicitHeight: 26
            leftPadding: 10
            rightPadding: 10
            font.pointSize: Theme.scaledFontPoints(12)
            Accessible.name: entry.text.replace("&", "")
            contentItem: V2Text {
                text: entry.text.replace(/&(.)/, "<u>$1</u>")
                textFormat: Text.StyledText
                Accessible.name: entry.text.replace("&", "")
                font: entry.font
                color: Theme.text
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                color: entry.highlighted ? Theme.surface : "transparent"
            }
        }
        background: Rectangle {
            implicitHeight: 26
            color: V2Palette.panel
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: V2Palette.line
            }
        }
        Menu {
            objectName: "viewMenu"
            title: "&View"
            // The command with its key at the right.
            MenuItem {
                id: fullScreenItem
                objectName: "fullScreenItem"
                action: fullScreen
                contentItem: Item {
                    implicitWidth: command.implicitWidth + 24 + key.implicitWidth
                    implicitHeight: Math.max(command.implicitHeight, key.implicitHeight)
                    V2Text {
                        id: command
                        anchors.verticalCenter: parent.verticalCenter
                        text: fullScreenItem.text
                        font: fullScreenItem.font
                        color: Theme.text
                    }
                    V2Text {
                        id: key
                        objectName: "shortcutText"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: fullScreenKey.nativeText
                        font: fullScreenItem.font
                        color: Theme.secondary
                    }
                }
            }
        }
    }

    MacPlainButtons {
        id: content
        anchors.fill: parent
        focus: true
        // Reached by an Escape that nothing focused inside has used.
        Keys.onEscapePressed: (event) => { event.accepted = window.app.escapePressed() }

        RootView {
            anchors.fill: parent
            session: window.session
        }
    }
}
