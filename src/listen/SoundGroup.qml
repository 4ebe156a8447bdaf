import QtQuick
import Corvintale.Design
import "ListenText.js" as ListenText

// The sound group: the latency choice (with the automatic pick in its caption) and
// the quality choice with the current sample rate. Its rows join the enclosing
// column; `spacing` is that column's.
Column {
    id: group
    required property QtObject session
    property bool trailingSpacer: false

    // Room left clear under the last row of the landscape column.
    readonly property real kTrailingSpace: 80

    width: parent ? parent.width : implicitWidth
    // The width its controls take at their full size.
    readonly property real neededWidth: Math.max(latency.implicitWidth, quality.implicitWidth)

    SectionLabel {
        objectName: "latencyCaption"
        t: ListenText.latencyCaption(group.session.latency, group.session.autoPick)
    }
    Segmented {
        id: latency
        objectName: "latency"
        width: group.width
        items: ListenText.latencyItems
        selected: group.session.latency
        pick: i => group.latencyPicked(i)
    }
    SectionLabel {
        t: "QUALITY"
    }
    Segmented {
        id: quality
        objectName: "quality"
        width: group.width
        items: ListenText.qualityItems
        selected: ListenText.qualitySelected(group.session.quality, group.session.aacOK)
        dimmed: group.session.aacOK ? [] : [ListenText.kAacIndex]
        pick: i => group.qualityPicked(i)
    }
    V2Text {
        objectName: "rate"
        text: ListenText.rateText(group.session.rate)
        font.pointSize: Theme.scaledFontPoints(13)
        color: Theme.secondary
    }
    Item {
        visible: group.trailingSpacer
        width: 1
        height: group.kTrailingSpace
    }

    // Every pick is an assignment, also of the current value: its side effect
    // re-applies the player's latency target.
    function latencyPicked(i) {
        session.latency = i
    }
    function qualityPicked(i) {
        session.pickQuality(ListenText.qualityKeys[i])
    }
}
