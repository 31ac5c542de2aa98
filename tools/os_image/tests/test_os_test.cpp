// The test operating-system image, read back by readelf and by the boot loader's
// compressed image reader functions.
#include "os_image/readelf_table.h"
#include "os_image/test_os.h"

#include "base/le_bytes.h"
#include "core/HalvoPakroB.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using os_image::SegmentKind;

TEST(TestOsImage, ReadelfSeesTheSegmentsAsDescribed)
{
    const os_image::TestOs os = os_image::build_test_os({.build_info = true});
    const os_image::ReadelfReport report = os_image::readelf_image(os.image);
    EXPECT_NE(report.header.find("ELF32"), std::string::npos) << report.header;
    EXPECT_NE(report.header.find("little endian"), std::string::npos);
    EXPECT_NE(report.header.find("ARM"), std::string::npos);
    EXPECT_EQ(report.entry, os.entry);
    ASSERT_EQ(report.segments.size(), os.segments.size());
    for (size_t i = 0; i < os.segments.size(); ++i) {
        const auto& want = os.segments[i].elf;
        const auto& got = report.segments[i];
        SCOPED_TRACE(to_string(os.segments[i].kind));
        EXPECT_EQ(got.offset, want.offset);
        EXPECT_EQ(got.vaddr, want.vaddr);
        EXPECT_EQ(got.paddr, want.paddr);
        EXPECT_EQ(got.filesz, want.filesz);
        EXPECT_EQ(got.memsz, want.memsz);
        EXPECT_LE(uint64_t{got.offset} + got.filesz, os.image.size()) << "segment bytes inside the file";
    }
    EXPECT_EQ(os.build_info_offset, report.segments[4].offset);
    EXPECT_EQ(le32_get(os.image.data() + os.build_info_offset + os_image::kFotaRequestOffset),
              os_image::kFotaRequestMagic);
}

TEST(TestOsImage, EachCompressedSuperblockDecompressesToItsRegion)
{
    const os_image::TestOs os = os_image::build_test_os();
    const auto& image = os.compressed;
    EXPECT_EQ(std::memcmp(os.image.data() + image.header_nandpos, image.header.data(), image.header.size()), 0);
    const HALVO_PAKRO_B_BASICDATA basic = PakroBHeaderBasic(image.header.data());
    EXPECT_EQ(basic.blocknumber, 3u);
    size_t compressed = 0, plain = 0;
    std::vector<uint8_t> out(PAKROB_SBLK_SIZE);
    for (size_t r = 0; r < os.regions.size(); ++r) {
        const uint32_t block = r == 0 ? 0 : 2;
        const HALVO_PAKRO_B_FBLK fblk = PakroBHeaderFullBlock(image.header.data(), block);
        EXPECT_EQ(fblk.dramAddr, os.regions[r].dram_addr);
        EXPECT_EQ(fblk.orgSize, os.regions[r].bytes.size());
        for (uint32_t off = 0; off < fblk.orgSize; off += PAKROB_SBLK_SIZE) {
            const HALVO_PAKRO_B_SBLK sb =
                PakroBHeaderSuperBlock(image.header.data(), (fblk.orgAddr + off) / PAKROB_SBLK_SIZE);
            ASSERT_EQ(sb.compmode, PAKROB_COMPMODE_COMPRESSED) << "the test program compresses";
            MAX_BYTE = PAKROB_SBLK_SIZE;
            ASSERT_EQ(PakroBFotaDecompress(os.image.data() + sb.nandpos, sb.compsize, out.data()),
                      int32_t(PAKROB_SBLK_SIZE));
            EXPECT_EQ(std::memcmp(out.data(), os.regions[r].bytes.data() + off, PAKROB_SBLK_SIZE), 0) << off;
            compressed += sb.compsize;
            plain += PAKROB_SBLK_SIZE;
        }
    }
    EXPECT_LT(compressed * 2, plain) << "the regions shrink to less than half";
}

}  // namespace
