// The start and the end of the middleware, as the applet drives them: initialisation, the
// start-up application, host events posted in, and shutdown.
#pragma once

#include <cstdint>

using tqResult = uint32_t;

// The start-up record, one per process in the share object record.
struct PAL_STARTUP_INFO {
    uint32_t header;
    uint8_t state;  // 1 while the start-up application runs, 0 once it asked to end
    uint32_t applet;
    uint32_t value;
};

// A host event: a type and two parameters.
struct PAL_HOST_EVENT {
    uint32_t type;
    uint32_t param1;
    uint32_t param2;
};

extern "C" {
tqResult pl_IMain_Initialize(uint32_t applet, int32_t heapSize);
tqResult pl_IMain_InitializeEx(uint32_t applet, int32_t heapSize, int32_t heapLimit, int32_t option1, int32_t option2);
tqResult pl_IMain_StartApplication(const char* name, const char* arguments, int value1, int value2);
tqResult pl_IMain_PostEvent(PAL_HOST_EVENT* event);
tqResult pl_IMain_Terminate();
// Initialises and, when that succeeds, starts "RazUruzedApp" with "0x00000000", 0, 0.
tqResult pl_IMain_CreateApplet(long applet, int heapSize, int heapLimit, int option1, int option2);
// Null without a share object record.
PAL_STARTUP_INFO* GetMainInfo();
tqResult OnTerminateStartUpApp(uint32_t applet, uint32_t value);
// The screen's width and height into out's two words.
tqResult pl_IPlatform_Initilize(void* ignored, int32_t* out);
tqResult pl_IPlatform_Finalize(uint32_t applet, uint32_t value);
}

namespace framework {
// The screen size the porting layer answers, as the applet form measures it.
void SetScreenSize(int32_t width, int32_t height);

// What the app's start does with the middleware: `started` once it is up, before the start-up
// application runs; `finishing` as it goes, once the components let go of its objects and
// before those go. The app puts the engine's calls on the
// layer's objects and back with them. Nulls do nothing.
struct MiddlewareSteps {
    void (*started)();
    void (*finishing)();
};
void SetMiddlewareSteps(MiddlewareSteps steps);

// True from a successful pl_IMain_InitializeEx until pl_IMain_Terminate ends what it started.
bool MiddlewareRunning();
}  // namespace framework
