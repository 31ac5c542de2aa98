// The file-package stream, packet by packet: the header, then each entry's control block
// (completed across packets when a packet ends inside it) and a file's data, which may
// span many packets; at the package's end the delete lists and the flag files.
#include "core/Qtl4PfsHDL.h"

#include <cstring>

#include "Qtl4PfsInternal.h"
#include "base/boot_mode.h"
#include "base/debug.h"
#include "base/le_bytes.h"
#include "fs/qtl4_api.h"
#include "fs/qtl4_bootloader.h"

uint32_t guErrCnt;

namespace {

constexpr char16_t kAddList[] = u"/a/Debug/PfsAddList.txt";
constexpr char16_t kPfsFlag[] = u"/a/Debug/PfsFlag.txt";
constexpr char16_t kCscHomeDLFlag[] = u"/a/Debug/CscHomeDLFlag.txt";
constexpr char16_t kCscDeleteFlag[] = u"/a/Debug/CscDeleteFlag.txt";
const char16_t* const kLogFiles[PFSBIN_MAX] = {u"/a/Debug/PfsFfsDeltaLog.txt", u"/a/Debug/PfsQxvAppLog.txt",
                                               u"/a/Debug/PfsQxvAppHDLog.txt", u"/a/Debug/PfsCscFsLog.txt",
                                               u"/a/Debug/PfsFfsLog.txt"};
const char* const kMagics[PFSBIN_MAX] = {"PFSBIN", "FimBIN", "QXVAPPHD", "CSCFS", "PFSFFS"};

constexpr int32_t kNoFile = -1;

// One instance each, as the download loop is single-threaded.
bool gbNewPfsBin;
PfsBinType genuPfsBinType = PFSBIN_MAX;
PfsHeader gstPfsHeader;
PfsDataControlBlock gstDCB;
uint8_t gPartialDcb[PFS_DCB_SIZE];
uint32_t gPartialDcbHave;  // bytes of a control block cut by the end of a packet
bool gbFileInProgress;
bool gbFileKept;  // add-only: an existing file is neither removed nor rewritten
uint32_t gFileDataLeft, gFilePaddingLeft;
uint32_t gEntriesLeft;
uint32_t gPfsOffset;  // bytes of the package taken so far, header included
int32_t gFd = kNoFile;
char16_t gDestPath[PFS_PATH_CHARS];
uint8_t pPacket[PFS_MAX_PACKET];
bool gbDeleteFileCheckSkip;  // insert-only
bool gbCSCHomeDLMode;        // add-only
bool gbIgnoreStat;           // the ignore list has been taken

struct Packet {
    const uint8_t* data;
    uint32_t len;
    uint32_t pos;
    uint32_t left() const { return len - pos; }
    const uint8_t* here() const { return data + pos; }
    void take(uint32_t n)
    {
        pos += n;
        gPfsOffset += n;
    }
};

uint32_t min32(uint32_t a, uint32_t b) { return a < b ? a : b; }

uint32_t fail(const char* why)
{
    ++guErrCnt;
    EdbgOutputDebugString("PfsParser: %s\n", why);
    return PFS_PARSER_NOK;
}

bool refused(const char* why)
{
    fail(why);
    return false;
}

void close_file()
{
    if (gFd != kNoFile)
        (void)qtl4_close(gFd);
    gFd = kNoFile;
}

void PfsClear()
{
    close_file();
    gbNewPfsBin = false;
    genuPfsBinType = PFSBIN_MAX;
    gstPfsHeader = {};
    gstDCB = {};
    std::memset(gPartialDcb, 0, sizeof gPartialDcb);
    std::memset(gDestPath, 0, sizeof gDestPath);
    gPartialDcbHave = 0;
    gbFileInProgress = gbFileKept = false;
    gFileDataLeft = gFilePaddingLeft = 0;
    gEntriesLeft = 0;
    gPfsOffset = 0;
    gbDeleteFileCheckSkip = gbCSCHomeDLMode = gbIgnoreStat = false;
}

bool is_user_download() { return boot_mode_checker() == BOOT_MODE_USER_DNLOAD; }

// The part of the package where entries may lie: past the header, before the padding.
uint64_t entries_end()
{
    uint64_t end = uint64_t{gstPfsHeader.uTotalPFSBinSize} - gstPfsHeader.uPaddingSize;
    if (genuPfsBinType == PFSBIN_CSC)
        end += gstPfsHeader.uIgnorePFSBinSize;
    return end;
}

bool is_padding_packet(const Packet& p)
{
    static const uint8_t kZeros[4] = {};
    static const uint8_t kPadding[8] = {'P', 'A', 'D', 'D', 'I', 'N', 'G', 0};
    return (p.left() >= sizeof kZeros && std::memcmp(p.here(), kZeros, sizeof kZeros) == 0) ||
           (p.left() >= sizeof kPadding && std::memcmp(p.here(), kPadding, sizeof kPadding) == 0);
}

PFS_PARSER_RESULT PfsHeaderParser(Packet& p)
{
    if (gEntriesLeft == 0 && is_padding_packet(p)) {
        PfsClear();
        return PFS_PARSER_OK;
    }
    if (p.left() < PFS_HEADER_SIZE) {
        fail("a package header needs 96 bytes");
        return PFS_HEADER_PARSER_NOK;
    }
    const PfsHeader header = PfsHeaderFromBytes(p.here());
    const PfsBinType type = PfsBinTypeOf(header);
    if (type == PFSBIN_MAX) {
        fail("unknown package kind");
        return PFS_HEADER_PARSER_NOK;
    }
    if (header.uPaddingSize > header.uTotalPFSBinSize ||
        uint64_t{header.uTotalPFSBinSize} - header.uPaddingSize < PFS_HEADER_SIZE) {
        fail("package sizes out of range");
        return PFS_HEADER_PARSER_NOK;
    }
    gstPfsHeader = header;
    genuPfsBinType = type;
    gbNewPfsBin = true;
    gEntriesLeft = header.uTotalEntryCount;
    if (type == PFSBIN_CSC && !is_user_download())
        gEntriesLeft += header.uIgnorePFSEnryCount;
    (void)qtl4_unlink(kLogFiles[type]);
    if (type == PFSBIN_FFSDELTA)
        (void)qtl4_unlink(kAddList);
    gPfsOffset = 0;
    p.take(PFS_HEADER_SIZE);
    return PFS_HEADER_PARSER_OK;
}

PFS_PARSER_RESULT PfsDCBParser(Packet& p)
{
    const uint64_t dcbEnd = uint64_t{gPfsOffset} - gPartialDcbHave + PFS_DCB_SIZE;
    if (gPfsOffset < PFS_HEADER_SIZE || dcbEnd > entries_end() || gEntriesLeft == 0) {
        fail("an entry outside the package");
        return PFS_DCB_NOK;
    }
    const uint32_t n = min32(PFS_DCB_SIZE - gPartialDcbHave, p.left());
    std::memcpy(gPartialDcb + gPartialDcbHave, p.here(), n);
    p.take(n);
    gPartialDcbHave += n;
    if (gPartialDcbHave < PFS_DCB_SIZE)
        return PFS_DCB_REMAINED;
    gPartialDcbHave = 0;
    if (!PfsDcbFromBytes(gPartialDcb, &gstDCB)) {
        fail("an entry's path has no end");
        return PFS_DCB_NOK;
    }
    const uint64_t data = gstDCB.bFile ? uint64_t{gstDCB.uFileSize} + gstDCB.uPaddingSize : 0;
    if (gPfsOffset + data > entries_end()) {
        fail("an entry's data passes the package's end");
        return PFS_DCB_NOK;
    }
    if (!PfsGetVolumePath(gstDCB.szPath, gDestPath, PFS_PATH_CHARS)) {
        fail("an entry's path names no place on the volumes");
        return PFS_DCB_NOK;
    }
    return PFS_DCB_OK;
}

void entry_done(const char* remark = "")
{
    --gEntriesLeft;
    PfsLog(gDestPath, remark);
}

bool make_directory()
{
    switch (PfsEntryAt(gDestPath)) {
        case PfsEntry::Folder: return true;
        case PfsEntry::File: return refused("a directory's name is taken by a file");
        case PfsEntry::Unknown: return refused("cannot look a directory up");
        case PfsEntry::Missing: break;
    }
    return qtl4_mkdir(gDestPath, 0) == 0 || refused("cannot create a directory");
}

bool start_file()
{
    gbFileInProgress = true;
    gbFileKept = false;
    gFileDataLeft = gstDCB.uFileSize;
    gFilePaddingLeft = gstDCB.uPaddingSize;
    // A file the look-up missed would take the new bytes after its old ones.
    switch (PfsEntryAt(gDestPath)) {
        case PfsEntry::Missing: return true;
        case PfsEntry::Unknown: return refused("cannot look a file up");
        default: break;
    }
    if (gbCSCHomeDLMode) {
        gbFileKept = true;
        PfsLog(gDestPath, " [PASS:ADD ONLY MODE]");
        return true;
    }
    return qtl4_unlink(gDestPath) == 0 || refused("cannot remove the file a package replaces");
}

// Writes the file's bytes in this packet (never its padding) and syncs them.
bool PfsOpenWriteFile(Packet& p)
{
    const uint32_t n = min32(gFileDataLeft, p.left());
    if (!gbFileKept) {
        if (gFd == kNoFile) {
            gFd = qtl4_open(gDestPath, QTL4_O_RDWR | QTL4_O_CREAT | QTL4_O_NO_INIT_CLUSTER);
            if (gFd < 0) {
                gFd = kNoFile;
                return refused("cannot create a file");
            }
        }
        if (qtl4_lseek(gFd, 0, 2) < 0 || (n > 0 && qtl4_write(gFd, p.here(), n) != int32_t(n)) || qtl4_fsync(gFd) < 0)
            return refused("cannot write a file");
    }
    p.take(n);
    gFileDataLeft -= n;
    const uint32_t padding = min32(gFilePaddingLeft, p.left());
    p.take(padding);
    gFilePaddingLeft -= padding;
    return true;
}

bool finish_file()
{
    gbFileInProgress = false;
    const bool written = !gbFileKept;
    if (written && qtl4_close(gFd) != 0) {
        gFd = kNoFile;
        return refused("cannot close a file");
    }
    gFd = kNoFile;
    entry_done();
    if (!written)
        return true;
    char line[PFS_PATH_CHARS * 4 + 1];
    if (!WmConvert2LCode(reinterpret_cast<uint8_t*>(line), sizeof line, gDestPath) || !PfsAppendText(kAddList, line))
        return refused("cannot list a written file");
    return true;
}

PFS_PARSER_RESULT PfsProcessBIN(Packet& p)
{
    while (gEntriesLeft > 0) {
        if (!gbFileInProgress) {
            const PFS_PARSER_RESULT dcb = PfsDCBParser(p);
            if (dcb == PFS_DCB_REMAINED)
                return PFS_PARSER_OK;
            if (dcb != PFS_DCB_OK)
                return PFS_PARSER_NOK;
            if (gstDCB.bFile == 0) {
                if (!make_directory())
                    return PFS_PARSER_NOK;
                entry_done();
                continue;
            }
            if (!start_file())
                return PFS_PARSER_NOK;
        }
        if (!PfsOpenWriteFile(p))
            return PFS_PARSER_NOK;
        if (gFileDataLeft + gFilePaddingLeft > 0)
            return PFS_PARSER_OK;
        if (!finish_file())
            return PFS_PARSER_NOK;
    }
    return PFS_PARSER_OK;
}

uint32_t abandon(const char* why)
{
    fail(why);
    PfsClear();
    return PFS_PARSER_NOK;
}

// The ignore list of a home download: more entries, added only where nothing exists yet.
// Answers whether it is complete.
bool take_ignore_list(Packet& p, uint32_t* pResult)
{
    *pResult = PFS_PARSER_OK;
    if (gbIgnoreStat)
        return true;
    gbIgnoreStat = gbCSCHomeDLMode = true;
    if (gstPfsHeader.uIgnorePFSEnryCount != 0) {
        PfsLogText("- IGNORE LIST START -");
        gEntriesLeft = gstPfsHeader.uIgnorePFSEnryCount;
        if (PfsProcessBIN(p) != PFS_PARSER_OK) {
            *pResult = abandon("the ignore list failed");
            return false;
        }
    }
    return gEntriesLeft == 0;
}

uint32_t end_package(Packet& p)
{
    close_file();
    const bool deleteListsSkipped = gbDeleteFileCheckSkip || gbCSCHomeDLMode;
    if (!deleteListsSkipped && !PfsDeleteFile())
        return abandon("the delete list failed");
    if (genuPfsBinType == PFSBIN_FFSDELTA && !PfsCreateFile(kPfsFlag))
        return abandon("cannot create the flag file");
    if (genuPfsBinType != PFSBIN_CSC) {
        PfsClear();
        return PFS_PARSER_OK;
    }
    const char16_t* flag = kCscDeleteFlag;
    if (is_user_download()) {
        uint32_t result = PFS_PARSER_OK;
        if (!take_ignore_list(p, &result))
            return result;
        flag = kCscHomeDLFlag;
    } else {
        PfsLogText("- DELETE LIST START -");
        if (!deleteListsSkipped && !PfsDeleteAllContentsRecursively())
            return abandon("the delete list failed");
    }
    if (!PfsCreateFile(flag))
        return abandon("cannot create the flag file");
    PfsClear();
    return PFS_PARSER_OK;
}

// A package answered 0 at its end is on the devices: the delete list's removals and the
// folders and flag files too, which no file's sync carries.
uint32_t finish_package(Packet& p)
{
    const uint32_t result = end_package(p);
    if (result != PFS_PARSER_OK || gbNewPfsBin)
        return result;
    if (!PfsSyncVolumes())
        return fail("the package did not reach the devices");
    return PFS_PARSER_OK;
}

}  // namespace

PfsHeader PfsHeaderFromBytes(const uint8_t* b)
{
    PfsHeader h{};
    for (uint32_t i = 0; i < PFS_MAGIC_CHARS; ++i)
        h.magicCode[i] = char16_t(le16_get(b + 2 * i));
    h.uTotalDataSize = le32_get(b + 32);
    h.uPaddingSize = le32_get(b + 36);
    h.uTotalPFSBinSize = le32_get(b + 40);
    h.uTotalEntryCount = le32_get(b + 44);
    uint64_t* sizes[] = {&h.stNeedSize.uNandNeedSize, &h.stNeedSize.uMassNeedSize01, &h.stNeedSize.uMassNeedSize02,
                         &h.stNeedSize.uMassNeedSize03, &h.stNeedSize.uMassNeedSize04};
    for (uint32_t i = 0; i < 5; ++i)
        *sizes[i] = uint64_t{le32_get(b + 48 + 8 * i)} | uint64_t{le32_get(b + 52 + 8 * i)} << 32;
    h.uIgnorePFSBinSize = le32_get(b + 88);
    h.uIgnorePFSEnryCount = le32_get(b + 92);
    return h;
}

bool PfsDcbFromBytes(const uint8_t* b, PfsDataControlBlock* pDcb)
{
    pDcb->uMagic = le32_get(b);
    pDcb->bFile = le32_get(b + 4);
    pDcb->uFileSize = le32_get(b + 8);
    pDcb->uPaddingSize = le32_get(b + 12);
    bool terminated = false;
    for (uint32_t i = 0; i < PFS_DCB_PATH_CHARS; ++i) {
        pDcb->szPath[i] = char16_t(le16_get(b + 16 + 2 * i));
        terminated = terminated || pDcb->szPath[i] == 0;
    }
    if (!terminated)
        pDcb->szPath[0] = 0;
    return terminated;
}

PfsBinType PfsBinTypeOf(const PfsHeader& header)
{
    for (uint32_t type = 0; type < PFSBIN_MAX; ++type) {
        const char* magic = kMagics[type];
        uint32_t i = 0;
        while (i < PFS_MAGIC_CHARS && magic[i] != 0 && header.magicCode[i] == char16_t(magic[i]))
            ++i;
        if (magic[i] == 0 && (i == PFS_MAGIC_CHARS || header.magicCode[i] == 0))
            return PfsBinType(type);
    }
    return PFSBIN_MAX;
}

uint32_t PfsParser(const uint8_t* buff, uint32_t uPacketLen)
{
    if (buff == nullptr || uPacketLen > PFS_MAX_PACKET)
        return gbNewPfsBin ? abandon("a packet larger than 32 KB") : fail("a packet larger than 32 KB");
    std::memset(pPacket, 0, sizeof pPacket);
    std::memcpy(pPacket, buff, uPacketLen);
    Packet p{pPacket, uPacketLen, 0};
    if (!gbNewPfsBin) {
        if (!PfsNandInit())
            return fail("the NAND volume is not available");
        (void)PfsMassInit();
        const PFS_PARSER_RESULT header = PfsHeaderParser(p);
        if (header == PFS_PARSER_OK)
            return PFS_PARSER_OK;
        if (header != PFS_HEADER_PARSER_OK)
            return PFS_PARSER_NOK;
    }
    if (PfsProcessBIN(p) != PFS_PARSER_OK) {
        PfsClear();
        return PFS_PARSER_NOK;
    }
    if (gEntriesLeft > 0)
        return PFS_PARSER_OK;
    return finish_package(p);
}

void PfsSetFileInsertOnly() { gbDeleteFileCheckSkip = true; }

void PfsLog(const char16_t* pPath, const char* remark)
{
    if (genuPfsBinType >= PFSBIN_MAX)
        return;
    char line[PFS_PATH_CHARS * 4 + 64];
    if (!WmConvert2LCode(reinterpret_cast<uint8_t*>(line), sizeof line - 64, pPath))
        return;
    std::strncat(line, remark, 63);
    (void)PfsAppendText(kLogFiles[genuPfsBinType], line);
}

void PfsLogText(const char* text)
{
    if (genuPfsBinType < PFSBIN_MAX)
        (void)PfsAppendText(kLogFiles[genuPfsBinType], text);
}

void PfsForgetPackage() { PfsClear(); }
