.pragma library
// The listening screen's measures, in points, from the screen size W × H and the
// sizes the layouts hand down. Pure functions, so every layout and the tests share
// one formula each.

// Wide needs room for two columns side by side: both bounds inclusive.
const kWideMinWidth = 700
const kWideMinHeight = 500

// "wide", "landscape" or "portrait".
function layoutFor(W, H) {
    if (W >= kWideMinWidth && H >= kWideMinHeight)
        return "wide"
    return W > H ? "landscape" : "portrait"
}

// The Mac chat panel's width, and the room a panel Pw wide takes from the row (Q).
function chatPanelWidth(W) {
    return Math.min(Math.max(0.25 * W, 260), 340)
}
function panelAllowance(Pw, isMac, chatOpen) {
    return isMac && chatOpen ? Pw + 20 : 0
}

// The main column never gets narrower than its controls need (`need`): beside
// the picture column it takes that room from the pictures first, which keep at
// least kMinPicturesWidth, then from the chat panel, which keeps at least
// kMinPanelWidth. `rowWidth` is the room of the main and picture columns and
// `spacing` the room between them.
const kMinPicturesWidth = 240
const kMinPanelWidth = 240
function fittedMainWidth(v, need, rowWidth, spacing) {
    return Math.max(v, Math.min(need, rowWidth - spacing - kMinPicturesWidth))
}
// The chat panel's width beside a main column that needs `need`: it stands 24
// after the columns and 20 in from the edge.
function fittedPanelWidth(W, need, pictureColumn) {
    const rest = W - 44 - need - (pictureColumn ? 24 + kMinPicturesWidth : 0)
    return Math.max(kMinPanelWidth, Math.min(chatPanelWidth(W), rest))
}

// On the desktop the circle gives way to the other rows of its column (`room`,
// the height they leave it) down to kMinCircle, so that the whole screen shows
// without scrolling where the window has the height.
const kMinCircle = 200
function circleGivingWay(bound, room) {
    return Math.min(bound, Math.max(kMinCircle, room))
}

// The wide layout's Mac cap on the circle without a picture column (M).
function macCap(W, H, Q) {
    return Math.min(340, 0.38 * H, (W - Q) / 2)
}

// The main column's width beside the picture column (v).
function mainColumnWidth(W, isMac, chatOpen, videoOpen) {
    if (isMac && chatOpen && videoOpen)
        return Math.min(0.26 * W, 340)
    return Math.min(0.45 * W, isMac ? 460 : 560)
}

// The circle's size beside the picture column (c).
function wideCircleSize(v, H, isMac) {
    return isMac ? Math.min(0.38 * H, v - 40) : Math.min(v - 40, Math.max(H - 420, 220))
}

// The camera tiles' height in the picture column of size w × h (T).
function tileHeight(w, h, isMac) {
    if (isMac)
        return 180
    return Math.min(Math.max(h - 0.63 * w - 60, 78), 0.375 * (w - 8), 240)
}

// The circle's bound in the main column when the bottom row is on (F), from the
// column's available height A; unbounded while the side buttons stand instead.
function columnBound(A, bottomRowOn) {
    return bottomRowOn ? Math.max(A - 300, 200) : Infinity
}

// Portrait: the circle's size while pictures show or are expected (P).
function portraitPictureSize(W, H) {
    return W >= 600 ? Math.min(0.8 * W, 0.5 * H) : 230
}

// Portrait: the trailing safe-area inset that counts (S), whether the React/Chat
// buttons stand in it, and their size there.
const kSideButtonsMinInset = 60
function sideInset(trailingInset, W, H) {
    return H > W ? trailingInset : 0
}
function sideButtonsShown(S) {
    return S >= kSideButtonsMinInset
}
function sideButtonSize(S) {
    return Math.min(S - 16, 58)
}

// Landscape: the header column's size (X) and the pictures' height.
function landscapeHeader(W, H) {
    return Math.max(Math.min(0.42 * W, H - 110), 150)
}
function landscapePicturesHeight(H) {
    return Math.max(0.62 * H, 160)
}

// The top bar's logo scale for a bar W wide: full size (0.78) from 380 points on,
// never below 0.6 of it, so the wordmark stays clear of the leave button and pill.
const kLogoScale = 0.78
function topBarLogoScale(W) {
    return kLogoScale * Math.min(Math.max((W - 40) / 340, 0.6), 1)
}
