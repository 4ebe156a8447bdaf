#pragma once

// Whether the application is the one the user is working in: a window of ours has
// the focus. A process without a graphical application (tools, some tests) has no
// window to be active with, so it is never active.
namespace AppState {
bool active();
}
