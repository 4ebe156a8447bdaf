import QtQuick

// A glow: a shadow without offset of `source`, placed behind it (z -1) by its user.
// `glowRadius` is the design's blur radius, a Gaussian of sigma = radius / 2; the
// effect's own radius spreads a Gaussian of sigma = (radius + 1) / 3.333.
V2Shadow {
    property real glowRadius: 0
    radius: Math.max(0, 3.333 * glowRadius / 2 - 1)
    samples: Math.min(99, 1 + 2 * Math.ceil(radius))
}
