import QtQuick
import Corvintale.Design

// A caption over a group of controls.
V2Label {}
