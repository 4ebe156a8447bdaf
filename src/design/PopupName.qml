import QtQuick

// A popup's name and description for screen readers. Qt reads a popup as a
// dialog, named by nothing of its own: its item, the parent of `content` (the
// popup's content item), takes the name and description given here.
QtObject {
    id: naming
    required property Item content
    property string name
    property string description

    readonly property Item _item: content ? content.parent : null
    on_ItemChanged: {
        if (!_item)
            return
        _item.Accessible.name = Qt.binding(() => naming.name)
        _item.Accessible.description = Qt.binding(() => naming.description)
    }
}
