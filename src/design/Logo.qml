import QtQuick
import Corvintale.Design

// The product's logo row as the screens place it.
V2Logo {}
