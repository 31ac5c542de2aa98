// The porting API's resource texts: the platform keeps none for the application.
#pragma once

#include <cstdint>

extern "C" {
// An empty wide text, never null.
const uint16_t* pl_IResource_GetWString();
// Null.
const char* pl_IResource_GetString();
}
