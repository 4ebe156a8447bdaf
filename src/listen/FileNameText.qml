import QtQuick
import Corvintale.Design

// A file's name on one line: when it is too wide, its middle gives way and its
// extension stays ("very long na….txt"), so the kind of file still shows.
V2Text {
    id: label
    property string name: ""
    // A dot this close to the end starts an extension worth keeping.
    readonly property int kMaxExtension: 8
    readonly property int dot: name.lastIndexOf(".")
    readonly property string extension: dot > 0 && name.length - dot <= kMaxExtension ? name.substring(dot) : ""
    // The whole name's width on one line.
    readonly property real fullWidth: whole.advanceWidth
    readonly property bool fits: fullWidth <= width

    text: fits || extension === "" ? name : stem.elidedText + extension
    elide: Text.ElideMiddle // what is left over when even the extension does not fit
    maximumLineCount: 1

    TextMetrics { id: whole; font: label.font; text: label.name }
    TextMetrics { id: ext; font: label.font; text: label.extension }
    TextMetrics {
        id: stem
        font: label.font
        text: label.name.substring(0, label.name.length - label.extension.length)
        elide: Text.ElideRight
        elideWidth: Math.max(0, label.width - ext.advanceWidth)
    }
}
