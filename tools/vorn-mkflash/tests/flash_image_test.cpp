// Images made by the flash image builder, read back through the phone's flash layers.
#include "base/le_bytes.h"
#include "core/NandFlashVLX.h"
#include "core/OemVlxFlash.h"
#include "vorn_mkflash/flash_image.h"
#include "hw/boot_log_probe.h"
#include "hw/phone.h"
#include "hw/scene.h"
#include "hw/screen_png.h"
#include "hw/models/plexnand.h"
#include "vorn_mkflash/resources.h"
#include "vorn_mkflash/testing/read_back.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace vorn::mkflash;
using namespace vorn::mkflash::testing;
using vorn::hw::Board;
using vorn::hw::RunEnd;

// An ELF32 image whose program headers are `vaddrs` at file offsets `offsets`.
std::vector<uint8_t> elf_with_segments(const std::vector<std::pair<uint32_t, uint32_t>>& vaddr_offset, size_t size)
{
    std::vector<uint8_t> b = pattern(size, 3);
    std::memset(b.data(), 0, 52);
    b[0] = 0x7F, b[1] = 'E', b[2] = 'L', b[3] = 'F';
    le32_put(&b[28], 52);                             // phoff
    le16_put(&b[42], 32);                             // phentsize
    le16_put(&b[44], uint16_t(vaddr_offset.size()));  // phnum
    for (size_t i = 0; i < vaddr_offset.size(); ++i) {
        std::memset(b.data() + 52 + 32 * i, 0, 32);
        le32_put(&b[52 + 32 * i], 1);
        le32_put(&b[52 + 32 * i + 4], vaddr_offset[i].second);
        le32_put(&b[52 + 32 * i + 8], vaddr_offset[i].first);
    }
    return b;
}

std::vector<uint8_t> engine_with(const char* version)
{
    std::vector<uint8_t> engine = pattern(300000, 9);
    std::memcpy(engine.data() + 0x100, version, 24);
    le32_put(&engine[0x200], 0x44000000u);
    return engine;
}

TEST(FlashImage, WhatWasWrittenReadsBackAtItsByteAddresses)
{
    ScratchFile file("readback");
    ImageContents contents;
    const uint32_t build_info_offset = 0x2000;
    contents.os_image = elf_with_segments({{0x40008000u, 0x1000}, {kBuildInfoVaddr, build_info_offset}}, 700001);
    contents.nv = {7, true, true};
    contents.fota_engine = engine_with("FOTA_ENGINE_VER_INFO_2.0");
    contents.fota_package = true;
    contents.fota_request = true;
    ASSERT_EQ(build_flash_image(file.path, contents, {}), "");

    std::vector<uint8_t> os = contents.os_image;
    le32_put(&os[build_info_offset + kFotaRequestOffset], kFotaRequestMarker);
    std::vector<uint8_t> nv(kNvRecordSize, 0);
    le32_put(&nv[0], 1);
    le32_put(&nv[8], 7);   // debug level
    le32_put(&nv[12], 3);  // USB and UART routed to the modem
    const ResourceArea area = make_resource_area();
    const uint32_t boot_picture = kResourceAreaAddr + le32_get(area.header.data() + 8);
    const std::vector<uint8_t> boot_pixels(area.pictures.front().bytes);
    ASSERT_EQ(le32_get(area.header.data() + 12), kScreenWidth * kScreenHeight * 2);
    ASSERT_EQ(le16_get(boot_pixels.data()), kBootPictureColor);
    EXPECT_EQ(read_back(file.path, {{"operating-system image with the update request", kOsImageAddr, os},
                                    {"NV record", kNvAreaAddr, nv},
                                    {"resource header", kResourceHeaderAddr, area.header},
                                    {"boot picture", boot_picture, boot_pixels},
                                    {"update engine", kFotaEngineAddr, *contents.fota_engine},
                                    {"update package marker", kFotaPackageMarkerAddr, {'B', 'P', 'D', 'Z'}}}),
              "");
}

TEST(FlashImage, TheBlockLayerHoldsTheFlashMap)
{
    ScratchFile file("map");
    ASSERT_EQ(build_flash_image(file.path, {}, {}), "");
    vorn::hw::Phone phone;
    vorn::hw::RunSetup setup;
    setup.prepare = [&](Board& board) { board.get<vorn::hw::Plexnand>().attach_image(file.path); };
    const auto r = phone.run(setup, [](Board& board) {
        bool same = tarvine_ftl_init() == 0;
        VLXPartI stored{};
        same = same && tarvine_get_full_bmlparti(&stored) == 0 && stored.nNumOfPartEntry == FLASH_MAP_ENTRIES;
        for (uint32_t i = 0; same && i < FLASH_MAP_ENTRIES; ++i)
            same = std::memcmp(&stored.stPEntry[i], &gFlashMapEntries[i], sizeof(VLXPartEntry)) == 0;
        board.end_run(same ? RunEnd::Returned : RunEnd::Halted, same ? "" : "the stored table differs");
    });
    EXPECT_EQ(r.end, RunEnd::Returned) << r.detail;
}

TEST(FlashImage, TheUpdateRequestGoesIntoTheBuildInformation)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
        uint32_t offset;
    };
    std::vector<std::pair<uint32_t, uint32_t>> sixteen(16, {0x40000000u, 0});
    sixteen[3] = {kBuildInfoVaddr, 0x3000};
    const Case cases[] = {
        {"no ELF header", pattern(0x1000, 1), kFotaRequestOffset},
        {"a build-information segment", elf_with_segments({{0x40000000u, 0}, {kBuildInfoVaddr, 0x5000}}, 0x6000),
         0x5000 + kFotaRequestOffset},
        {"no build-information segment", elf_with_segments({{0x40000000u, 0}}, 0x1000), kFotaRequestOffset},
        {"16 program headers", elf_with_segments(sixteen, 0x4000), kFotaRequestOffset},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fota_request_offset(c.image), c.offset) << c.what;
}

TEST(FlashImage, ContentsThatDoNotFitAreRefusedBeforeTheFlashIsTouched)
{
    ImageContents too_big_os;
    too_big_os.os_image.resize(kFotaEngineAddr - kOsImageAddr + 1);
    ImageContents too_big_engine;
    too_big_engine.fota_engine = std::vector<uint8_t>(kFotaEngineMaxSize + 1);
    ImageContents request_without_os;
    request_without_os.fota_request = true;
    ImageContents signed_engine_over_its_certificate;
    signed_engine_over_its_certificate.fota_engine = std::vector<uint8_t>(kFotaEngineCertAddr - kFotaEngineAddr + 1);
    signed_engine_over_its_certificate.fota_engine_certificate = std::vector<uint8_t>(512);
    ImageContents signed_engine_too_short;
    signed_engine_too_short.fota_engine = std::vector<uint8_t>(kFotaEngineMinSigned - 1);
    signed_engine_too_short.fota_engine_certificate = std::vector<uint8_t>(512);
    ImageContents certificate_without_engine;
    certificate_without_engine.fota_engine_certificate = std::vector<uint8_t>(512);
    // Each boot stage one byte past its room, where it would run into the next one's.
    std::vector<ImageContents> too_big_stages(4);
    for (ImageContents& c : too_big_stages)
        c.boot_chain = BootChain{};
    too_big_stages[0].boot_chain->preboot.resize(kPrebootMaxSize + 1);
    too_big_stages[1].boot_chain->nandboot.resize(kNandbootMaxSize + 1);
    too_big_stages[2].boot_chain->mainboot.resize(kMainbootMaxSize + 1);
    too_big_stages[3].boot_chain->second_mainboot = std::vector<uint8_t>(kMainbootMaxSize + 1);
    for (const ImageContents* c :
         {&too_big_os, &too_big_engine, &request_without_os, &signed_engine_over_its_certificate,
          &signed_engine_too_short, &certificate_without_engine, &too_big_stages[0], &too_big_stages[1],
          &too_big_stages[2], &too_big_stages[3]})
        EXPECT_NE(check_contents(*c), "");
    ImageContents fits;
    fits.os_image.resize(kFotaEngineAddr - kOsImageAddr);
    fits.fota_engine = std::vector<uint8_t>(kFotaEngineMaxSize);
    fits.boot_chain = BootChain{};
    fits.boot_chain->preboot.resize(kPrebootMaxSize);
    fits.boot_chain->nandboot.resize(kNandbootMaxSize);
    fits.boot_chain->mainboot.resize(kMainbootMaxSize);
    fits.boot_chain->second_mainboot = std::vector<uint8_t>(kMainbootMaxSize);
    EXPECT_EQ(check_contents(fits), "");
    ImageContents signed_fits;
    signed_fits.fota_engine = std::vector<uint8_t>(kFotaEngineCertAddr - kFotaEngineAddr);
    signed_fits.fota_engine_certificate = std::vector<uint8_t>(512);
    EXPECT_EQ(check_contents(signed_fits), "");
}

}  // namespace
