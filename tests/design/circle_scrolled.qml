import QtQuick
import Corvintale.Design

// The display at the top of a clipped, scrolled column, as the listening screen has it.
Flickable {
    width: 400
    height: 400
    clip: true
    contentHeight: 1200
    V2Circle {
        width: 400
        height: 400
        session: testSession
        idle: testIdle
    }
}
