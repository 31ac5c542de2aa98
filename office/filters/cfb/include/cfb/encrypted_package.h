// Whether a file is an encrypted OOXML package: a compound file (its signature within the
// first bytes) that holds an "EncryptedPackage" stream. Such a package is never decrypted;
// the filters refuse it as encrypted.
#pragma once

#include "ebase/bstring.h"

bool IsEncryptedPackage(const BString& path);
