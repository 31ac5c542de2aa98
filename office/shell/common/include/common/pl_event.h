// Host events (a type and two parameters, as the applet raises them) and the pal window events
// the shell queues, and the porting API's translation between them.
#pragma once

#include <cstdint>

using tqResult = uint32_t;

struct PAL_WINDOW_EVENT {
    uint32_t code;
    uint32_t second;
    uint32_t param1;
    uint32_t param2;
};

struct PAL_HOST_EVENT_RECORD {
    uint32_t type;
    uint32_t param1;
    uint32_t param2;
};

namespace porting {
// The host shell's browser key value for a key and its kind (0x100A pressed, 0x100B, 0x100C
// released); 0 when it has none. The host shell installs it; until then keys have none.
using BrowserKeyValue = int (*)(int key, int kind);
void SetBrowserKeyValue(BrowserKeyValue value);
}  // namespace porting

extern "C" {
// Keys (4106 to 4108) go on as the host shell's browser key value, or key + 109 without one.
// 0x40300000 with `out` filled; 0x80300000 for an unknown type and for 4109 and 4111, whose
// records travel as pointers a 32-bit parameter cannot carry on this host. A complete pal
// event (4110) comes as the handle of its held record (porting/held_records.h); nothing is
// written for a handle that holds none.
tqResult pl_IShell_EventTranslator(void* ignored, const PAL_HOST_EVENT_RECORD* in, PAL_WINDOW_EVENT* out);
}
