import QtQuick
import Corvintale.Design
import "ListenSizes.js" as Sizes

// One scrolling column, with the React and Chat buttons under it, or beside it in
// a wide enough trailing safe area.
Item {
    objectName: "portraitLayout"
    id: layout
    required property Item view
    readonly property QtObject session: view.session

    readonly property real pictureSize: Sizes.portraitPictureSize(width, height)
    readonly property real sideInset: Sizes.sideInset(view.trailingInset, width, height)
    readonly property bool sideButtons: Sizes.sideButtonsShown(sideInset)
    readonly property bool picturesTime: main.videoSeen || session.camOn || view.picturesReserved

    Backdrop {}

    MainColumn {
        id: main
        anchors.fill: parent
        session: layout.session
        inline: true
        bottomRow: !layout.sideButtons
        circleBound: layout.picturesTime ? layout.pictureSize : Sizes.columnBound(available, bottomRow)
    }

    // The stacked React and Chat buttons (each min(S - 16, 58)) in the trailing safe
    // area when it is wide enough, 28 above the bottom.
    Column {
        objectName: "floatingButtons"
        visible: layout.sideButtons
        readonly property real buttonSize: Sizes.sideButtonSize(layout.sideInset)
        // Centred in the inset: the screen's last S points.
        x: layout.width - layout.sideInset + (layout.sideInset - width) / 2
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 28
        spacing: 14
        ReactButton {
            session: layout.session
            size: parent.buttonSize
        }
        ChatButton { session: layout.session; size: parent.buttonSize }
    }

    PasswordGate { view: layout.view }
}
