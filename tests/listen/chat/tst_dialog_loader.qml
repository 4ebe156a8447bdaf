import QtQuick
import QtQuick.Dialogs
import QtTest
import Corvintale.Listen

// A dialog made through its loader: Qt's own file dialog opens and closes; where
// Qt cannot make it, a plain line stands in its place and nothing else happens.
Item {
    id: top
    width: 1000
    height: 680

    DialogLoader {
        id: place
        unavailableText: "Can't open the file picker here."
        sourceComponent: FileDialog { objectName: "testPicker" }
    }
    SignalSpy { id: unavailable; target: place; signalName: "unavailable" }

    TestCase {
        name: "DialogLoader"
        when: windowShown

        function cleanup() {
            if (place.item)
                place.item.close()
            place.implementation = "qrc:/qt-project.org/imports/QtQuick/Dialogs/quickimpl/qml/FileDialog.qml"
            unavailable.clear()
        }

        function test_opensAndCloses() {
            place.open()
            verify(place.item, "made on opening")
            tryCompare(place.item, "visible", true)
            place.item.close()
            tryCompare(place.item, "visible", false)
            compare(unavailable.count, 0)
        }

        function test_lineInPlaceOfWhatCannotBeMade() {
            place.implementation = "qrc:/no/such/FileDialog.qml"
            place.open()
            compare(unavailable.count, 1)
            compare(place.item, null, "no dialog is made")
            const note = findChild(place, "dialogUnavailable")
            tryCompare(note, "opened", true)
            compare(note.text, "Can't open the file picker here.")
        }
    }
}
