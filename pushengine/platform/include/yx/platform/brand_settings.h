// An operator build's configuration overrides: the server's names for them, and the
// updated settings file that carries the latest overrides across restarts.
#pragma once

#include "yx/base/resource_manager.h"
#include "yx/base/object_list.h"
#include "yx/base/string.h"

class YxAbstractFile;

// The configuration key under which the server's raw key lives ("common_strings"); a raw key
// the table does not know, in this exact letter case, is its own configuration key.
YxString mapRawBrandNameToResourceKey(const YxString& rawKey);

// Sets every key of the file (any section) as an override in "common_strings". A file that
// does not exist or cannot be read changes nothing and is no error; "Out of memory" only when
// no file object can be made.
// A file left beside it by a write cut short after the old one went takes its place first.
YxResult loadInstanceBrandSettings(YxResourceManager& resources, const YxString& path);

// The file beside `path` that a new message is written to before it replaces the old one.
YxString updatedSettingsTemporaryPath(const YxString& path);

// Writes the pairs (raw keys and values, matched by index) as the new file at `path`, through
// `temporary` (the file object of updatedSettingsTemporaryPath, the caller's): header, pairs,
// flushed, then renamed over the old file, so that a failed write leaves the old file whole
// and nothing beside it. A pair that is not two strings, or that would read back as other
// settings (a line break anywhere, "=" in the key, text past ISO 8859-1), is skipped. Only
// once the file is in place are the written pairs set as overrides in "common_strings".
YxResult writeInstanceBrandSettings(YxResourceManager& resources, YxAbstractFile& temporary, const YxString& path,
                                    const YxObjectList& keys, const YxObjectList& values);
