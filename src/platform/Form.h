#pragma once

// The desktop/phone switch of the whole process. True for the desktop build; the
// phone form is chosen before the QML engine loads by CORVINTALE_FORM=phone (what
// the phone build and the tests of its branches set). Read once, on first use.
bool isMac();
