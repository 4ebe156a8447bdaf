import QtQuick
import Corvintale.Design
import QtQuick.Templates as T

// A button of the app. Its style is plain (the content dims slightly while pressed)
// when `plain` is set, or when no `plain` is given and an enclosing MacPlainButtons
// asks for it; otherwise it has the phone's default style (a stronger fade while
// pressed). Content and background are the user's. Tab reaches it (a click does
// not take the focus from a text field), Space and Return press it, and a screen
// reader's press action clicks it; its accessible name is the user's to give.
T.AbstractButton {
    id: control
    property var plain: undefined
    // The corner radius of the button's shape, for its focus ring.
    property alias focusRadius: ring.shapeRadius

    readonly property bool plainStyle: plain !== undefined ? plain : _enclosingPlain
    readonly property bool _enclosingPlain: {
        for (let p = parent; p; p = p.parent)
            if (p.plainButtons !== undefined)
                return p.plainButtons
        return false
    }
    readonly property real _pressedOpacity: plainStyle ? 0.75 : 0.35
    // A toggle or a choice: what it shows now (on, or chosen), which its owner keeps.
    // Given, the button is checkable with that state for screen readers; a click
    // only asks the owner, whose answer comes back through it.
    property var checkedState: undefined
    checkable: checkedState !== undefined
    checked: checkedState === true
    onToggled: checked = Qt.binding(() => checkedState === true)
    // Qt gives a screen reader the button's state only as accessibility starts.
    Accessible.checkable: checkable
    Accessible.checked: checked

    focusPolicy: Qt.TabFocus
    hoverEnabled: false
    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight, implicitContentHeight + topPadding + bottomPadding)
    padding: 0
    opacity: pressed ? _pressedOpacity : 1

    Keys.onReturnPressed: _keyClick()
    Keys.onEnterPressed: _keyClick()
    Accessible.onPressAction: _keyClick()
    function _keyClick() {
        if (enabled)
            clicked()
    }

    V2FocusRing {
        id: ring
        shown: control.visualFocus
    }
}
