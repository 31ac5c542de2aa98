// The platform's protected storage as the engine uses it: named secrets kept outside the
// engine's own files, for a device without a serial number to derive a store key from.
#pragma once

#include "yx/base/blob.h"
#include "yx/base/result.h"

class YxProtectedStorage {
public:
    virtual ~YxProtectedStorage() = default;
    // A null blob when the entry is missing or cannot be read.
    virtual YxBlob getSecret(const char* name) = 0;
    // Nothing is kept when this fails.
    virtual YxResult setSecret(const char* name, const YxBlob& value) = 0;
    // Success when the entry is gone, whether or not it was there.
    virtual YxResult removeSecret(const char* name) = 0;
};
