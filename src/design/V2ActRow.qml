import QtQuick
import Corvintale.Design

// The session's action row: camera on and off, switch camera, the Talk capsule and
// mono. It keeps no state: each control reads the session and calls an operation
// or assigns a property whose side effects do the work. The row fills the width it
// is given, its controls centred; where that is narrower than the controls, their
// spacing tightens and they shrink together, so none is cut by the column.
Item {
    id: row
    required property QtObject session

    // The studio allows talk-back, has not muted this listener, and has started.
    readonly property bool canTalk: session.talkOK && !session.hostMuted && session.started
    readonly property bool camOn: session.camOn

    // The full-size measures, and how far the controls shrink to fit the width.
    readonly property real kFace: 56
    readonly property real kTalkHeight: 58
    readonly property real kTalkGap: 8
    readonly property real kTightSpacing: 4
    // Below this the faces' words would no longer read.
    readonly property real kMinFit: 0.7
    // The symbol's size is rounded: a little room to spare.
    readonly property real kFitMargin: 2
    readonly property real fullSpacing: camOn ? 8 : 14
    readonly property real talkPadding: camOn ? 18 : 26
    readonly property int faceCount: (session.camAllowed ? 1 : 0) + (camOn ? 1 : 0) + 1
    readonly property real fullTalkWidth: 2 * talkPadding + Math.round(fullWord.implicitHeight * 0.95) + kTalkGap
                                          + Math.max(fullWord.implicitWidth, fullStop.implicitWidth)
    readonly property real fullWidth: faceCount * (kFace + fullSpacing) + fullTalkWidth
    readonly property bool roomy: width >= fullWidth + kFitMargin
    readonly property real fit: roomy ? 1 : Math.max(kMinFit, Math.min(1,
        (width - kFitMargin - faceCount * kTightSpacing) / (fullWidth - faceCount * fullSpacing)))
    V2Text { id: fullWord; visible: false; text: talk.talkWord; font.pointSize: Theme.scaledFontPoints(17); font.weight: Font.DemiBold }
    V2Text { id: fullStop; visible: false; text: talk.stopWord; font: fullWord.font }

    implicitWidth: controls.implicitWidth
    implicitHeight: controls.implicitHeight
    width: parent ? parent.width : implicitWidth

    Row {
        id: controls
        objectName: "controls"
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: row.roomy ? row.fullSpacing : row.kTightSpacing

        V2Button {
            objectName: "camButton"
            plain: true
            anchors.verticalCenter: parent.verticalCenter
            visible: row.session.camAllowed
            Accessible.name: row.camOn ? "Turn camera off" : "Turn camera on"
            checkedState: row.camOn
            contentItem: V2ActFace {
                size: row.kFace * row.fit
                lit: row.camOn
                symbol: row.camOn ? "video.fill" : "video"
            }
            onClicked: row.session.setCam(!row.session.camOn)
        }

        V2Button {
            objectName: "flipButton"
            plain: true
            anchors.verticalCenter: parent.verticalCenter
            visible: row.camOn
            Accessible.name: "Switch camera"
            contentItem: V2ActFace {
                size: row.kFace * row.fit
                symbol: "arrow.triangle.2.circlepath.camera"
            }
            onClicked: {
                // The count drives the own picture's turn; the camera itself switches on its queue.
                row.session.camFlips = row.session.camFlips + 1
                row.session.camera.flip()
            }
        }

        V2Button {
            id: talk
            objectName: "talkButton"
            plain: true
            anchors.verticalCenter: parent.verticalCenter
            readonly property bool on: row.session.talking
            readonly property color content: on ? V2Palette.ink : "white"
            readonly property string talkWord: row.camOn ? "Talk" : "Tap to talk"
            readonly property string stopWord: row.camOn ? "Stop" : "Tap to stop"
            // A listener who is talking can always stop.
            enabled: row.canTalk || on
            opacity: !enabled ? 0.4 : pressed ? _pressedOpacity : 1
            Accessible.name: on ? "Tap to stop" : "Tap to talk"
            checkedState: on
            leftPadding: row.talkPadding * row.fit
            rightPadding: leftPadding
            implicitHeight: row.kTalkHeight * row.fit

            contentItem: Row {
                spacing: row.kTalkGap * row.fit
                V2Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.round(row.fit * fullWord.implicitHeight * 0.95)
                    height: width
                    name: "mic.fill"
                    color: talk.content
                }
                // As wide as the longer word, so the capsule keeps its width. Shrunk, the
                // word takes the largest size that fits: text does not narrow exactly in step.
                Item {
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: row.fit * Math.max(fullWord.implicitWidth, fullStop.implicitWidth)
                    implicitHeight: word.implicitHeight
                    width: implicitWidth
                    height: implicitHeight
                    V2Text {
                        Accessible.ignored: true // read as the name of the button it labels
                        id: word
                        objectName: "talkWord"
                        anchors.centerIn: parent
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        fontSizeMode: Text.HorizontalFit
                        minimumPointSize: 1
                        text: talk.on ? talk.stopWord : talk.talkWord
                        font.pointSize: Theme.scaledFontPoints(17) * row.fit
                        font.weight: Font.DemiBold
                        color: talk.content
                    }
                }
            }
            background: Item {
                Rectangle {
                    id: capsule
                    objectName: "talkCapsule"
                    anchors.fill: parent
                    radius: height / 2
                    color: talk.on ? V2Palette.accent : Qt.rgba(11 / 255, 13 / 255, 17 / 255, 1)
                    border.width: 2.5
                    border.color: Qt.rgba(V2Palette.accent.r, V2Palette.accent.g, V2Palette.accent.b, 0.9)
                }
                V2ActGlows {
                    target: capsule
                }
            }
            onClicked: row.session.setTalk(!row.session.talking)
        }

        V2Button {
            objectName: "monoButton"
            plain: true
            anchors.verticalCenter: parent.verticalCenter
            Accessible.name: row.session.mono ? "Mono is on" : "Mono is off"
            checkedState: row.session.mono
            contentItem: V2ActFace {
                size: row.kFace * row.fit
                lit: row.session.mono
                text: "Mono"
            }
            onClicked: row.session.mono = !row.session.mono
        }
    }
}
