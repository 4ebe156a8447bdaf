import QtQuick
import QtQuick.Dialogs
import Corvintale.Design
import Corvintale.Listen
import "ChatSymbols.js" as Symbols
import "ChatStyle.js" as Style

// A file the studio posted: a card that downloads and opens it, and a Save button
// that offers it in a save dialog, opening in the Downloads folder.
Item {
    id: row
    objectName: "receivedFile"
    required property var m
    implicitHeight: cells.height

    ReceivedFile {
        id: file
        lineId: String(row.m.id)
        address: row.m.file
        name: row.m.text
    }
    readonly property alias file: file
    readonly property string status: file.loading ? "opening\u2026"
                                   : file.failed ? "couldn't open, tap to retry"
                                   : file.noOpener ? "no app here opens this file" : "tap to open"

    // While the file is being saved, the save dialog offers it under its own name.
    readonly property bool saving: file.saving
    onSavingChanged: if (saving) saveDialog.open()
    DialogLoader {
        id: saveDialog
        unavailableText: "Can't open the save dialog here."
        onUnavailable: Qt.callLater(() => file.cancelSave())  // not inside the change that opened it
        sourceComponent: FileDialog {
            objectName: "saveDialog"
            fileMode: FileDialog.SaveFile
            acceptLabel: "Save"
            currentFolder: PickerFolders.downloads()
            selectedFile: file.suggestedSave()
            onAccepted: file.saveTo(selectedFile)
            onRejected: file.cancelSave()
        }
    }

    // The texts' room in the card: its padding, the symbol and its gap, and the
    // spinner's room while loading (counted always, so the row does not jump).
    readonly property real cardExtras: 20 + symbol.width + 10 + 28
    // Where the status line does not fit beside the Save button, Save goes under
    // the card; a long name gives way in its middle either way.
    readonly property bool stacked: width - cardExtras - cells.columnSpacing - save.implicitWidth
                                    < fileStatus.implicitWidth
    readonly property real textRoom: width - cardExtras + (spinner.visible ? 0 : 28)
                                     - (stacked ? 0 : cells.columnSpacing + save.width)

    Grid {
        id: cells
        columns: row.stacked ? 1 : 2
        columnSpacing: 8
        rowSpacing: 8
        verticalItemAlignment: Grid.AlignVCenter
        V2Button {
            id: card
            objectName: "fileCard"
            plain: true
            focusRadius: 12
            Accessible.name: "Open " + row.m.text
            onClicked: file.open(false)
            leftPadding: 10
            rightPadding: 10
            topPadding: 10
            bottomPadding: 10
            background: Rectangle { radius: 12; color: Theme.surface }
            contentItem: Row {
                spacing: 10
                ChatSymbol {
                    id: symbol
                    anchors.verticalCenter: parent.verticalCenter
                    size: Theme.scaledFontPoints(Style.title2(Form.isMac)) * 1.2
                    path: Symbols.docFill
                    color: Theme.accent
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    // As wide as its texts, within what the row leaves the card.
                    width: Math.max(0, Math.min(Math.max(fileName.fullWidth, fileStatus.implicitWidth), row.textRoom))
                    FileNameText {
                        id: fileName
                        objectName: "fileName"
                        width: parent.width
                        name: row.m.text
                        color: Theme.text
                        font.pointSize: Theme.scaledFontPoints(Style.body(Form.isMac))
                    }
                    V2Text {
                        id: fileStatus
                        objectName: "fileStatus"
                        width: parent.width
                        elide: Text.ElideRight
                        text: ChatText.byteCount(row.m.size) + " \u00b7 " + row.status
                        color: Theme.secondary
                        font.pointSize: Theme.scaledFontPoints(12)
                    }
                }
                Spinner {
                    id: spinner
                    width: 18
                    height: 18
                    objectName: "fileSpinner"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: file.loading
                    color: Theme.accent
                }
            }
        }
        V2Button {
            id: save
            objectName: "saveFile"
            plain: true
            Accessible.name: "Save file as"
            focusRadius: 6
            onClicked: file.open(true)
            leftPadding: 12
            rightPadding: 12
            topPadding: 8
            bottomPadding: 8
            background: Rectangle {
                radius: 6
                color: Qt.rgba(1, 1, 1, 0.08)
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.3)
            }
            contentItem: Row {
                spacing: 6
                ChatSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    size: saveText.implicitHeight
                    path: Symbols.squareArrowDown
                    stroked: true
                    weight: 2.2
                    color: Qt.rgba(1, 1, 1, 0.92)
                }
                V2Text {
                    Accessible.ignored: true // read as the name of the button it labels
                    id: saveText
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Save"
                    color: Qt.rgba(1, 1, 1, 0.92)
                    font.pointSize: Theme.scaledFontPoints(14)
                    font.weight: Font.DemiBold
                }
            }
        }
    }
}
