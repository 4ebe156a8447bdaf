.pragma library
// The pictures area's and the full-screen viewer's rules as pure functions, so the
// views and the tests share one formula each. Pictures are named by their id
// ("s" screen, "c" studio camera, "m" own camera, "p<id>" another listener).

// The shared spring of picture swaps, selection, zoom and spring-backs: response
// 0.5 s, damping fraction 0.85, as SpringAnimation's spring and damping.
const kSpringResponse = 0.5
const kSpringDamping = 0.85
const kSpring = 0.016 * Math.pow(2 * Math.PI / kSpringResponse, 2)
const kSpringDampingValue = 0.016 * 4 * Math.PI * kSpringDamping / kSpringResponse

// "screen", "camera", "own" or "waiting": the first that applies.
function arrangement(hasScreen, hasCamera, screenOK, camOn) {
    if (hasScreen)
        return "screen"
    if (hasCamera)
        return "camera"
    if (!screenOK && camOn)
        return "own"
    return "waiting"
}

// The camera arrangement's corner picture: only with the own camera and no peers.
function cornerAllowed(camOn, peerCount) {
    return camOn && peerCount === 0
}
// Its width over an area W wide.
function cornerWidth(W) {
    return Math.min(Math.max(0.28 * W, 90), 220)
}

// The main picture's width is followed only past half a point, so the picture and
// the rows under it cannot keep resizing each other.
const kWidthSlack = 0.5
function followedWidth(picW, reported) {
    return Math.abs(reported - picW) > kWidthSlack ? reported : picW
}

// A camera tile: tileH × 4/3 by tileH, else the form's own size.
function tileSize(tileH, isMac) {
    if (tileH > 0)
        return { width: tileH * 4 / 3, height: tileH }
    return isMac ? { width: 240, height: 180 } : { width: 104, height: 78 }
}

// Another listener's picture older than this is covered with "Video paused".
const kStaleAfter = 3
function stale(now, at) {
    return now - at > kStaleAfter
}

// The viewer's picture list: screen, studio camera, own camera, then the peers by id.
function pictureList(hasScreen, hasCamera, camOn, peerIds) {
    const list = []
    if (hasScreen)
        list.push("s")
    if (hasCamera)
        list.push("c")
    if (camOn)
        list.push("m")
    for (const id of peerIds.slice().sort((a, b) => a - b))
        list.push("p" + id)
    return list
}

// What a screen reader calls a picture of the list; `peer` is the listener of a "p" id.
function pictureName(id, peer) {
    if (id === "s")
        return "The studio's screen"
    if (id === "c")
        return "The studio's camera"
    if (id === "m")
        return "Your camera"
    return peer ? peer.name + "'s camera" : "A listener's camera"
}

// The filmstrip: every other picture, in reverse list order (it is right-aligned).
function filmstrip(list, big) {
    return list.filter(id => id !== big).reverse()
}

// The picture to show after the list changed: the same one while it is there, else
// the first; "" when nothing is left (the viewer closes).
function followList(list, big) {
    if (list.indexOf(big) >= 0)
        return big
    return list.length > 0 ? list[0] : ""
}

// Thumbnails: a sixth of the width, 96 to 180, narrower when k of them with 8-point
// gaps do not fit between the 14-point margins; k = max(n, 2) − 1.
function thumbWidth(W, n) {
    const k = Math.max(n, 2) - 1
    return Math.min((W - 28 - 8 * (k - 1)) / k, Math.min(Math.max(W / 6, 96), 180))
}
function thumbHeight(w) {
    const h = 0.75 * w
    return Math.sign(h) * Math.round(Math.abs(h))  // halves away from zero
}

// Zoom runs from 1 to 6; at or below 1.01 the picture counts as not zoomed.
const kMinZoom = 1
const kMaxZoom = 6
const kZoomedAbove = 1.01
const kDoubleTapZoom = 2.5
function zoomed(zoom) {
    return zoom > kZoomedAbove
}
function pinchZoom(zoom0, magnification) {
    return Math.min(Math.max(zoom0 * magnification, kMinZoom), kMaxZoom)
}
function doubleTapZoom(zoom) {
    return zoomed(zoom) ? kMinZoom : kDoubleTapZoom
}

// Pulling down: the picture follows the pull, shrinking to at most 0.8.
function pullScale(drag) {
    return 1 - Math.min(drag, 300) / 1500
}
// A touch pull closes past 90 points, or when its predicted end passes 200.
const kPullCloses = 90
const kPullPredictedCloses = 200
function pullCloses(translation, predicted) {
    return translation > kPullCloses || predicted > kPullPredictedCloses
}
// A scroll closes when it ends past 120 points.
const kScrollCloses = 120
function scrollCloses(drag) {
    return drag > kScrollCloses
}
