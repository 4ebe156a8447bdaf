import QtQuick
import Corvintale.Design

// The pictures area the listening screen builds: the arrangement of what is shared,
// dimmed under "Reconnecting…" and taking no touches unless the session is live.
Item {
    id: area
    objectName: "pictures"
    required property QtObject session
    property real tileH: 0
    // Framed to a height by its layout; otherwise as tall as its rows.
    property bool framed: false

    readonly property bool live: session.state === Session.Live
    implicitHeight: inner.height

    PicturesInner {
        id: inner
        width: area.width
        y: area.framed ? Math.max(0, (area.height - height) / 2) : 0
        areaHeight: area.framed ? area.height : 0
        session: area.session
        tileH: area.tileH
        opacity: area.live ? 1 : 0.25
        enabled: area.live
    }
    V2Text {
        objectName: "reconnectingNote"
        visible: !area.live
        anchors.centerIn: inner
        text: "Reconnecting…"
        font.pointSize: Theme.scaledFontPoints(14)
        font.weight: Font.DemiBold
        color: Theme.soft
    }
}
