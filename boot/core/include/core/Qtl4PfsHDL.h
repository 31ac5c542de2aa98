// File packages: directory trees the download host sends as a 96-byte header and entries
// (a 2,064-byte control block, and for a file its data and padding), cut into packets of
// at most 32 KB anywhere, also inside a control block. The parser writes them into the
// volumes of the file system, which it brings up, formats and shuts down.
#pragma once

#include <cstdint>

constexpr uint32_t PFS_HEADER_SIZE = 96;
constexpr uint32_t PFS_DCB_SIZE = 2064;
constexpr uint32_t PFS_DCB_PATH_CHARS = 1024;
constexpr uint32_t PFS_MAX_PACKET = 32768;
constexpr uint32_t PFS_MAGIC_CHARS = 16;

enum PfsBinType : uint32_t {
    PFSBIN_FFSDELTA = 0,  // "PFSBIN"
    PFSBIN_QXVAPP = 1,    // "FimBIN"
    PFSBIN_QXVAPPHD = 2,  // "QXVAPPHD"
    PFSBIN_CSC = 3,       // "CSCFS"
    PFSBIN_FFS = 4,       // "PFSFFS"
    PFSBIN_MAX = 5,       // not a header
};

enum PFS_PARSER_RESULT : uint8_t {
    PFS_PARSER_OK = 0,
    PFS_PARSER_NOK = 1,
    PFS_DCB_OK = 2,
    PFS_DCB_NOK = 3,
    PFS_DCB_REMAINED = 4,
    PFS_HEADER_PARSER_NOK = 5,
    PFS_HEADER_PARSER_OK = 6,
};

// The room each volume needs, as the host computed it (not used by the phone).
struct PartSize {
    uint64_t uNandNeedSize;
    uint64_t uMassNeedSize01, uMassNeedSize02, uMassNeedSize03, uMassNeedSize04;
};

struct PfsHeader {
    char16_t magicCode[PFS_MAGIC_CHARS];
    uint32_t uTotalDataSize;
    uint32_t uPaddingSize;
    uint32_t uTotalPFSBinSize;
    uint32_t uTotalEntryCount;
    PartSize stNeedSize;
    uint32_t uIgnorePFSBinSize;
    uint32_t uIgnorePFSEnryCount;
};

struct PfsDataControlBlock {
    uint32_t uMagic;
    uint32_t bFile;  // 0: a directory
    uint32_t uFileSize;
    uint32_t uPaddingSize;
    char16_t szPath[PFS_DCB_PATH_CHARS];  // terminated within its 1,024 characters
};

// Both read the little-endian records field by field; a control block whose path has no
// terminator is refused.
PfsHeader PfsHeaderFromBytes(const uint8_t* bytes);
bool PfsDcbFromBytes(const uint8_t* bytes, PfsDataControlBlock* pDcb);
PfsBinType PfsBinTypeOf(const PfsHeader& header);

// Takes the next packet of a package stream: 0 taken, 1 refused (an error inside the
// entries abandons the package; the host sends it again from its header).
uint32_t PfsParser(const uint8_t* buff, uint32_t uPacketLen);
// The current package only adds: delete lists are skipped.
void PfsSetFileInsertOnly();
// Syncs, unmounts and unregisters every volume the parser brought up.
void PfsShutDown();
// 1 on success, 0 on failure.
uint32_t PfsNandFormat();
uint32_t PfsMassFormat();
uint32_t MemoryCardMount();
uint32_t MemoryCardUnmount();
uint32_t PfsMassGetRealPath();
uint32_t PfsCheckSupport();

// Failures of the parser since start-up, and of the memory card.
using MemoryCardError = uint32_t;
extern uint32_t guErrCnt;
extern MemoryCardError gMemoryCardError;

// FAT variant and cluster size for a partition of `sectors`: partition type 6 (FAT16) up to
// 0x400000 sectors, 0x0B (FAT32) above, 0 for what neither holds.
struct PfsFormatType {
    uint8_t bPartitionType;
    uint32_t dwSectorsPerCluster;
};
PfsFormatType PfsGetFormatType(uint32_t sectors);

// Maps a package path ("\Media\a.mp3") onto the volumes ("/g/a.mp3"); false, with an empty
// destination, for a path that does not start with a separator, is too long or steps
// through "." or "..".
bool PfsGetVolumePath(const char16_t* pSrc, char16_t* pDst, uint32_t uDstChars);

// The parser's state as a fresh boot has it (tests run many boots in one process).
void PfsForgetState();
