#pragma once

#include "design/V2BarState.h"

#include <QSizeF>
#include <QString>
#include <array>

// Everything one frame of the level display is drawn from.
struct V2CircleFrame {
  QSizeF size;             // canvas size in points
  double deviceScale = 1;  // device pixels per point
  double t = 0;            // seconds since 2001-01-01 00:00 UTC
  bool isLive = false;
  bool idle = false;       // the join screen's display: no meters
  std::array<float, 2> levels{};        // L, R, 0-1
  std::array<float, 2> decibels{-90, -90};
  QString label;           // the status pill's text; empty: no pill
  bool clock = false;      // the song clock shows in place of the pill
  double songSec = 0;
  std::array<float, kBars> spectrum{};  // the player's bands, read while live
};
