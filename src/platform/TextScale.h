#pragma once

// The user's text-size preference as a factor on every base text size (1 = the
// standard size). It stands in for the phone's dynamic-type setting: on the desktop
// it is GNOME's "text-scaling-factor" when that setting exists, else 1.
// CORVINTALE_TEXT_SCALE (a positive number) overrides it, for desktops without the
// setting and for tests. Read once, on first use.
double desktopTextScale();
