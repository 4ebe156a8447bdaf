#include "design/V2Palette.h"

// Function-local statics: made on first use, safely even when two threads race.
QColor V2Palette::background() { static const QColor c(6, 6, 7); return c; }
QColor V2Palette::panel() { static const QColor c(13, 13, 16); return c; }
QColor V2Palette::line() { static const QColor c(44, 44, 49); return c; }
QColor V2Palette::accent() { static const QColor c(47, 168, 255); return c; }
QColor V2Palette::highlight() { static const QColor c(217, 242, 255); return c; }
QColor V2Palette::alert() { static const QColor c(255, 77, 94); return c; }
QColor V2Palette::ink() { static const QColor c(10, 10, 11); return c; }
