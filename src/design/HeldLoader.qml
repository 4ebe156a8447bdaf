import QtQuick

// A Loader for a part that follows changing state: it shows `component` while
// `wanted`, but takes a new value of either only once its current build is done.
// Qt 6.4 frees the build of a Loader switched while still building, yet the
// half-built part lives on a moment naming it, and a Loader inside that part then
// writes into the freed memory. Inside a screen built between frames every Loader
// builds that way, so each state-bound Loader of the screens is one of these: set
// `component` and `wanted`, never `sourceComponent` or `active`.
Loader {
    property Component component: null
    property bool wanted: true

    active: false  // until complete: the first build takes the values of then
    onComponentChanged: follow()
    onWantedChanged: follow()
    onStatusChanged: follow()
    Component.onCompleted: follow()

    function follow() {
        if (status === Loader.Loading)
            return
        // Off before a new component, so the old one is not built again first.
        if (!wanted)
            active = false
        sourceComponent = component
        active = wanted
    }
}
