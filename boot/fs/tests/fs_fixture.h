// The stack started, a RAM disk registered as "/dev/ram" and its partition 0 mounted at
// "/a/" with the test file system, as the boot loader mounts "/dev/nf0".
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "fs/qtl4_api.h"
#include "fs/rz_vfs.h"
#include "support/memfs.h"
#include "support/ram_disk.h"

class FsFixture : public ::testing::Test {
protected:
    static constexpr uint32_t kSectors = 8192;

    explicit FsFixture(uint32_t startSector = 0) : disk(u"/dev/ram", kSectors, startSector) {}

    void SetUp() override
    {
        memfs::Reset();
        ASSERT_EQ(qtl4_init(), 0);
        ASSERT_EQ(qtl4_pdev_reg(&disk.op, true, true), 0);
        ASSERT_EQ(qtl4_mount(u"/dev/ram0", u"/a/", u"KFATFS", QTL4_MOUNT_NO_FLAG, nullptr), 0);
    }

    void TearDown() override { EXPECT_EQ(qtl4_terminate(), 0); }

    VOLUME_CONTROL_BLOCK* Volume(const char16_t* path = u"/a")
    {
        const wchar16* rest = path;
        VOLUME_CONTROL_BLOCK* vcb = nullptr;
        return VlmFindVcb(&rest, &vcb) == FERROR_NO_ERROR ? vcb : nullptr;
    }

    memfs::Volume* Mem() { return memfs::VolumeOf(Volume()); }

    // A blank device holds one volume only, so a second volume goes on a second device,
    // "/dev/rom", whose partition 0 is mounted at the given point.
    t_int32 MountSecondDisk(const char16_t* mountPoint, t_mount_attr flags)
    {
        if (qtl4_pdev_reg(&secondDisk.op, true, true) != 0)
            return QTL4_EERROR;
        return qtl4_mount(u"/dev/rom0", mountPoint, u"KFATFS", flags, nullptr);
    }

    // A file holding text, created and closed through the API.
    void MakeFile(const char16_t* path, const std::string& text = "x")
    {
        t_int32 fd = qtl4_open(path, QTL4_O_RDWR | QTL4_O_CREAT);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(qtl4_write(fd, text.data(), text.size()), static_cast<t_int32>(text.size()));
        ASSERT_EQ(qtl4_close(fd), 0);
    }

    RamDisk disk;
    RamDisk secondDisk{u"/dev/rom", 1024};
};

// Expects an API call to have failed with the given error number.
#define EXPECT_FAILS_WITH(call, number)        \
    do {                                       \
        EXPECT_EQ((call), QTL4_EERROR);        \
        EXPECT_EQ(qtl4_get_errno(), (number)); \
    } while (0)
