import QtQuick
import Corvintale.Design

Item {
    width: 400
    height: 400
    V2Circle {
        anchors.fill: parent
        session: testSession
        idle: testIdle
    }
}
