// The engine's secrets in the platform's protected storage, each blob kept as base64 text
// under its name.
#pragma once

#include "yx/core/protected_storage.h"

class YxQXVProtectedStorage : public YxProtectedStorage {
public:
    YxBlob getSecret(const char* name) override;
    YxResult setSecret(const char* name, const YxBlob& value) override;
    YxResult removeSecret(const char* name) override;
};
