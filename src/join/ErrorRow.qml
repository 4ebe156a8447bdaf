import QtQuick
import Corvintale.Design
import Corvintale.Join

// The warning row of a failed or ended session: an amber triangle and the
// session's sentence on a faint amber card.
Rectangle {
    id: row
    property string sentence
    readonly property color amber: Qt.rgba(242 / 255, 181 / 255, 68 / 255, 1)
    readonly property real inset: 12

    implicitHeight: content.implicitHeight + 2 * inset
    radius: 12
    color: Qt.rgba(amber.r, amber.g, amber.b, 0.12)
    border.width: 1
    border.color: Qt.rgba(amber.r, amber.g, amber.b, 0.5)

    Row {
        id: content
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: row.inset
        spacing: 8

        Image {
            id: symbol
            // As tall as one line of the sentence, nudged down to sit on its first line.
            readonly property real lineHeight: label.font.pixelSize > 0 ? label.font.pixelSize : label.font.pointSize * 96 / 72
            width: lineHeight * 24 / 22
            height: lineHeight
            y: (firstLine.height - height) / 2
            source: "icons/exclamationmark.triangle.fill.svg"
            sourceSize: Qt.size(Math.ceil(width * 3), Math.ceil(height * 3))
        }
        V2Text {
            id: label
            objectName: "errorSentence"
            width: Math.min(implicitWidth, row.width - 2 * row.inset - symbol.width - content.spacing)
            text: row.sentence
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            font.pointSize: Theme.scaledFontPoints(15)
            color: Theme.text
        }
    }
    TextMetrics { id: firstLine; font: label.font; text: "Ag" }
}
