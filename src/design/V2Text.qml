import QtQuick

// The kit's text: every view shows text through it. Plain by construction, so a
// name or note from outside that looks like markup shows as it is written and
// never fetches an image; a view sets `textFormat` itself only for a line it builds
// and escapes on purpose. A screen reader reads it as static text.
Text {
    textFormat: Text.PlainText
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
