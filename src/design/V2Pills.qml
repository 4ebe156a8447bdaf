import QtQuick
import Corvintale.Design

// A row of choices in a capsule track. Tapping an item calls `pick` with its index;
// the caller owns the choice and passes it back as `selected`. When that happens
// inside `pick`, the glowing ring slides to the new item on a spring; a change of
// `selected` made at any other time moves the ring at once. The cells share the
// width equally; the implicit width is what gives each the widest label at the
// kit's size.
Item {
    id: root
    property var items: []
    property int selected: -1
    property var dimmed: []      // indices shown faded (still tappable)
    property var pick: null      // function(index)

    // True only while `pick` runs: the ring slides for changes made then.
    property bool _sliding: false
    readonly property int _count: items ? items.length : 0
    readonly property real _cellWidth: _count > 0 ? strip.width / _count : 0
    readonly property bool _hasSelection: selected >= 0 && selected < _count
    readonly property real _labelPoints: Theme.scaledFontPoints(14)
    // A label stands this far in from its cell's edges: clear of the ring, which
    // reaches 4 over a neighbour's cell, by 4 more.
    readonly property real kLabelInset: 8
    // The widest label at the kit's size; each cell is as wide as the widest needs.
    readonly property real _widestLabel: {
        let widest = 0
        for (let i = 0; i < _count; ++i)
            widest = Math.max(widest, metrics.advanceWidth(items[i]))
        return metrics.font.pointSize > 0 ? widest : 0
    }
    // Every label of the row at one size: the kit's, or where the row is narrower
    // than its widest label needs, one smaller size for all (down to 0.7 of it)
    // before ends are cut. Text is drawn at whole pixel sizes, and its width grows
    // with the pixel size: the smaller size is the largest whole one that fits.
    readonly property int _labelPixels: measure.fontInfo.pixelSize
    readonly property bool _shrunk: _widestLabel > _cellWidth - 2 * kLabelInset
    readonly property int _rowPixels: {
        if (!_shrunk || _widestLabel <= 0)
            return _labelPixels
        const room = Math.max(0, _cellWidth - 2 * kLabelInset - 1) // a pixel for rounding
        return Math.max(Math.ceil(0.7 * _labelPixels), Math.floor(_labelPixels * room / _widestLabel))
    }
    readonly property font _labelFont: _shrunk ? Qt.font({ pixelSize: _rowPixels, weight: Font.DemiBold })
                                               : Qt.font({ pointSize: _labelPoints, weight: Font.DemiBold })

    // The selection spring: response 0.32 s, damping fraction 0.8, as
    // spring = 0.016 (2 pi / response)^2 and damping = 0.016 * 4 pi * fraction / response.
    readonly property real _spring: 0.016 * Math.pow(2 * Math.PI / 0.32, 2)
    readonly property real _damping: 0.016 * 4 * Math.PI * 0.8 / 0.32

    implicitWidth: strip.implicitWidth + 10
    implicitHeight: strip.implicitHeight + 8

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(8 / 255, 9 / 255, 11 / 255, 1)
    }

    Item {
        id: strip
        anchors.fill: parent
        anchors.leftMargin: 5
        anchors.rightMargin: 5
        anchors.topMargin: 4
        anchors.bottomMargin: 4
        implicitHeight: measure.implicitHeight
        implicitWidth: root._count * (Math.ceil(root._widestLabel) + 2 * root.kLabelInset)

        FontMetrics {
            id: metrics
            font.pointSize: root._labelPoints
            font.weight: Font.DemiBold
        }
        V2Text { // the height of one item's label
            id: measure
            visible: false
            text: "Ag"
            font.pointSize: root._labelPoints
            font.weight: Font.DemiBold
            topPadding: 11
            bottomPadding: 11
        }

        V2GlowRing {
            id: ring
            objectName: "ring"
            z: 0.5 // above the other items, below the selected item's label
            visible: root._hasSelection
            x: root._hasSelection ? root.selected * root._cellWidth - 4 : 0
            y: -6
            width: root._cellWidth + 8
            height: strip.height + 12
            Behavior on x {
                enabled: root._sliding
                SpringAnimation { spring: root._spring; damping: root._damping; epsilon: 0.05 }
            }
        }

        Repeater {
            id: repeater
            model: root._count
            delegate: Item {
                id: cell
                required property int index
                readonly property bool isSelected: index === root.selected
                readonly property alias button: tap
                objectName: "pill" + index
                x: index * root._cellWidth
                width: root._cellWidth
                height: strip.height
                z: isSelected ? 1 : 0

                V2Text {
                    id: label
                    anchors.fill: parent
                    Accessible.ignored: true // the button over it is read with this name
                    text: root.items[cell.index]
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font: root._labelFont
                    wrapMode: Text.NoWrap
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    leftPadding: root.kLabelInset
                    rightPadding: root.kLabelInset
                    topPadding: 11
                    bottomPadding: 11
                    color: root.dimmed && root.dimmed.indexOf(cell.index) >= 0 ? Qt.rgba(1, 1, 1, 0.35) : "white"
                }
                V2Button {
                    id: tap
                    objectName: "pillButton"
                    anchors.fill: parent
                    containmentMask: Rectangle { width: cell.width; height: cell.height; radius: cell.height / 2 }
                    Accessible.name: label.text
                    checkedState: cell.isSelected
                    // Left and Right move along the row; Space or Return picks.
                    Keys.onLeftPressed: root.focusItem(cell.index - 1)
                    Keys.onRightPressed: root.focusItem(cell.index + 1)
                    onClicked: {
                        root._sliding = true
                        if (root.pick)
                            root.pick(cell.index)
                        root._sliding = false
                    }
                }
            }
        }
    }

    function focusItem(i) {
        const it = repeater.itemAt(Math.max(0, Math.min(i, _count - 1)))
        if (it)
            it.button.forceActiveFocus(Qt.TabFocusReason)
    }

    // The track's outline, over everything and taking no touches.
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.4)
    }
}
