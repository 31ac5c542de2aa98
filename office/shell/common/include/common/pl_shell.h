// The porting API's shell requests to the platform window.
#pragma once

#include <cstdint>

using tqResult = uint32_t;

extern "C" {
// By the event's code: 4099 closes the applet; any other code answers 0x80300000. The event
// is the four words of a pal window event.
tqResult pl_IShell_PostEvent(long target, const uint32_t* event);
// Asks the platform application to end after the present callback.
tqResult pl_IShell_CloseApplet();
}
