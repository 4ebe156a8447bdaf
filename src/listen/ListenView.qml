import QtQuick
import Corvintale.Design
import Corvintale.Listen as Listen
import "ListenSizes.js" as Sizes

// The listening screen, shown while the session is offline, connecting or live. It
// lays out one of three layouts by the screen's size, and around it the floating
// reactions, the file drop target, the full-screen picture and the chat sheet; it
// also runs the password gate. It keeps only presentation state: every action goes
// to the session.
Item {
    id: listenView
    objectName: "listenView"
    required property QtObject session

    // The password alert's field, whether the alert shows, and whether a drag
    // with droppable items is over the screen.
    property string pw: ""
    property bool askPw: false
    property bool dropHover: false
    // The platform's trailing safe-area inset (phones in landscape); none on a desktop.
    property real trailingInset: 0

    readonly property string layout: Sizes.layoutFor(width, height)
    readonly property bool picturesActive: session.screenOK || session.videoOpen || session.camOn
                                          || session.peers.count > 0
    // The studio offered pictures last time: keep room for them until its "hello".
    readonly property bool picturesReserved: !session.helloed && Listen.ListenSettings.hadPics(session)

    // After a password request the alert waits this long, and shows only if the
    // studio still asks then: a "hello" right behind the request never shows it.
    readonly property int kPasswordRecheckMs: 450

    HeldLoader {
        id: content
        objectName: "layout"
        anchors.fill: parent
        component: listenView.layout === "wide" ? wide : listenView.layout === "landscape" ? landscape : portrait
        // The viewer covers it whole: hidden, it is neither read out nor reached by Tab.
        visible: !fullPictureCover.active
    }
    // The chat sheet covers part of it: still drawn, no longer read out.
    AccessibleCover {
        target: content
        active: chatSheet.presented
    }
    Component { id: wide; WideLayout { view: listenView } }
    Component { id: landscape; LandscapeLayout { view: listenView } }
    Component { id: portrait; PortraitLayout { view: listenView } }

    // The floating reactions, over everything and taking no input.
    Floats {
        anchors.fill: parent
        enabled: false
        session: listenView.session
    }

    DropArea {
        objectName: "dropTarget"
        anchors.fill: parent
        onEntered: listenView.dropHover = true
        onExited: listenView.dropHover = false
        onDropped: drop => {
            listenView.dropHover = false
            drop.accepted = listenView.dropped(drop)
        }
    }

    DropCard {
        objectName: "dropCard"
        visible: listenView.dropHover
        anchors.fill: parent
        anchors.margins: 16
        enabled: false
    }

    // The full-screen picture (for `session.full`) and, on phones and tablets, the
    // chat sheet (while `session.chatOpen`) stand here; when they are dismissed
    // they write back through fullPictureSet and chatSheetSet.
    HeldLoader {
        id: fullPictureCover
        objectName: "fullPictureCover"
        anchors.fill: parent
        // Keyed by the picture: another one presents the viewer anew.
        readonly property string item: listenView.session.full
        wanted: item !== ""
        onItemChanged: {
            if (active && status === Loader.Ready) {
                wanted = false
                wanted = Qt.binding(() => item !== "")
            }
        }
        component: FullPicture {
            session: listenView.session
            opened: fullPictureCover.item
            onDismiss: listenView.fullPictureSet("")
        }
    }
    ChatSheetCover {
        id: chatSheet
        objectName: "chatSheet"
        anchors.fill: parent
        view: listenView
        presented: listenView.session.chatOpen && !Form.isMac
    }

    // Each new line from others is told to a screen reader as it comes; lines that
    // come together (a replay) are told as their last.
    V2Announcer { id: chatNews }
    Connections {
        target: listenView.session.messages
        function onRowsInserted(parent, first, last) {
            const m = listenView.session.messages.get(last)
            if (!m.mine)
                chatNews.say(m.who + ": " + m.text)
        }
    }

    PasswordAlert { id: passwordAlert; view: listenView }
    // The alert takes the focus into its field as it opens; closed, it goes back.
    FocusHandback { open: listenView.askPw || passwordAlert.visible }

    // One delayed check per password request, each on its own: a second request
    // does not put off the first one's check.
    property int pendingRechecks: 0
    Component {
        id: passwordRecheck
        Timer {
            interval: listenView.kPasswordRecheckMs
            running: true
            onTriggered: {
                listenView.pendingRechecks -= 1
                listenView.showPasswordIfStillAsked()
                destroy()
            }
        }
    }

    // Every change of the gate closes the alert; a password request opens it again
    // a moment later, also after a wrong password.
    function gateChanged() {
        askPw = false
        if (session.gate.kind === "password") {
            pendingRechecks += 1
            passwordRecheck.createObject(listenView)
        }
    }
    function showPasswordIfStillAsked() {
        if (session.gate.kind === "password")
            askPw = true
    }

    // The screen starts on its main control, the play/pause button: the first control
    // in the Tab order that is one. It acts only while live: where the keyboard is on
    // no control when the session turns live, it goes there then.
    Connections {
        target: listenView.session
        function onStateChanged() {
            const at = listenView.Window.activeFocusItem
            // A turn later, once the controls have taken the new state.
            if (listenView.session.state === Session.Live && !(at && at.activeFocusOnTab))
                Qt.callLater(listenView.focusMain)
        }
    }
    function focusMain() {
        let it = nextItemInFocusChain(true)
        for (let i = 0; it && i < 100; ++i, it = it.nextItemInFocusChain(true)) {
            if (it.objectName === "playPause") {
                it.forceActiveFocus(Qt.TabFocusReason)
                return
            }
        }
    }

    // Hands the dropped items to the session; its answer is the drop's. The items
    // are the dropped links, or else the data of the drag's first type; a name the
    // dragging app suggests goes with a single item.
    function dropped(drop) {
        const nameType = "application/x-kde-suggestedfilename"
        const types = drop.formats.filter(f => f !== nameType)
        let items = drop.urls.map(u => ({ url: u }))
        if (items.length === 0 && types.length > 0)
            items = [{ data: drop.getDataAsArrayBuffer(types[0]), type: types[0] }]
        if (items.length === 1 && drop.formats.indexOf(nameType) >= 0)
            items[0].name = drop.getDataAsString(nameType)
        return session.handleDrop(items)
    }

    // The cover's and the sheet's writes: an equal value is dropped, another one is
    // assigned on the next turn of the main loop, never inside the write itself.
    function fullPictureSet(id) {
        deferredSet("full", id)
    }
    function chatSheetSet(open) {
        deferredSet("chatOpen", open)
    }
    function deferredSet(name, value) {
        if (session[name] === value)
            return
        Qt.callLater(() => { session[name] = value })
    }
}
