import QtQuick

// The product's logo row as the screens place it.
V2Logo {}
