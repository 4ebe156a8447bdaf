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
    height: (Form.isMac ? 680 : 844) + (menuBar && menuBar.visible ? menuBar.height : 0)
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
    // The Linux habit for the same command.
    Shortcut {
        sequence: "F11"
        onActivated: fullScreen.trigger()
    }

    menuBar: MenuBar {
        visible: Form.isMac
        // A slim dark bar: it takes little from the screens below it.
        delegate: MenuBarItem {
            id: entry
            implicitHeight: 26
            leftPadding: 10
            rightPadding: 10
            font.pointSize: Theme.scaledFontPoints(12)
            contentItem: V2Text {
                text: entry.text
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
            title: "View"
            MenuItem { objectName: "fullScreenItem"; action: fullScreen }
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
