import QtQuick
import Corvintale.Design
import Corvintale.Listen
import "PictureRules.js" as Rules

// One of the session's pictures full screen over black, the others in a filmstrip
// under it, with close, switch-camera and talk buttons. The picture zooms (pinch,
// double tap) and pans while zoomed; pulling it down (touch) or scrolling down
// closes the viewer. It follows the session: when the shown picture goes it moves
// to the first one left, and when none is left it closes.
Rectangle {
    id: viewer
    objectName: "fullPicture"
    required property QtObject session
    // The picture the viewer was opened for; from then on it keeps its own `big`.
    required property string opened
    // Closes the viewer: its presenter clears the session's full-screen picture.
    signal dismiss()

    property string big: opened
    // How far the picture is pulled down, in points.
    property real drag: 0
    property real zoom: 1
    property real zoom0: 1
    property real panX: 0
    property real panY: 0
    property real pan0X: 0
    property real pan0Y: 0

    color: "black"
    focus: true
    Keys.onEscapePressed: dismiss()

    readonly property bool isMac: Form.isMac
    readonly property QtObject video: session.video
    // Bumped on every assignment of the peers, so what reads them looks again.
    property int peersSeen: 0
    readonly property var peerIds: {
        peersSeen
        const ids = []
        for (let i = 0; i < session.peers.count; ++i)
            ids.push(session.peers.get(i).id)
        return ids
    }
    readonly property var list: Rules.pictureList(PictureInfo.present(video.screen), PictureInfo.present(video.camera),
                                                  session.camOn, peerIds)
    readonly property var strip: Rules.filmstrip(list, big)
    readonly property real thumbW: Rules.thumbWidth(width, list.length)
    readonly property real thumbH: Rules.thumbHeight(thumbW)
    // A touch pull that is released fast closes when its end, projected this far
    // ahead at the release speed, passes the predicted threshold.
    readonly property real kFlickProjection: 0.25 // seconds
    // Wheels without scroll phases: a notch counts this many points, and the scroll
    // ends after this long without a notch.
    readonly property real kPointsPerNotch: 40
    readonly property int kScrollEndGapMs: 250
    readonly property real kMargin: 14

    Connections {
        target: viewer.session.peers
        function onAssigned() { viewer.peersSeen += 1 }
    }
    onListChanged: follow()
    onBigChanged: {
        zoom = zoom0 = 1
        panX = panY = pan0X = pan0Y = 0
    }
    Connections {
        target: Qt.application
        function onStateChanged() {
            if (Qt.application.state !== Qt.ApplicationActive)
                viewer.withSpring(() => { viewer.drag = 0 })
        }
    }
    Component.onCompleted: forceActiveFocus()
    // Closed, the focus goes back to what opened the viewer.
    FocusHandback {
        open: true
        within: viewer
    }

    // The picture of an id, or undefined (a peer that is gone, the own camera
    // before its first preview).
    function pictureOf(id) {
        peersSeen
        if (id === "s")
            return video.screen
        if (id === "c")
            return video.camera
        if (id === "m")
            return session.camOn ? session.myPreview : undefined
        const peer = peerOf(id)
        return peer ? peer.image : undefined
    }
    function peerOf(id) {
        peersSeen
        if (!id.startsWith("p"))
            return undefined
        for (let i = 0; i < session.peers.count; ++i) {
            const p = session.peers.get(i)
            if ("p" + p.id === id)
                return p
        }
        return undefined
    }

    function follow() {
        const next = Rules.followList(list, big)
        if (next === "")
            dismiss()
        else
            big = next
    }

    // Model values change at once; what is drawn follows through the shared spring
    // when a change is made inside withSpring.
    property bool springing: false
    function withSpring(change) {
        springing = true
        change()
        springing = false
    }

    // ---- Gestures (the handlers below call these) ----
    function dragMoved(tx, ty) {
        if (Rules.zoomed(zoom)) {
            panX = pan0X + tx
            panY = pan0Y + ty
        } else if (!isMac) {
            drag = Math.max(ty, 0)
        }
    }
    function dragReleased(ty, predictedTy) {
        if (Rules.zoomed(zoom)) {
            pan0X = panX
            pan0Y = panY
        } else if (isMac) {
            drag = 0
        } else if (Rules.pullCloses(ty, predictedTy)) {
            dismiss()
        } else {
            withSpring(() => { drag = 0 })
        }
    }
    function pinchChanged(magnification) {
        zoom = Rules.pinchZoom(zoom0, magnification)
    }
    function pinchEnded() {
        zoom0 = zoom
        if (!Rules.zoomed(zoom))
            withSpring(() => {
                zoom = zoom0 = 1
                panX = panY = pan0X = pan0Y = 0
            })
    }
    function doubleTapped() {
        withSpring(() => {
            if (Rules.zoomed(zoom)) {
                zoom = 1
                panX = panY = 0
            } else {
                zoom = Rules.kDoubleTapZoom
            }
            zoom0 = zoom
            pan0X = panX
            pan0Y = panY
        })
    }
    // A scroll's vertical translation, or undefined when it ends.
    function scrolled(value) {
        if (value !== undefined) {
            if (!Rules.zoomed(zoom))
                drag = Math.max(value, 0)
            return
        }
        if (Rules.scrollCloses(drag))
            dismiss()
        else
            withSpring(() => { drag = 0 })
    }
    function choose(id) {
        withSpring(() => { big = id })
        chosenIn.restart()
    }
    // A chosen picture fades in through the shared spring.
    property real chosenFade: 1
    SpringAnimation {
        id: chosenIn
        target: viewer
        property: "chosenFade"
        from: 0
        to: 1
        spring: Rules.kSpring
        damping: Rules.kSpringDampingValue
        epsilon: 0.01
    }

    // ---- What is drawn ----
    property real shownDrag: drag
    property real shownZoom: zoom
    property real shownPanX: panX
    property real shownPanY: panY
    Behavior on shownDrag { enabled: viewer.springing; SpringAnimation { spring: Rules.kSpring; damping: Rules.kSpringDampingValue; epsilon: 0.25 } }
    Behavior on shownZoom { enabled: viewer.springing; SpringAnimation { spring: Rules.kSpring; damping: Rules.kSpringDampingValue; epsilon: 0.002 } }
    Behavior on shownPanX { enabled: viewer.springing; SpringAnimation { spring: Rules.kSpring; damping: Rules.kSpringDampingValue; epsilon: 0.25 } }
    Behavior on shownPanY { enabled: viewer.springing; SpringAnimation { spring: Rules.kSpring; damping: Rules.kSpringDampingValue; epsilon: 0.25 } }

    // The scroll hook, behind everything: every wheel or touchpad scroll that
    // nothing above takes.
    MouseArea {
        objectName: "scrollHook"
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        property real total: 0
        onWheel: wheel => {
            // Positive when the content would move down, the way a pull goes.
            total += wheel.pixelDelta.y !== 0 ? wheel.pixelDelta.y : wheel.angleDelta.y / 120 * viewer.kPointsPerNotch
            viewer.scrolled(total)
            if (wheel.phase === Qt.ScrollEnd) {
                scrollEnd.stop()
                end()
            } else {
                scrollEnd.restart()
            }
        }
        function end() {
            total = 0
            viewer.scrolled(undefined)
        }
        Timer {
            id: scrollEnd
            interval: viewer.kScrollEndGapMs
            onTriggered: parent.end()
        }
    }

    // The big picture: pulled down and shrunk by the pull, zoomed and panned.
    Item {
        id: pulled
        objectName: "pulled"
        width: viewer.width
        height: viewer.height
        y: viewer.shownDrag
        scale: Rules.pullScale(viewer.shownDrag)
        Item {
            id: zoomed
            objectName: "zoomed"
            width: parent.width
            height: parent.height
            x: viewer.shownPanX
            y: viewer.shownPanY
            scale: viewer.shownZoom
            opacity: viewer.chosenFade
            readonly property var image: viewer.pictureOf(viewer.big)
            readonly property bool exists: PictureInfo.present(image)
            FlipTurn {
                anchors.fill: parent
                session: viewer.session
                on: viewer.big === "m"
                visible: zoomed.exists
                PictureImage {
                    id: bigImage
                    objectName: "bigImage"
                    anchors.fill: parent
                    image: zoomed.image
                }
            }
            TapHandler {
                enabled: zoomed.exists
                onDoubleTapped: viewer.doubleTapped()
            }
        }
        Spinner {
            objectName: "bigSpinner"
            visible: !zoomed.exists
            anchors.centerIn: parent
            color: Theme.secondary
        }
        // Another listener's picture that stopped coming.
        HeldLoader {
            readonly property var peer: viewer.peerOf(viewer.big)
            wanted: peer !== undefined
            x: (parent.width - bigImage.paintedWidth) / 2
            y: (parent.height - bigImage.paintedHeight) / 2
            width: bigImage.paintedWidth
            height: bigImage.paintedHeight
            component: StaleCover {
                objectName: "bigStaleCover"
                name: parent.peer ? parent.peer.name : ""
                at: parent.peer ? parent.peer.at : 0
            }
        }
    }

    DragHandler {
        id: dragging
        target: null
        dragThreshold: 8
        property real lastY: 0
        onTranslationChanged: {
            if (!active)
                return
            lastY = translation.y
            viewer.dragMoved(translation.x, translation.y)
        }
        onActiveChanged: {
            if (active)
                return
            viewer.dragReleased(lastY, lastY + centroid.velocity.y * viewer.kFlickProjection)
            lastY = 0
        }
    }
    PinchHandler {
        target: null
        onActiveScaleChanged: if (active) viewer.pinchChanged(activeScale)
        onActiveChanged: if (!active) viewer.pinchEnded()
    }

    // The controls: the top row, and the filmstrip at the bottom.
    Item {
        anchors.fill: parent
        anchors.margins: viewer.kMargin

        Row {
            id: topRow
            anchors.right: parent.right
            spacing: 8
            FlipCamButton {
                session: viewer.session
                size: 40
            }
            TalkButton {
                session: viewer.session
            }
        }
        Rectangle {
            objectName: "closeButton"
            width: 40
            height: 40
            radius: 6
            color: Qt.rgba(Theme.background.r, Theme.background.g, Theme.background.b, 0.75)
            Image {
                anchors.centerIn: parent
                width: 15
                height: 15
                sourceSize: Qt.size(45, 45)
                source: "icons/xmark.svg"
            }
            V2Button {
                anchors.fill: parent
                focusRadius: parent.radius
                Accessible.name: "Close"
                onClicked: viewer.dismiss()
            }
        }

        Row {
            objectName: "filmstrip"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            spacing: 8
            Repeater {
                model: viewer.strip
                Item {
                    id: thumb
                    objectName: "thumb_" + modelData
                    required property string modelData
                    readonly property var image: viewer.pictureOf(modelData)
                    readonly property bool mine: modelData === "m"
                    width: viewer.thumbW
                    height: viewer.thumbH
                    readonly property real kRadius: 10

                    V2Shadow {
                        anchors.fill: thumbShape
                        source: thumbShape
                        horizontalOffset: 0
                        verticalOffset: 6
                        radius: 10
                        samples: 21
                        color: Qt.rgba(0, 0, 0, 0.6)
                    }
                    Rectangle {
                        id: thumbShape
                        anchors.fill: parent
                        radius: thumb.kRadius
                        color: PictureColors.slate
                    }
                    FlipTurn {
                        anchors.fill: parent
                        session: viewer.session
                        on: thumb.mine
                        visible: PictureInfo.present(thumb.image)
                        PictureImage {
                            anchors.fill: parent
                            image: thumb.image
                            fill: true
                            radius: thumb.kRadius
                        }
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: thumb.kRadius
                        color: "transparent"
                        border.width: 1.5
                        border.color: thumb.mine ? Theme.accent : Qt.rgba(1, 1, 1, 0.35)
                    }
                    V2Button {
                        anchors.fill: parent
                        focusRadius: thumb.kRadius
                        Accessible.name: Rules.pictureName(thumb.modelData, viewer.peerOf(thumb.modelData))
                        onClicked: viewer.choose(thumb.modelData)
                    }
                }
            }
        }
    }
}
