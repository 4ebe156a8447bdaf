.pragma library
// The sentences and captions of the status line and the sound controls, from the
// session's values. `S` names the
// session's states.

// The one-line status: the admission gate first, then the connection, then what
// the listener hears.
function statusText(session, S) {
    const gate = session.gate
    switch (gate.kind) {
    case "password":
        return gate.wrong ? "That password didn't work." : "This session has a password."
    case "waiting":
        return "Waiting for the studio to let you in\u2026"
    case "turnedAway":
        return "The studio didn't let you in this time."
    case "full":
        return "This session is full (5 listeners). You'll join as soon as a place opens."
    }
    switch (session.state) {
    case S.Error:
        return session.stateSentence
    case S.Finding:
    case S.Connecting:
        // Once live, the reconnect banner speaks instead.
        return session.everLive ? "" : "Connecting to the studio\u2026"
    case S.Offline:
        return session.everLive ? "" : "This session is not live right now."
    }
    if (session.micDenied)
        return "Microphone access is off. Turn it on in Settings \u203a Palvorenix to talk."
    if (session.hostMuted)
        return "The studio muted your mic. You can still hear everyone and use the chat."
    if (session.talking && session.talkOK)
        return "Your mic is live. The studio hears you."
    if (session.started) {
        if (!session.songPlaying && !session.hearing)
            return "Waiting for the studio to press play."
        return session.mono ? "Playing in mono." : "Playing in stereo."
    }
    return session.gotAudio
        ? "The studio stopped streaming. You'll hear it again as soon as they press Start."
        : "The studio hasn't started streaming yet. You'll hear it as soon as they do."
}

// The comparison's two items.
function abItems(abAName, abName) {
    return ["A \u00b7 " + (abAName !== "" ? abAName : "DAW"), "B \u00b7 " + (abName !== "" ? abName : "Reference")]
}

const latencyItems = ["Auto", "Low", "Medium", "High"]
const qualityItems = ["32-bit", "24-bit", "16-bit", "AAC 320"]
const qualityKeys = ["f32", "s24", "s16", "aac"]
const kAacIndex = 3
const kFallbackIndex = 2  // "16-bit": what the studio sends when it cannot send AAC

function latencyCaption(latency, autoPick) {
    return latency !== 0 ? "LATENCY" : "LATENCY \u00b7 AUTO IS ON " + autoPick.toUpperCase()
}

// The lit quality item.
function qualitySelected(quality, aacOK) {
    if (quality === "aac" && !aacOK)
        return kFallbackIndex
    return Math.max(0, qualityKeys.indexOf(quality))
}

// The sample rate in kilohertz: one decimal unless it is a whole number.
function rateText(rate) {
    return (rate % 1000 !== 0 ? (rate / 1000).toFixed(1) : String(Math.trunc(rate / 1000))) + " kHz"
}
