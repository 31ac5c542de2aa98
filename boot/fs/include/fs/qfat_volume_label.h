// The FAT engine's rule for a volume label, for the tools that check one before a format:
// the format refuses a bad label with the same error as a volume too small for its
// variant, which a tool could not tell apart.
#pragma once

#include <cstdint>

#include "fs/rz_types.h"

// 0 when the label may name a volume, below 0 when not.
int32_t qfat_fs_de_isValidVolumeLabel(const wchar16* psName);
