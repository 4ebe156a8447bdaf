import QtQuick
import Corvintale.Design
import Corvintale.Listen
import "ChatStyle.js" as Style

// A text line: the sender, then the text with its web addresses as links; the
// text can be selected and copied. A screen reader reads it as one text, sender and
// line, holding its links.
TextEdit {
    id: line
    objectName: "textLine"
    required property var m
    readonly property color whoColor: m.mine ? Theme.secondary : Theme.accent
    readonly property string kGap: "  " // between the sender and the text

    readOnly: true
    selectByMouse: true
    selectByKeyboard: true
    persistentSelection: false
    wrapMode: TextEdit.Wrap
    textFormat: TextEdit.RichText
    color: Theme.text
    selectionColor: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.4)
    font.pointSize: Theme.scaledFontPoints(Style.body(Form.isMac))
    text: "<span style=\"white-space: pre-wrap\"><span style=\"font-weight: 600; color: " + whoColor + "\">"
          + ChatText.escaped(m.who) + kGap + "</span>" + "<style>a { color: " + Theme.accent + " }</style>"
          + ChatText.linkified(m.text) + "</span>"
    onLinkActivated: link => Qt.openUrlExternally(link)

    Accessible.role: Accessible.StaticText
    Accessible.name: m.who + ": " + m.text

    // Each link as a screen reader offers it, over where it is drawn.
    Repeater {
        model: ChatText.links(line.m.text)
        Item {
            required property var modelData
            readonly property int at: line.m.who.length + line.kGap.length + modelData.start
            readonly property rect first: line.positionToRectangle(at)
            readonly property rect last: line.positionToRectangle(at + modelData.length)
            x: first.x
            y: first.y
            width: last.y === first.y ? Math.max(1, last.x - first.x) : line.width - first.x
            height: first.height
            Accessible.role: Accessible.Link
            Accessible.name: modelData.text
            Accessible.onPressAction: Qt.openUrlExternally(modelData.url)
        }
    }

    // A pointing hand over links.
    HoverHandler {
        cursorShape: line.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor
    }
}
