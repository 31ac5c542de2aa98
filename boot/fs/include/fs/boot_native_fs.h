// The native file systems the boot loader carries. Each registers itself with the VFS
// (NtvRegisterNativeFileSystem); the file-system API registers them as the stack starts.
#pragma once

#include "fs/rz_types.h"

// The FAT engine, as "dunx".
FERROR RegisterDUNX();
// The device file system, as "devfs".
FERROR RegisterDevFS();
