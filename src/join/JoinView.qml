import QtQuick
import QtQuick.Controls.Basic
import Corvintale.Design
import Corvintale.Join

// The join screen: the listener's name and a studio name or link, the join and QR
// buttons, the search on the idle level display and the sentence of a failed or
// ended session. Side by side in short wide windows, stacked otherwise. While a
// field has the focus the form scrolls into view and, on the phone, the layout
// keeps the size it had, so the on-screen keyboard does not reflow it. A desktop
// has no such keyboard: a window resized there is laid out anew at once.
Item {
    id: view
    required property QtObject session

    // The two fields, bound to the settings "lastLink" and "name".
    property alias link: fields.link
    property alias myName: fields.myName
    readonly property alias linkBlank: fields.linkBlank
    readonly property bool linkFocus: form.linkField.activeFocus
    readonly property bool nameFocus: form.nameField.activeFocus
    // The QR scanner is asked for.
    property bool scanning: false
    // The size the layout keeps while a field has the focus.
    property size stable: Qt.size(0, 0)
    // Seconds before a focused form scrolls into view: the keyboard is up by then.
    readonly property real scrollDelay: 0.35

    readonly property bool finding: session.state === Session.Finding
    readonly property bool anyFocus: linkFocus || nameFocus
    readonly property bool keepsSize: anyFocus && !Form.isMac
    readonly property size available: Qt.size(width, height)

    // ---- Layout, derived from the layout size on every pass ----
    readonly property size layoutSize: keepsSize && (stable.width !== 0 || stable.height !== 0)
                                       ? stable : available
    readonly property bool compact: layoutSize.width > layoutSize.height && layoutSize.height < 500
    readonly property bool roomy: Math.min(layoutSize.width, layoutSize.height) >= 600
    readonly property real circleSize: Form.isMac ? Math.min(0.38 * layoutSize.height, 340)
                                     : roomy ? Math.min(0.5 * Math.min(layoutSize.width, layoutSize.height), 460)
                                     : Math.min(0.7 * layoutSize.width, 280)
    readonly property real compactCircleSize: Math.min(layoutSize.height - 110, 220)
    readonly property real headerSize: compact ? compactCircleSize : circleSize
    readonly property real logoScale: compact ? 0.8 : roomy && !Form.isMac ? 1.35 : 1
    readonly property real logoTop: compact ? 0 : Form.isMac ? 24 : roomy ? 60 : 40
    readonly property real contentMaxWidth: compact ? Infinity : roomy ? 560 : 480
    readonly property real formMaxWidth: 380 // side by side only

    // ---- Actions ----
    function setLinkFocus(on) {
        if (on)
            form.linkField.forceActiveFocus()
        else
            form.linkField.focus = false
    }
    function setNameFocus(on) {
        if (on)
            form.nameField.forceActiveFocus()
        else
            form.nameField.focus = false
    }
    function joinTapped() {
        setLinkFocus(false)
        setNameFocus(false)
        session.name = myName
        session.join(link, false)
    }
    // The return key: blank text is ignored by the join itself.
    function submitLink() {
        session.name = myName
        session.join(link, false)
    }
    function codeScanned(code) {
        link = code
        session.name = myName
        session.join(code, true)
    }
    function scanTapped() {
        setLinkFocus(false)
        scanning = true
    }
    function appeared() {
        stable = available
        fields.rewriteAliasHosts()
        if (session.state === Session.Error)
            delayedScroll.createObject(view, { action: scrollToError })
        Qt.callLater(focusStart)
    }
    // The keyboard starts in the first empty field, or on Join when both are filled;
    // after a failure, where nothing in the form has it, in the link to try again.
    function focusStart() {
        const afterError = session.state === Session.Error
        const target = afterError ? form.linkField
                     : myName.trim() === "" ? form.nameField
                     : linkBlank ? form.linkField
                     : form.joinButton
        target.forceActiveFocus(Qt.TabFocusReason)
    }
    function formHasFocus() {
        for (let it = Window.activeFocusItem; it; it = it.parent)
            if (it === form)
                return true
        return false
    }
    function sizeChanged(size) {
        // A change of height alone (a keyboard coming up) keeps the frozen size.
        if (!keepsSize || size.width !== stable.width)
            stable = size
        if (anyFocus)
            scheduleScrollToForm()
    }
    function focusChanged(focused) {
        if (focused)
            scheduleScrollToForm()
    }
    // The form's bottom to the bottom of the visible area, as far as the content allows.
    function scrollToForm() {
        const bottom = form.mapToItem(flick.contentItem, 0, form.height).y
        const target = Math.max(0, Math.min(bottom - flick.height, flick.contentHeight - flick.height))
        scrollAnimation.stop()
        scrollAnimation.to = target
        scrollAnimation.start()
    }
    // Each request scrolls once, after the keyboard and layout have settled; none is
    // cancelled by a later one.
    function scheduleScrollToForm() {
        delayedScroll.createObject(view)
    }

    // A failed or ended session (also one the screen opens on): the warning and the
    // button that tries again come into view, as far as the view's height allows.
    function scrollToError() {
        form.forceLayout()
        const top = form.mapToItem(flick.contentItem, 0, 0).y
        const bottom = form.joinButton.mapToItem(flick.contentItem, 0, form.joinButton.height).y
        let target = Math.min(top, Math.max(flick.contentY, bottom - flick.height + arrangement.padY))
        target = Math.max(0, Math.min(target, flick.contentHeight - flick.height))
        scrollAnimation.stop()
        scrollAnimation.to = target
        scrollAnimation.start()
    }
    Connections {
        target: view.session
        function onStateChanged() {
            if (view.session.state === Session.Error) {
                Qt.callLater(view.scrollToError)
                if (!view.formHasFocus() && !view.scanning)
                    Qt.callLater(view.focusStart)
            }
        }
    }

    onAvailableChanged: sizeChanged(available)
    onAnyFocusChanged: focusChanged(anyFocus)
    Component.onCompleted: appeared()

    JoinFields {
        id: fields
        session: view.session
    }
    Component {
        id: delayedScroll
        Timer {
            property var action: view.scrollToForm
            interval: view.scrollDelay * 1000
            running: true
            onTriggered: {
                action()
                destroy()
            }
        }
    }

    Backdrop {}

    Flickable {
        id: flick
        objectName: "scroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, arrangement.naturalHeight)
        boundsBehavior: contentHeight > height ? Flickable.DragAndOvershootBounds : Flickable.StopAtBounds
        clip: true
        // Read out as the panel that holds the column; the keyboard's place stays in view.
        Accessible.role: Accessible.Pane
        Viewport { flickable: flick }
        // Shown for as long as there is more than fits.
        ScrollBar.vertical: ScrollBar {
            policy: flick.contentHeight > flick.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }
        // On the phone a drag puts the keyboard away.
        onDraggingChanged: {
            if (dragging && !Form.isMac) {
                view.setLinkFocus(false)
                view.setNameFocus(false)
            }
        }
        NumberAnimation {
            id: scrollAnimation
            target: flick
            property: "contentY"
            duration: 350
            easing.type: Easing.InOutQuad
        }

        // The arrangement: its parts placed by hand, so the same fields live on
        // when the layout switches between side by side and stacked.
        Item {
            id: arrangement
            width: flick.width
            height: flick.contentHeight

            readonly property real gap: view.compact ? 28 : 18          // between the parts
            readonly property real spacerMin: 16                          // stacked, around the display
            readonly property real padX: 24
            readonly property real padY: view.compact ? 12 : 24
            readonly property real logoW: logoBox.width
            readonly property real logoH: logoBox.height
            readonly property real d: view.headerSize
            // Stacked: the column's width inside its padding.
            readonly property real columnWidth: Math.max(0, Math.min(width, view.contentMaxWidth) - 2 * padX)
            // Side by side: the logo above the display, the form beside them.
            readonly property real sideWidth: Math.max(logoW, d)
            readonly property real sideHeight: logoH + 14 + d
            readonly property real formWidth: view.compact
                ? Math.max(0, Math.min(view.formMaxWidth, width - 2 * padX - sideWidth - gap))
                : columnWidth
            readonly property real stackedFixed: view.logoTop + logoH + d + form.height + 4 * gap + 2 * spacerMin
            readonly property real naturalHeight: view.compact
                ? Math.max(sideHeight, form.height) + 2 * padY
                : stackedFixed + 2 * padY
            // Stacked: the spacers share whatever height is left.
            readonly property real spacer: spacerMin + Math.max(0, height - naturalHeight) / 2
            readonly property real rowLeft: (width - (sideWidth + gap + formWidth)) / 2
            readonly property real rowTop: (height - Math.max(sideHeight, form.height)) / 2

            Item {
                id: logoBox
                objectName: "logo"
                width: logo.implicitWidth
                height: logo.implicitHeight
                x: view.compact ? arrangement.rowLeft + (arrangement.sideWidth - width) / 2
                                : (arrangement.width - width) / 2
                y: view.compact ? arrangement.rowTop + (Math.max(arrangement.sideHeight, form.height) - arrangement.sideHeight) / 2
                                : arrangement.padY + view.logoTop
                Logo {
                    id: logo
                    anchors.centerIn: parent
                    scale: view.logoScale
                }
            }
            JoinHeader {
                id: header
                objectName: "header"
                session: view.session
                size: arrangement.d
                x: view.compact ? arrangement.rowLeft + (arrangement.sideWidth - width) / 2
                                : (arrangement.width - width) / 2
                y: view.compact ? logoBox.y + logoBox.height + 14
                                : logoBox.y + logoBox.height + arrangement.gap + arrangement.spacer + arrangement.gap
            }
            JoinForm {
                id: form
                objectName: "form"
                session: view.session
                view: view
                width: arrangement.formWidth
                x: view.compact ? arrangement.rowLeft + arrangement.sideWidth + arrangement.gap
                                : (arrangement.width - width) / 2
                y: view.compact ? arrangement.rowTop + (Math.max(arrangement.sideHeight, height) - height) / 2
                                : header.y + header.height + arrangement.gap + arrangement.spacer + arrangement.gap
            }
        }
    }

    // While the scanner is up the form under it is not read out; its fields keep
    // their focus.
    AccessibleCover {
        target: flick
        active: scanner.active
    }

    // The QR scanner over the whole screen while it is asked for; it dismisses
    // itself, and each presentation starts afresh.
    Loader {
        id: scanner
        objectName: "scanner"
        anchors.fill: parent
        active: view.scanning
        sourceComponent: QRScannerSheet {
            onFound: text => view.codeScanned(text)
            onDismissed: view.scanning = false
        }
    }
}
