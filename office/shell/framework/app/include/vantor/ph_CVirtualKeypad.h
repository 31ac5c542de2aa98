// The host's virtual keypad: the keypad adapter as the applet's singleton, its hidden
// controls on the applet's form. Made and initialised as the applet is created, deleted with
// the other host singletons before the form goes.
#pragma once

#include "xba/xbaVirtualKeypad.h"

class ph_CVirtualKeypad final : public xbaVirtualKeypad {
public:
    static ph_CVirtualKeypad* instance();
    // The one made, or null: asking never makes it.
    static ph_CVirtualKeypad* existing();

    bool IsShowKeypad() const { return IsKeypadOpened(); }
};
