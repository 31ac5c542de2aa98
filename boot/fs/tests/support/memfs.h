// A small native file system in host memory for the tests, registered with the VFS under
// the FAT engine's name ("dunx") before any test starts the stack, so it takes the engine's
// place in the whole test program. On a volume
// with a logical disk every file write also goes through the buffer cache into the
// file's own run of blocks, so that write-back reaches the disk as it will with the engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fs/rz_nativefs.h"

namespace memfs {

constexpr uint32_t kBlocksPerFile = 32;
constexpr uint32_t kFirstFileBlock = 64;

struct Node {
    std::u16string name;
    uint64_t parent = 0;
    FILE_ATTR attr = 0;
    std::vector<uint8_t> data;
    std::u16string link;
    std::vector<uint64_t> children;  // positions stay stable: deleted children remain, dead
    bool alive = true;
};

struct Volume {
    std::vector<Node> nodes;  // index = vnode identity; 0 is the root
    uint32_t syncFileCalls = 0, writeVolumeCalls = 0, unmountCalls = 0;
    FERROR failSyncFile = FERROR_NO_ERROR;
    FERROR failClose = FERROR_NO_ERROR;
};

// What the format and check-disk entries saw: how often they ran and the disk's state then.
struct UtilityLog {
    uint32_t formats = 0, checks = 0, diskStatus = 0;
};
extern UtilityLog g_utilities;

// The operation table it registered.
const NATIVEFS_OPERATIONS* Native();
// The volume a mount at this mount point created, or null.
Volume* VolumeOf(VOLUME_CONTROL_BLOCK* pVcb);
// First volume block of a file's data run.
inline uint32_t FileBlock(uint64_t id) { return kFirstFileBlock + static_cast<uint32_t>(id) * kBlocksPerFile; }
// Forgets every volume (between tests).
void Reset();

}  // namespace memfs
