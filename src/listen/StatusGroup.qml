import QtQuick
import Corvintale.Design

import "ListenText.js" as ListenText

// The status group: what is happening in one sentence, the session's action row,
// the A/B comparison while the studio runs one, and the camera's note. Its rows
// join the enclosing column; `spacing` is that column's.
Column {
    id: group
    required property QtObject session

    readonly property string statusText: ListenText.statusText(session, {
        Error: Session.Error, Finding: Session.Finding,
        Connecting: Session.Connecting, Offline: Session.Offline })

    width: parent ? parent.width : implicitWidth
    // The width its controls take at their full size.
    readonly property real neededWidth: Math.max(actRow.fullWidth + actRow.kFitMargin,
                                                 compare.visible ? compare.implicitWidth : 0)

    // A new sentence is told to a screen reader as it comes.
    onStatusTextChanged: news.say(statusText)

    V2Text {
        objectName: "statusLine"
        width: group.width
        visible: text !== "" // an empty sentence takes no room in the column
        text: group.statusText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.pointSize: Theme.scaledFontPoints(13)
        color: Theme.soft
        V2Announcer { id: news }
    }

    // The session action row (camera, switch camera, talk, mono), 2 above and below.
    Item {
        objectName: "actRowPlace"
        width: group.width
        height: actRow.implicitHeight + 4
        V2ActRow {
            id: actRow
            objectName: "actRow"
            y: 2
            width: parent.width
            session: group.session
        }
    }

    SectionLabel {
        visible: group.session.abOn
        t: "COMPARE WITH A REFERENCE"
    }
    Segmented {
        id: compare
        objectName: "compare"
        visible: group.session.abOn
        width: group.width
        items: ListenText.abItems(group.session.abAName, group.session.abName)
        selected: group.session.abB ? 1 : 0
        enabled: group.session.abClient
        pick: i => group.abPicked(i)
    }

    V2Text {
        objectName: "camNote"
        visible: group.session.camNote !== ""
        width: group.width
        text: group.session.camNote
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.pointSize: Theme.scaledFontPoints(13)
        color: Theme.soft
    }

    function abPicked(i) {
        session.tapAB(i === 1)
    }
}
