import QtQuick
import QtQuick.Controls.Basic

// A dialog of Qt Quick Dialogs, made when it is first opened. Where the desktop
// has no dialog of its own, Qt draws one from QML of its own, which needs further
// modules (the file dialog needs Qt.labs.folderlistmodel); when that QML cannot
// load, Qt 6.4 crashes as the dialog opens. So it is checked before each opening,
// and when it cannot be made the listener sees `unavailableText` here instead.
Loader {
    id: place
    // The plain line shown in place of the dialog.
    required property string unavailableText
    // The QML Qt draws its own file dialog from.
    property url implementation: "qrc:/qt-project.org/imports/QtQuick/Dialogs/quickimpl/qml/FileDialog.qml"
    // The dialog could not be made; nothing was opened.
    signal unavailable()

    anchors.fill: parent
    active: false

    function open() {
        active = true
        if (status === Loader.Ready && Qt.createComponent(implementation).status === Component.Ready) {
            item.open()
            return
        }
        active = false
        note.open()
        unavailable()
    }

    ToolTip {
        id: note
        objectName: "dialogUnavailable"
        text: place.unavailableText
        timeout: 5000
    }
}
