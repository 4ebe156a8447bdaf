import QtQuick
import Corvintale.Design


// The LIVE / STANDBY / OFFLINE marker for a session state.
Row {
    id: pill
    required property QtObject session
    required property int state

    readonly property bool lit: state === Session.Live && session.started
    readonly property string caption: state === Session.Live ? (session.started ? "LIVE" : "STANDBY")
                                    : state === Session.Offline ? "OFFLINE" : "\u2026"
    readonly property color ink: Qt.rgba(1, 1, 1, lit ? 0.92 : 0.6)

    spacing: 6
    topPadding: 6
    bottomPadding: 6

    Rectangle {
        objectName: "dot"
        anchors.verticalCenter: parent.verticalCenter
        width: 7
        height: 7
        radius: 3.5
        color: pill.lit ? V2Palette.alert : Qt.rgba(1, 1, 1, 0.4)
    }
    V2Text {
        objectName: "caption"
        anchors.verticalCenter: parent.verticalCenter
        text: pill.caption
        font.pointSize: Theme.scaledFontPoints(11)
        font.weight: Font.DemiBold
        font.letterSpacing: 1.6
        color: pill.ink
    }
}
