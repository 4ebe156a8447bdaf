import QtQuick
import Corvintale.Design
import Corvintale.Listen
import "PictureRules.js" as Rules

// Chooses the arrangement from what is shared and lays it out: the main picture,
// the studio's note, the strip of camera tiles, and the hint. The rows under the
// main picture are exactly as wide as it is drawn (`picW`), starting at its edge.
Column {
    id: inner
    required property QtObject session
    property real tileH: 0
    // The height the area is framed to; 0 while it takes its own height.
    property real areaHeight: 0
    // The own preview is the main picture instead of the studio camera.
    property bool swapped: false
    // The main picture's drawn width.
    property real picW: 0

    spacing: 10

    readonly property QtObject video: session.video
    readonly property bool hasScreen: PictureInfo.present(video.screen)
    readonly property bool hasCamera: PictureInfo.present(video.camera)
    // The own picture: the preview while the camera is on.
    readonly property var own: session.camOn ? session.myPreview : undefined
    readonly property bool hasOwn: session.camOn && PictureInfo.present(session.myPreview)
    readonly property int peerCount: session.peers.count
    readonly property string arrangement: Rules.arrangement(hasScreen, hasCamera, session.screenOK, session.camOn)
    readonly property real rowWidth: picW > 1 ? picW : width
    readonly property real rowX: (width - rowWidth) / 2

    readonly property bool corner: arrangement === "camera" && Rules.cornerAllowed(session.camOn, peerCount)
    readonly property bool ownIsMain: corner && swapped && hasOwn
    readonly property bool noteShown: arrangement === "camera" && session.screenOK && video.note !== ""
    readonly property bool stripCamera: arrangement === "screen" && hasCamera
    readonly property bool stripOwn: (arrangement === "screen" || (arrangement === "camera" && !corner)) && session.camOn
    readonly property bool stripPeers: arrangement !== "waiting" && !corner && peerCount > 0
    readonly property bool stripShown: stripCamera || stripOwn || stripPeers
    readonly property bool ownRow: arrangement === "waiting" && session.camOn

    // The main picture's width over height.
    readonly property real mainAspect: {
        switch (arrangement) {
        case "screen": return PictureInfo.aspect(video.screen)
        case "camera": return ownIsMain ? PictureInfo.aspect(own) : PictureInfo.aspect(video.camera)
        case "own": return hasOwn ? PictureInfo.aspect(own) : kSlateAspect
        }
        return kWaitingAspect
    }
    readonly property real kSlateAspect: 0.75
    readonly property real kWaitingAspect: 1.6
    readonly property real kRadius: 16
    // The camera tiles' height: in a short framed area (a phone on its side) they
    // give way, so that the main picture keeps the larger share.
    readonly property real kStripShare: 0.35
    readonly property real stripTileH: areaHeight > 0
        ? Math.min(Rules.tileSize(tileH, Form.isMac).height, kStripShare * areaHeight) : tileH
    // The height the main row may take: what the framed area leaves it.
    readonly property real mainRoom: {
        if (areaHeight <= 0)
            return Infinity
        let rest = hint.height
        for (const row of [note, strip, ownTileRow])
            if (row.visible)
                rest += row.height + spacing
        return Math.max(0, areaHeight - rest - spacing)
    }
    // The main picture fitted: at most the width, at most the room left.
    readonly property real mainHeight: mainAspect > 0 ? Math.min(width / mainAspect, mainRoom) : 0
    readonly property real mainWidth: mainHeight * mainAspect

    function report(w) {
        picW = Rules.followedWidth(picW, w)
    }
    function open(id) {
        session.full = id
    }

    // The swap fades the traded pictures in through the shared spring.
    property real swapFade: 1
    onSwappedChanged: swapIn.restart()
    SpringAnimation {
        id: swapIn
        target: inner
        property: "swapFade"
        from: 0
        to: 1
        spring: Rules.kSpring
        damping: Rules.kSpringDampingValue
        epsilon: 0.01
    }

    Connections {
        target: inner.session
        function onCamOnChanged() {
            if (!inner.session.camOn)
                inner.swapped = false
        }
    }

    // The main row, as wide as the area.
    Item {
        id: mainRow
        objectName: "mainRow"
        width: inner.width
        height: inner.mainHeight
        HeldLoader {
            anchors.fill: parent
            opacity: inner.corner ? inner.swapFade : 1
            component: ({ screen: screenMain, camera: cameraMain, own: ownMain })[inner.arrangement] || waitingMain
        }
        HeldLoader {
            objectName: "cornerPicture"
            wanted: inner.corner
            opacity: inner.swapFade
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 10
            component: cornerPicture
        }
    }

    V2Text {
        id: note
        objectName: "pictureNote"
        visible: inner.noteShown
        width: inner.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: inner.video.note
        font.pointSize: Theme.scaledFontPoints(13)
        color: Theme.soft
    }

    Flickable {
        id: strip
        objectName: "strip"
        visible: inner.stripShown
        x: inner.rowX
        width: inner.rowWidth
        height: tiles.height
        contentWidth: tiles.width
        contentHeight: tiles.height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        // Read out as the panel that holds the strip; the keyboard's place stays in view.
        Accessible.role: Accessible.Pane
        Viewport { flickable: strip }
        Row {
            id: tiles
            spacing: 8
            CamTile {
                objectName: "studioCameraTile"
                visible: inner.stripCamera
                session: inner.session
                tileH: inner.stripTileH
                image: inner.video.camera
                name: "Studio"
                onTapped: inner.open("c")
            }
            CamTile {
                objectName: "ownTile"
                visible: inner.stripOwn
                session: inner.session
                tileH: inner.stripTileH
                image: inner.own
                name: "You"
                mine: true
                onTapped: inner.open("m")
            }
            Repeater {
                model: inner.stripPeers ? inner.session.peers : null
                CamTile {
                    required property var model
                    objectName: "peerTile"
                    session: inner.session
                    tileH: inner.stripTileH
                    image: model.image
                    name: model.name
                    at: model.at
                    onTapped: inner.open("p" + model.id)
                }
            }
        }
    }

    // While waiting, the own tile stands under the placeholder and opens nothing.
    Item {
        id: ownTileRow
        visible: inner.ownRow
        x: inner.rowX
        width: inner.rowWidth
        height: waitingOwnTile.height
        CamTile {
            id: waitingOwnTile
            objectName: "waitingOwnTile"
            session: inner.session
            tileH: inner.stripTileH
            image: inner.own
            name: "You"
            mine: true
            tappable: false
        }
    }

    V2Text {
        id: hint
        x: inner.rowX
        width: inner.rowWidth
        text: "Tap a picture for full screen"
        font.pointSize: Theme.scaledFontPoints(12)
        color: Theme.secondary
    }

    Component {
        id: screenMain
        BigPicture {
            objectName: "screenPicture"
            image: inner.video.screen
            onDrawnWidthChanged: inner.report(drawnWidth)
            Component.onCompleted: inner.report(drawnWidth)
            onTapped: inner.open("s")
        }
    }
    Component {
        id: cameraMain
        FlipTurn {
            session: inner.session
            on: inner.ownIsMain
            BigPicture {
                objectName: "cameraPicture"
                anchors.fill: parent
                image: inner.ownIsMain ? inner.own : inner.video.camera
                onDrawnWidthChanged: inner.report(drawnWidth)
                Component.onCompleted: inner.report(drawnWidth)
                onTapped: inner.open(inner.ownIsMain ? "m" : "c")
            }
        }
    }
    Component {
        id: ownMain
        FlipTurn {
            session: inner.session
            on: true
            HeldLoader {
                anchors.fill: parent
                component: inner.hasOwn ? ownPicture : ownSlate
            }
            Component {
                id: ownPicture
                BigPicture {
                    objectName: "ownPicture"
                    image: inner.own
                    onDrawnWidthChanged: inner.report(drawnWidth)
                    Component.onCompleted: inner.report(drawnWidth)
                    onTapped: inner.open("m")
                }
            }
            Component {
                id: ownSlate
                Item {
                    Rectangle {
                        objectName: "ownSlate"
                        anchors.centerIn: parent
                        width: inner.mainWidth
                        height: inner.mainHeight
                        radius: inner.kRadius
                        color: PictureColors.slate
                        onWidthChanged: inner.report(width)
                        Component.onCompleted: inner.report(width)
                        V2Button {
                            anchors.fill: parent
                            focusRadius: inner.kRadius
                            Accessible.name: "Show your camera full screen"
                            onClicked: inner.open("m")
                        }
                    }
                }
            }
        }
    }
    Component {
        id: waitingMain
        Item {
            Picture {
                objectName: "waitingPicture"
                anchors.centerIn: parent
                width: inner.mainWidth
                height: inner.mainHeight
                radius: inner.kRadius
                label: inner.video.note !== "" ? inner.video.note : "Waiting for the studio's picture…"
                onWidthChanged: inner.report(width)
                Component.onCompleted: inner.report(width)
            }
        }
    }

    // Over the top-right corner of the main row: the picture that is not the main
    // one; a tap trades the two.
    Component {
        id: cornerPicture
        Item {
            id: box
            readonly property bool showsOwn: !inner.ownIsMain
            readonly property var image: showsOwn ? inner.own : inner.video.camera
            readonly property bool hasImage: PictureInfo.present(image)
            readonly property real kRadius: 12
            width: Rules.cornerWidth(inner.width)
            height: width / (hasImage ? PictureInfo.aspect(image) : inner.kSlateAspect)

            V2Shadow {
                anchors.fill: shadowShape
                source: shadowShape
                horizontalOffset: 0
                verticalOffset: 8
                radius: 12
                samples: 25
                color: Qt.rgba(0, 0, 0, 0.6)
            }
            Rectangle {
                id: shadowShape
                anchors.fill: parent
                radius: box.kRadius
                color: PictureColors.slate
            }
            FlipTurn {
                anchors.fill: parent
                session: inner.session
                on: box.showsOwn
                visible: box.hasImage
                PictureImage {
                    objectName: "cornerImage"
                    anchors.fill: parent
                    image: box.image
                    radius: box.kRadius
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: box.kRadius
                color: "transparent"
                border.width: 1.5
                border.color: Qt.rgba(1, 1, 1, 0.35)
            }
            V2Button {
                anchors.fill: parent
                focusRadius: box.kRadius
                Accessible.name: "Swap pictures"
                onClicked: inner.swapped = !inner.swapped
            }
        }
    }
}
