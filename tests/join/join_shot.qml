import QtQuick
import Corvintale.Design
import Corvintale.Join

// The join screen as the window shows it, for screenshots.
MacPlainButtons {
    id: root
    required property QtObject session
    JoinView {
        anchors.fill: parent
        session: root.session
    }
}
