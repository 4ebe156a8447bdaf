import QtQuick

// Makes its component only where the scene graph runs shaders. Qt Quick's software
// renderer draws no shader effects, and an effect made there would still load the
// OpenGL driver (the effects open a context to size their shaders) and its threads
// for nothing: there it makes nothing at all.
Loader {
    active: ![GraphicsInfo.Unknown, GraphicsInfo.Software, GraphicsInfo.OpenVG, GraphicsInfo.Null].includes(GraphicsInfo.api)
}
