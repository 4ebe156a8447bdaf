#pragma once

// The text input that has the keyboard focus gives it up, which also hides an
// on-screen keyboard. Main thread.
void resignTextFocus();
