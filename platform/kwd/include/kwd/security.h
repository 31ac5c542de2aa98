#pragma once

// Kwd::Security: the user's identity, the app's protected storage, keys, HMAC and AES.
#include "kwd/security/crypto.h"
#include "kwd/security/identity_info.h"
#include "kwd/security/protected_storage.h"
#include "kwd/security/secret_key.h"
#include "kwd/system/secure_random.h"
