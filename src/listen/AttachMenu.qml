import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import Corvintale.Design
import Corvintale.Listen
import "ChatSymbols.js" as Symbols

// The chat's attachment button: a menu of "Files" and "Photos", each opening a
// picker whose file is sent to the studio. Inert and dimmed while a file is sending.
V2Button {
    id: attach
    objectName: "attachMenu"
    required property QtObject session
    plain: true
    width: 40
    height: 40
    enabled: !session.sending
    opacity: enabled ? (pressed ? 0.75 : 1) : 0.4
    focusRadius: 6
    Accessible.name: "Attach a file"
    onClicked: menu.open()

    background: Rectangle {
        radius: 6
        color: Qt.rgba(1, 1, 1, 0.08)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.3)
    }
    contentItem: Item {
        ChatSymbol {
            anchors.centerIn: parent
            size: 19
            path: Symbols.paperclip
            stroked: true
            weight: 2.2
            color: Qt.rgba(1, 1, 1, 0.92)
        }
    }

    Menu {
        id: menu
        objectName: "attachItems"
        y: -height - 6
        background: Rectangle {
            implicitWidth: 160
            radius: 10
            color: Theme.surface
            border.width: 1
            border.color: Theme.line
        }
        MenuItem {
            objectName: "attachFiles"
            text: "Files"
            readonly property string symbol: Symbols.folder
            contentItem: ItemLabel { item: parent }
            background: Item {}
            onTriggered: files.open()
        }
        MenuItem {
            objectName: "attachPhotos"
            text: "Photos"
            readonly property string symbol: Symbols.photo
            readonly property bool stroked: true
            contentItem: ItemLabel { item: parent }
            background: Item {}
            onTriggered: photos.open()
        }
    }

    component ItemLabel: Row {
        required property MenuItem item
        spacing: 10
        leftPadding: 12
        ChatSymbol {
            anchors.verticalCenter: parent.verticalCenter
            size: 17
            path: item.symbol
            stroked: item.stroked === true
            color: Theme.text
        }
        V2Text {
            anchors.verticalCenter: parent.verticalCenter
            text: item.text
            color: Theme.text
            font.pointSize: Theme.scaledFontPoints(15)
        }
    }

    // Any one file, from the home folder on.
    DialogLoader {
        id: files
        unavailableText: "Can't open the file picker here."
        sourceComponent: FileDialog {
            objectName: "filePicker"
            fileMode: FileDialog.OpenFile
            currentFolder: PickerFolders.home()
            onAccepted: attach.session.sendFile(selectedFile)
        }
    }
    // One picture or video, sent as a "Photo-…" copy.
    DialogLoader {
        id: photos
        unavailableText: "Can't open the photo picker here."
        sourceComponent: FileDialog {
            objectName: "photoPicker"
            fileMode: FileDialog.OpenFile
            nameFilters: ["Photos and videos (*.jpg *.jpeg *.png *.heic *.heif *.gif *.webp *.tif *.tiff *.bmp *.mp4 *.mov *.m4v *.webm *.mkv *.avi)"]
            currentFolder: PickerFolders.pictures()
            onAccepted: attach.session.sendFile(ChatPhotos.copy(selectedFile))
        }
    }
}
