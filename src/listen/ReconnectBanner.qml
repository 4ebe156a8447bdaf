import QtQuick
import Corvintale.Design

// Two lines above the level display, each only while it applies: a slow-connection
// warning while live, and "Reconnecting…" while a session that was live is trying
// to get back. They stand in the containing stack at its own `spacing`.
Column {
    id: banner
    objectName: "reconnectBanner"
    required property QtObject session

    readonly property bool slowShown: session.state === Session.Live && session.unstable
    readonly property bool reconnectingShown: session.everLive
        && (session.state === Session.Connecting || session.state === Session.Offline)
    // The system orange of a dark interface.
    readonly property color kOrange: Qt.rgba(1, 159 / 255, 10 / 255, 1)
    readonly property int kFadeMs: 250

    // Shown while either line is, also while one fades out.
    visible: slow.opacity > 0 || reconnecting.opacity > 0

    component FadingLine: Item {
        property bool shown: false
        width: banner.width
        opacity: shown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: banner.kFadeMs } }
    }

    FadingLine {
        id: slow
        objectName: "slowLine"
        shown: banner.slowShown
        height: slowRow.implicitHeight + 2 * 10

        Rectangle {
            anchors.fill: parent
            radius: 9
            color: Qt.rgba(banner.kOrange.r, banner.kOrange.g, banner.kOrange.b, 0.18)
            border.width: 1
            border.color: Qt.rgba(banner.kOrange.r, banner.kOrange.g, banner.kOrange.b, 0.6)
        }
        Row {
            id: slowRow
            anchors.centerIn: parent
            spacing: 8
            Image {
                id: slowIcon
                anchors.verticalCenter: parent.verticalCenter
                source: "icons/wifi.exclamationmark.svg"
                height: slowMetrics.ascent
                width: height * 28 / 20 // the symbol's own proportions
                sourceSize: Qt.size(width * 3, height * 3)
                smooth: true
            }
            V2Text {
                id: slowText
                objectName: "slowText"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, slow.width - 2 * 14 - slowIcon.width - slowRow.spacing)
                text: "Slow connection. The sound and voices may stutter."
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                font.pointSize: Theme.scaledFontPoints(14)
                font.weight: Font.DemiBold
                color: V2Palette.highlight
                FontMetrics { id: slowMetrics; font: slowText.font }
            }
        }
    }

    FadingLine {
        id: reconnecting
        objectName: "reconnectingLine"
        shown: banner.reconnectingShown
        height: reconnectingRow.implicitHeight + 2 * 12

        V2Lit {
            anchors.fill: parent
            on: true
            radius: 9
            strong: 0.5
        }
        Row {
            id: reconnectingRow
            anchors.centerIn: parent
            spacing: 10
            Spinner {
                id: spinner
                anchors.verticalCenter: parent.verticalCenter
                color: V2Palette.highlight
                running: reconnecting.visible
            }
            V2Text {
                objectName: "reconnectingText"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, reconnecting.width - 2 * 18 - spinner.width - reconnectingRow.spacing)
                text: "Reconnecting to the studio\u2026"
                wrapMode: Text.Wrap
                font.pointSize: Theme.scaledFontPoints(15)
                font.weight: Font.DemiBold
                color: V2Palette.highlight
            }
        }
    }
}
