import QtQuick
import Corvintale.Design
import Corvintale.Listen

// The one-colour symbols of the listening screen, on black: the talk chip's
// microphone (the full-screen picture's chip) and the pictures placeholder's mark.
Rectangle {
    width: 640
    height: 320
    color: "black"

    QtObject {
        id: session
        property bool talkOK: true
        property bool hostMuted: false
        property bool started: true
        property bool talking: false
        property bool screenOK: false
        function setTalk(on) { talking = on }
    }

    TalkButton {
        objectName: "talk"
        x: 20
        y: 20
        session: session
    }
    PicturesPlaceholder {
        objectName: "placeholder"
        x: 300
        y: 0
        width: 320
        height: 320
        session: session
    }
}
