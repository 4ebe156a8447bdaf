import QtQuick
import Corvintale.Design

// Wraps the window's content: on the desktop every V2Button inside takes the plain
// style; on the phone the buttons keep the default style.
Item {
    readonly property bool plainButtons: Form.isMac
}
