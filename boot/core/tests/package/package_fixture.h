// The package parser over disk images: the NAND volume's device ("/dev/nf") and the
// managed NAND ("/dev/ms") are image files of this process, reached through the host image
// driver with a fault wrapper, so the standard FAT tools judge what the parser wrote.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fs/testing/disk_image.h"
#include "fs/testing/fat_tools.h"
#include "host_image/host_image_pdev.h"
#include "hw/local_board.h"
#include "vorn_dload/package.h"

// The devices the parser's volume getters hand out, set by the fixture.
// The packets a package is sent in, unless a test chooses its own.
constexpr size_t kPacket = 32768;

struct PackageDevices {
    DiskImage* nand = nullptr;
    DiskImage* mass = nullptr;
    DiskImage* card = nullptr;   // the memory card
    uint32_t ioErrorAtCall = 0;  // of the NAND device, from its registration
    uint32_t powerCutAfterWrite = 0;
    t_fault_ctx nandFault{};
    uint32_t massErases = 0;
};
PackageDevices& Devices();

class PackageTest : public ::testing::Test {
protected:
    static constexpr uint64_t kNandBytes = 32ull << 20;

    void SetUp() override;
    void TearDown() override;

    // A NAND volume as the download's format leaves it.
    void FormatNand();
    // Sends the package in packets of `packet` bytes, or at the given cut points; the
    // first answer that is not 0, or 0.
    uint32_t Send(const std::vector<uint8_t>& package, size_t packet);
    uint32_t SendCut(const std::vector<uint8_t>& package, const std::vector<size_t>& cuts);
    // Shuts the volumes down, as the reset command does, so the image holds everything.
    void ShutDown();
    // The tree of a FAT volume copied out with mcopy into a fresh host folder.
    std::string CopyOut(const std::string& image, HostDir& into);
    // A text file of the NAND volume, as mtools reads it; empty when it is missing.
    std::string NandFile(const std::string& path);

    vorn::hw::LocalBoard board;
    std::unique_ptr<DiskImage> nand;
};

using vorn::dload::PackageEntry;

PackageEntry Dir(const std::u16string& path);
PackageEntry File(const std::u16string& path, const std::string& bytes, uint32_t padding = 0);
