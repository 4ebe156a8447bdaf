import QtQuick

// The listening screen's one spring (response 0.5 s, damping fraction 0.85), as
// spring = 0.016 (2 pi / response)^2 and damping = 0.016 * 4 pi * fraction / response.
SpringAnimation {
    readonly property real kResponse: 0.5
    readonly property real kDampingFraction: 0.85
    spring: 0.016 * Math.pow(2 * Math.PI / kResponse, 2)
    damping: 0.016 * 4 * Math.PI * kDampingFraction / kResponse
    epsilon: 0.002
}
