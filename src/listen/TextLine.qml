import QtQuick
import Corvintale.Design
import Corvintale.Listen
import "ChatStyle.js" as Style

// A text line: the sender, then the text with its web addresses as links; the
// text can be selected and copied.
TextEdit {
    id: line
    objectName: "textLine"
    required property var m
    readonly property color whoColor: m.mine ? Theme.secondary : Theme.accent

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
          + ChatText.escaped(m.who) + "  </span>" + "<style>a { color: " + Theme.accent + " }</style>"
          + ChatText.linkified(m.text) + "</span>"
    onLinkActivated: link => Qt.openUrlExternally(link)

    // A pointing hand over links.
    HoverHandler {
        cursorShape: line.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor
    }
}
