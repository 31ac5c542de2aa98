// An operator build's configuration overrides: the server's names for them, and the
// updated settings file that carries the latest overrides across restarts.
#pragma once

#include "yx/base/resource_manager.h"
#include "yx/base/string.h"

// The configuration key under which the server's raw key lives ("common_strings"); a raw key
// the table does not know, in this exact letter case, is its own configuration key.
YxString mapRawBrandNameToResourceKey(const YxString& rawKey);

// Sets every key of the file (any section) as an override in "common_strings". A file that
// does not exist or cannot be read changes nothing and is no error; "Out of memory" only when
// no file object can be made.
YxResult loadInstanceBrandSettings(YxResourceManager& resources, const YxString& path);
