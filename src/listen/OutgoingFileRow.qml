import QtQuick
import QtQuick.Controls.Basic
import Corvintale.Design
import Corvintale.Listen
import "ChatSymbols.js" as Symbols
import "ChatStyle.js" as Style

// A file the listener is sending: its name, the upload's progress while it runs,
// its size and how it is going. At the trailing edge.
Item {
    id: row
    objectName: "outgoingFile"
    required property var m
    readonly property bool hasProgress: m.progress !== undefined && m.progress !== null
    implicitHeight: card.height

    Rectangle {
        id: card
        anchors.right: parent.right
        width: Math.min(row.width, icon.width + content.spacing + texts.implicitTextWidth + 20)
        height: content.implicitHeight + 20
        radius: 12
        color: Theme.surface

        Row {
            id: content
            x: 10
            y: 10
            width: card.width - 20
            spacing: 10
            ChatSymbol {
                id: icon
                anchors.verticalCenter: parent.verticalCenter
                size: Theme.scaledFontPoints(Style.title2(Form.isMac)) * 1.2
                path: Symbols.docFill
                color: Theme.secondary
            }
            Column {
                id: texts
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                readonly property real kBarWidth: 160
                readonly property real implicitTextWidth: Math.max(fileName.fullWidth, status.implicitWidth,
                                                                   row.hasProgress ? kBarWidth : 0)
                // As wide as its texts (or the bar), within the card.
                width: Math.min(Math.max(fileName.fullWidth, status.implicitWidth,
                                         row.hasProgress ? kBarWidth : 0),
                                content.width - content.spacing - icon.width)
                FileNameText {
                    id: fileName
                    width: parent.width
                    name: row.m.text
                    color: Theme.text
                    font.pointSize: Theme.scaledFontPoints(Style.body(Form.isMac))
                }
                ProgressBar {
                    objectName: "uploadProgress"
                    visible: row.hasProgress
                    width: parent.width
                    from: 0
                    to: 1
                    value: row.hasProgress ? row.m.progress : 0
                    background: Rectangle { implicitHeight: 4; radius: 2; color: Theme.line }
                    contentItem: Item {
                        implicitHeight: 4
                        Rectangle {
                            width: parent.width * (row.hasProgress ? row.m.progress : 0)
                            height: parent.height
                            radius: 2
                            color: Theme.accent
                        }
                    }
                }
                V2Text {
                    id: status
                    objectName: "uploadStatus"
                    width: parent.width
                    elide: Text.ElideRight
                    text: ChatText.byteCount(row.m.size) + " \u00b7 " + (row.m.note || "")
                    color: Theme.secondary
                    font.pointSize: Theme.scaledFontPoints(12)
                }
            }
        }
    }
}
