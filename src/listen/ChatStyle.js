.pragma library

// The platform's text styles the chat uses, as base sizes: the desktop's, or the
// phone's larger ones.
function body(isMac) { return isMac ? 13 : 17 }
function title2(isMac) { return isMac ? 17 : 22 }
function caption2(isMac) { return isMac ? 10 : 11 }

// Whether a typed text holds more than spaces and tabs.
function hasText(text) { return text.replace(/[ \t]/g, "").length > 0 }
