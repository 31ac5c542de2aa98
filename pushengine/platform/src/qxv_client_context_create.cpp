// The engine's context on this phone: what the device API's start makes.
#include "yx/platform/qxv_client_platform_context.h"

// The context's own operator new answers null when the engine's heap is out of memory.
YxClientContext* YxClientContext::create(void* application) { return new YxQXVClientPlatformContext(application); }
