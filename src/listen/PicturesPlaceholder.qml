import QtQuick
import Corvintale.Design

// The wide layout's picture column before anything is shown there: the mark, and
// the button that opens the pictures while the studio shares them, or a line that
// says where they will show.
Item {
    id: placeholder
    required property QtObject session

    Column {
        anchors.centerIn: parent
        width: parent.width
        spacing: 14

        TintedIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            source: "qrc:/qt/qml/Corvintale/Design/icons/PVMark.svg"
            height: 60
            width: 60 * 26 / 20 // the mark's own proportions
            color: Theme.line
        }

        V2Button {
            objectName: "watch"
            visible: placeholder.session.screenOK
            anchors.horizontalCenter: parent.horizontalCenter
            focusRadius: 9
            Accessible.name: "Watch the studio"
            // The session opens the pictures socket when this turns true.
            onClicked: placeholder.session.videoOpen = true
            leftPadding: 18
            rightPadding: 18
            topPadding: 10
            bottomPadding: 10
            contentItem: Row {
                spacing: 8
                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    source: "icons/play.rectangle.fill.svg"
                    height: watchText.implicitHeight * 0.8
                    width: height * 26 / 20 // the symbol's own proportions
                    sourceSize: Qt.size(width * 3, height * 3)
                    smooth: true
                }
                V2Text {
                    Accessible.ignored: true // read as the name of the button it labels
                    id: watchText
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Watch the studio"
                    font.pointSize: Theme.scaledFontPoints(17)
                    font.weight: Font.DemiBold
                    color: Theme.highlight
                }
            }
            background: Rectangle {
                color: "transparent"
                radius: 9
                border.width: 1
                border.color: Theme.highlight
            }
        }

        V2Text {
            objectName: "picturesNote"
            visible: !placeholder.session.screenOK
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "The studio's screen and camera show here when they share."
            font.pointSize: Theme.scaledFontPoints(15)
            color: Theme.secondary
        }
    }
}
