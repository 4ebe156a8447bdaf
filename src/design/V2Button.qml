import QtQuick
import Corvintale.Design
import QtQuick.Templates as T

// A button of the app. Its style is plain (the content dims slightly while pressed)
// when `plain` is set, or when no `plain` is given and an enclosing MacPlainButtons
// asks for it; otherwise it has the phone's default style (a stronger fade while
// pressed). Content and background are the user's.
T.AbstractButton {
    id: control
    property var plain: undefined

    readonly property bool plainStyle: plain !== undefined ? plain : _enclosingPlain
    readonly property bool _enclosingPlain: {
        for (let p = parent; p; p = p.parent)
            if (p.plainButtons !== undefined)
                return p.plainButtons
        return false
    }
    readonly property real _pressedOpacity: plainStyle ? 0.75 : 0.35

    focusPolicy: Qt.NoFocus
    hoverEnabled: false
    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight, implicitContentHeight + topPadding + bottomPadding)
    padding: 0
    opacity: pressed ? _pressedOpacity : 1
}
