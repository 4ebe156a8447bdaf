import QtQuick
import Corvintale.Design

// A choice among a few items. A disabled choice is shown faded and takes no taps.
V2Pills {
    opacity: enabled ? 1 : 0.5
}
