import QtQuick
import Corvintale.Design

// One chat line: a file the studio posted, a file the listener is sending, or a
// text line. `m` is the line's row of the session's messages.
HeldLoader {
    id: row
    required property var m
    required property QtObject session
    readonly property string kind: m.file !== undefined && m.file !== null && String(m.file) !== "" ? "received"
                                   : m.note !== undefined && m.note !== null ? "outgoing" : "text"
    objectName: "messageRow"
    component: kind === "received" ? received : kind === "outgoing" ? outgoing : textLine

    Component { id: textLine; TextLine { m: row.m; width: row.width } }
    Component { id: outgoing; OutgoingFileRow { m: row.m; width: row.width } }
    Component { id: received; ReceivedFileRow { m: row.m; width: row.width } }
}
