// File operations, open files and volumes of the VFS, below the API.
#include <vector>

#include "fs/qtl4_ldev.h"
#include "fs/rz_bcache.h"
#include "fs_fixture.h"

namespace {

class VfsFileTest : public FsFixture {
protected:
    FERROR Open(const char16_t* path, FILE_ACCESS_TYPES access, CREATION_MODE mode, uint32_t* result,
                FILE_CONTROL_BLOCK** fcb)
    {
        *result = 0;
        return FileCreateFile(Volume(), path, 0, access, mode, result, fcb);
    }

    FILE_CONTROL_BLOCK* OpenRw(const char16_t* path)
    {
        uint32_t result = 0;
        FILE_CONTROL_BLOCK* fcb = nullptr;
        EXPECT_EQ(Open(path, FILE_ACCESS_READ | FILE_ACCESS_WRITE, FILE_OPEN_ALWAYS, &result, &fcb), FERROR_NO_ERROR);
        return fcb;
    }

    void Write(FILE_CONTROL_BLOCK* fcb, size_t n, uint8_t fill)
    {
        std::vector<uint8_t> data(n, fill);
        uint32_t written = 0;
        ASSERT_EQ(FileWriteFile(fcb, data.data(), static_cast<uint32_t>(n), &written), FERROR_NO_ERROR);
        ASSERT_EQ(written, n);
    }
};

TEST_F(VfsFileTest, CreationModesReportWhatHappened)
{
    struct Case {
        CREATION_MODE mode;
        bool exists;
        FERROR error;
        uint32_t result;
    };
    const Case cases[] = {
        {FILE_OPEN_ALWAYS, true, FERROR_NO_ERROR, 0},
        {FILE_TRUNCATE_CREATE, true, FERROR_NO_ERROR, FILE_TRUNCATED},
        {FILE_TRUNCATE_CREATE, false, FERROR_NO_ERROR, FILE_CREATED},
        {FILE_CREATE_NEW, true, FERROR_ALREADY_EXISTS, 0},
        {FILE_DONT_CREATE, false, FERROR_PATH_NOT_FOUND, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::u16string path = u"/f" + std::u16string(1, u'0' + n++);
        if (c.exists)
            MakeFile((u"/a" + path).c_str(), "old");
        uint32_t result = 0;
        FILE_CONTROL_BLOCK* fcb = nullptr;
        EXPECT_EQ(Open(path.c_str(), FILE_ACCESS_READ | FILE_ACCESS_WRITE, c.mode, &result, &fcb), c.error);
        EXPECT_EQ(result, c.result);
        if (fcb == nullptr)
            continue;
        if (c.result & FILE_TRUNCATED) {
            EXPECT_EQ(VnodeGetSize(FcbGetVnode(fcb)), 0u);
        }
        EXPECT_EQ(FileClose(fcb), FERROR_NO_ERROR);
    }
    uint32_t result = 0;
    FILE_CONTROL_BLOCK* fcb = nullptr;
    EXPECT_EQ(Open(u"/", FILE_ACCESS_READ, FILE_OPEN_ALWAYS, &result, &fcb), FERROR_NOT_A_FILE);
}

TEST_F(VfsFileTest, AppendWritesAtTheEndAndSeeksMayPassIt)
{
    FILE_CONTROL_BLOCK* fcb = OpenRw(u"/f");
    Write(fcb, 100, 'a');
    uint32_t result = 0;
    FILE_CONTROL_BLOCK* app = nullptr;
    ASSERT_EQ(Open(u"/f", FILE_ACCESS_WRITE | FILE_ACCESS_APPEND, FILE_DONT_CREATE, &result, &app), FERROR_NO_ERROR);
    Write(app, 10, 'b');
    EXPECT_EQ(FcbGetOffset(app), 110u);

    uint32_t low = 0;
    EXPECT_EQ(FileSeekFile(fcb, SEEKFILE_BEGIN, -1, &low, nullptr), FERROR_NEGATIVE_FILE_SEEK);
    EXPECT_EQ(FcbGetOffset(fcb), 100u);
    ASSERT_EQ(FileSeekFile(fcb, SEEKFILE_END, 1 << 20, &low, nullptr), FERROR_NO_ERROR);
    EXPECT_EQ(low, 110u + (1u << 20));
    uint8_t buf[4];
    uint32_t read = 7;
    EXPECT_EQ(FileReadFile(fcb, buf, sizeof buf, &read), FERROR_NO_ERROR);
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(FileClose(app), FERROR_NO_ERROR);
    EXPECT_EQ(FileClose(fcb), FERROR_NO_ERROR);
}

TEST_F(VfsFileTest, TruncatingDropsCachedBlocksPastTheNewEnd)
{
    FILE_CONTROL_BLOCK* fcb = OpenRw(u"/f");
    Write(fcb, 17 * 512, 'w');  // blocks 0 to 16 of the file, dirty in the cache
    VNODE* v = FcbGetVnode(fcb);
    uint32_t first = memfs::FileBlock(VnodeGetIndex(v));
    disk.ResetCounters();
    ASSERT_EQ(FileSetFileSize(fcb, v, 1), FERROR_NO_ERROR);
    // The entry of blocks 8 to 15 lay wholly past the end and was dropped unwritten; the
    // entries only overlapping the cut were written back.
    EXPECT_EQ(disk.Sector(first)[0], 'w');
    EXPECT_EQ(disk.Sector(first + 8)[0], 0);
    EXPECT_EQ(disk.Sector(first + 16)[0], 'w');
    disk.ResetCounters();
    ASSERT_EQ(FileSetFileSize(fcb, v, 0), FERROR_NO_ERROR);
    ASSERT_EQ(VnodeWriteVnode(v), FERROR_NO_ERROR);
    EXPECT_EQ(disk.writeCalls, 0u);
    EXPECT_EQ(FileClose(fcb), FERROR_NO_ERROR);
}

TEST_F(VfsFileTest, AClosedBlockIsReusedLastAndItsOldHandleGoesStale)
{
    FILE_CONTROL_BLOCK* a = OpenRw(u"/f");
    uint16_t index = a->wIndex, generation = a->wChecksum;
    EXPECT_EQ(FileClose(a), FERROR_NO_ERROR);
    EXPECT_NE(a->wChecksum, generation);
    FILE_CONTROL_BLOCK* b = OpenRw(u"/f");
    EXPECT_NE(b->wIndex, index);
    EXPECT_EQ(FcbIsModtimeUpdate(b), 1u);
    EXPECT_EQ(FileClose(b), FERROR_NO_ERROR);
}

TEST_F(VfsFileTest, EmptySlotsAndControlCodes)
{
    EXPECT_EQ(CTLCODE(TARGET_PARVO, 0xC9, 1, 0), IOCTL_PARVO_FLUSH);
    EXPECT_EQ(VolIoControl(Volume(), IOCTL_PARVO_FLUSH, nullptr, 0, nullptr, 0), FERROR_NO_ERROR);
    EXPECT_EQ(memfs::VolumeOf(Volume())->writeVolumeCalls, 1u);
    EXPECT_EQ(VolIoControl(Volume(), CTLCODE(TARGET_PARVO, 0xC8, 1, 0), nullptr, 0, nullptr, 0), FERROR_NOT_SUPPORTED);
    EXPECT_EQ(VolIoControl(Volume(), CTLCODE(TARGET_NATIVE, 0x137, 0, 1), nullptr, 0, nullptr, 0),
              FERROR_NOT_SUPPORTED);
    EXPECT_EQ(NtvFsControl(memfs::Native(), 0x02013701, nullptr, 0, nullptr, 0), FERROR_NOT_SUPPORTED);
    EXPECT_NE(NtvGetNativeFileSystem(u"devfs"), nullptr);
    EXPECT_EQ(NtvGetNativeFileSystem(u"DUNX"), nullptr);

    // The test file system registered before the stack started, so the engine's own
    // registration at the start left it the name; nothing registers over it, or past the room.
    EXPECT_EQ(NtvGetNativeFileSystem(u"dunx"), memfs::Native());
    const NATIVEFS_OPERATIONS rival = {.pwszName = u"dunx"}, newcomer = {.pwszName = u"extra"}, nameless = {};
    struct Registration {
        const char* what;
        const NATIVEFS_OPERATIONS* ops;
        FERROR result;
    };
    const Registration registrations[] = {
        {"the same table again", memfs::Native(), FERROR_NO_ERROR},
        {"another under a registered name", &rival, FERROR_ALREADY_EXISTS},
        {"one past the room", &newcomer, FERROR_INSUFFICIENT_MEMORY},
        {"one without a name", &nameless, FERROR_INVALID},
        {"no table", nullptr, FERROR_INVALID},
    };
    for (const Registration& r : registrations)
        EXPECT_EQ(NtvRegisterNativeFileSystem(r.ops), r.result) << r.what;
    EXPECT_EQ(NtvGetNativeFileSystem(u"dunx"), memfs::Native());
    EXPECT_EQ(NtvGetNativeFileSystemCount(), NATIVE_FS_COUNT);
}

TEST_F(VfsFileTest, BlockSizesAndVolumeCounts)
{
    VOLUME_CONTROL_BLOCK* vcb = Volume();
    EXPECT_EQ(VcbSetBlockSize(vcb, 256), FERROR_INVALID_BLOCK_SIZE);
    EXPECT_EQ(VcbGetBlockSize(vcb), 512u);
    EXPECT_EQ(VcbSetBlockSize(vcb, 4096), FERROR_NO_ERROR);
    EXPECT_EQ(VcbGetBlockSizeBits(vcb), 12u);
    EXPECT_EQ(VcbSetBlockSize(vcb, 4096), FERROR_NO_ERROR);
    FS_VOL_INFO info{};
    ASSERT_EQ(VlmGetVcbNodeCount(&info), FERROR_NO_ERROR);
    EXPECT_EQ(info.wVcbCnt, 1);
    EXPECT_EQ(info.dwVcbMap, 1u);
    EXPECT_EQ(VolMountVolume(nullptr, u"/A", u"dunx", MOUNT_NORMAL), FERROR_INVALID);
    const wchar16* path = u"/A/x";
    VOLUME_CONTROL_BLOCK* found = nullptr;
    ASSERT_EQ(VlmFindVcb(&path, &found), FERROR_NO_ERROR);
    EXPECT_EQ(found, vcb);
    EXPECT_EQ(std::u16string(path), u"/x");
}

TEST_F(VfsFileTest, AReadOnlyVolumeRefusesChanges)
{
    ASSERT_EQ(MountSecondDisk(u"/r/", QTL4_MOUNT_RDONLY), 0);
    EXPECT_FAILS_WITH(qtl4_open(u"/r/f", QTL4_O_RDWR | QTL4_O_CREAT), QTL4_EROFS);
    EXPECT_FAILS_WITH(qtl4_mkdir(u"/r/d", 0), QTL4_EROFS);
    EXPECT_FAILS_WITH(qtl4_access(u"/r/", W_OK), QTL4_EACCES);
    EXPECT_EQ(qtl4_access(u"/r/", R_OK), 0);
}
}  // namespace

namespace {
using UtilityTest = FsFixture;

TEST_F(UtilityTest, FormatAndCheckDiskRunWithTheDiskInTheirState)
{
    LOGICAL_DISK* logical = VcbGetLogicalDisk(Volume());
    FORMAT_PARAMETER format{NFS_TYPE_FAT16, 0, nullptr};
    EXPECT_EQ(UtlExeUtility(logical, UTCTL_DISK_FORMAT, u"dunx", &format, sizeof format), FERROR_NO_ERROR);
    EXPECT_EQ(memfs::g_utilities.diskStatus, LOGICAL_DISK_FORMATTING);
    uint32_t checkOnly = 0x8, repair = 0x1;
    EXPECT_EQ(UtlExeUtility(logical, UTCTL_DISK_CHKDSK, u"dunx", &checkOnly, sizeof checkOnly), FERROR_NO_ERROR);
    EXPECT_EQ(memfs::g_utilities.diskStatus, LOGICAL_DISK_SCANNING);
    EXPECT_EQ(logical->dwLogDiskStatus, LOGICAL_DISK_MOUNTED);
    EXPECT_EQ(UtlExeUtility(logical, UTCTL_DISK_CHKDSK, u"devfs", &checkOnly, sizeof checkOnly), FERROR_NOT_SUPPORTED);
    EXPECT_EQ(UtlExeUtility(logical, UTCTL_DISK_CHKDSK, u"none", &checkOnly, sizeof checkOnly), FERROR_INVALID);
    EXPECT_EQ(UtlExeUtility(logical, 0x02000202, u"dunx", nullptr, 0), FERROR_NOT_SUPPORTED);

    ASSERT_EQ(MountSecondDisk(u"/r/", QTL4_MOUNT_RDONLY), 0);
    LOGICAL_DISK* readOnly = VcbGetLogicalDisk(Volume(u"/r"));
    EXPECT_EQ(UtlExeUtility(readOnly, UTCTL_DISK_CHKDSK, u"dunx", &repair, sizeof repair), FERROR_READONLY_FS);
    EXPECT_EQ(UtlExeUtility(readOnly, UTCTL_DISK_CHKDSK, u"dunx", &checkOnly, sizeof checkOnly), FERROR_NO_ERROR);
    EXPECT_EQ(memfs::g_utilities.checks, 2u);
}
}  // namespace
