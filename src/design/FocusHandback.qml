import QtQuick
import QtQuick.Controls

// The keyboard's way into and out of a sheet, an alert or a picker: while `open`,
// `first` has the focus, its ring shown as if Tab had brought it there; when it
// closes (or goes away open), the focus goes back to the control that had it
// before, if that is still there to take it.
Item {
    id: handback
    property bool open: false
    property Item first: null
    // What opens, when it is an item that may take the focus itself as it comes.
    property Item within: null
    // The control that had the focus as it opened.
    property Item opener: null

    // The last control with the focus outside what opens and outside every popup:
    // a popup may take the focus as `open` turns true.
    property Item _last: null

    visible: false
    onOpenChanged: open ? take() : giveBack()
    Component.onCompleted: if (open) take()
    Component.onDestruction: if (open) giveBack()

    Connections {
        target: handback.Window.window
        function onActiveFocusItemChanged() {
            const item = handback.Window.activeFocusItem
            if (!handback.open && item && !handback.holds(item))
                handback._last = item
        }
    }
    function holds(item) {
        for (let it = item; it; it = it.parent)
            if (it === handback.within || it === handback.Overlay.overlay)
                return true
        return false
    }

    function take() {
        const now = Window.activeFocusItem
        opener = now && !holds(now) ? now : _last
        // Once what opens stands in the window, a turn later.
        Qt.callLater(() => {
            if (handback.open && handback.first)
                handback.first.forceActiveFocus(Qt.TabFocusReason)
        })
    }
    function giveBack() {
        const to = opener
        opener = null
        if (!to || !to.visible || !to.enabled || !to.Window.window)
            return
        to.forceActiveFocus(Qt.TabFocusReason)
        // A popup that closed may have handed it back already, for another reason.
        if (to.focusReason !== undefined)
            to.focusReason = Qt.TabFocusReason
    }
}
