// Attribute lists whose entry heads lie, on volumes the engine formatted itself: every
// hostile head is a damaged list (QFAT_EFAT) for get, list and the consistency check, and
// no value is ever read on into the entry that follows it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "addon_calls.h"
#include "base/le_bytes.h"
#include "fat/qfat_addon_xattr.h"
#include "fat/qfat_api.h"
#include "fs/rz_types.h"
#include "hpa_area.h"
#include "image_device.h"
#include "mounted_image.h"

namespace {

constexpr uint32_t kRootAnchor = 160, kSignatureSize = 12;

struct Variant {
    const char16_t* name;
    uint64_t bytes;
};

// The root's list holds "a" = "first" (an entry of 12 + 1 + 5 bytes, 20 with its filler)
// and "b" = "second" after it.
constexpr uint32_t kFirstEntry = EA_MAIN_SIZE, kSecondEntry = kFirstEntry + 20;

struct HostileHead {
    const char* why;
    const char* name;  // of the attribute asked for, the entry's own
    uint32_t entry;    // offset of the entry in the list
    uint32_t field;    // offset of the field in the entry's head
    uint32_t width;    // 2 or 4 bytes
    uint32_t value;
    QFatErr expected;  // of get, list and the check alike
};

const HostileHead kHeads[] = {
    {"value one byte past its entry", "a", kFirstEntry, 8, 4, 8, QFAT_EFAT},
    {"value size wrapping the sum of head, name and value", "a", kFirstEntry, 8, 4, 0xFFFFFFFF, QFAT_EFAT},
    {"value running into the next entry's head", "a", kFirstEntry, 8, 4, 19, QFAT_EFAT},
    {"value of the last entry past the list", "b", kSecondEntry, 8, 4, 13, QFAT_EFAT},
    {"name past its entry", "a", kFirstEntry, 2, 2, 9, QFAT_EFAT},
    {"entry length 0", "a", kFirstEntry, 4, 4, 0, QFAT_EFAT},
    {"entry length past the list", "a", kFirstEntry, 4, 4, 0x10000, QFAT_EFAT},
    {"value filling its entry to the last byte", "a", kFirstEntry, 8, 4, 7, QFAT_OK},
};

class FatXattrRecords : public ::testing::TestWithParam<Variant> {
protected:
    void SetUp() override
    {
        ImageDevice device(GetParam().bytes);
        ASSERT_EQ(device.Start(), 0);
        ASSERT_EQ(qtl4_format(u"/dev/img0", u"KFATFS", GetParam().name, 0), 0) << qtl4_get_errno();
        device.Stop();
        volume = std::make_unique<MountedImage>(device.Path());
        ASSERT_TRUE(volume->Formatted());
        volume->SetAddonFlags(MOUNT_FILE_XATTR);
        ASSERT_EQ(volume->Mount(), 0);
        QFatNode* root = volume->RootNode();
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(Set(root, "a", "first"), QFAT_OK);
        ASSERT_EQ(Set(root, "b", "second"), QFAT_OK);
        ASSERT_EQ(volume->Unmount(), 0);
        pristine = std::make_unique<Snapshot>(volume->Path());
    }

    static QFatErr Set(QFatNode* node, const char* name, std::string value)
    {
        return Xattr(node, QFAT_XATTR_CMD_SET, QFAT_XATTR_NS_USER, name, value.data(),
                     static_cast<int32_t>(value.size()));
    }

    // Where the root's list starts in the image, from the boot sector's anchor.
    uint64_t ListOffset() const
    {
        const DiskImage& image = volume->Image();
        std::vector<uint8_t> anchor = image.Bytes(kRootAnchor, kSignatureSize + 4);
        EXPECT_EQ(std::memcmp(anchor.data(), QFAT_EA_SIGNATURE, kSignatureSize), 0);
        const uint32_t cluster = le32_get(&anchor[kSignatureSize]);
        const ImageGeometry g = ReadGeometry(image);
        return (uint64_t{g.dwFirstDataSector} + uint64_t{cluster - 2} * g.dwSectorsPerCluster) * g.dwSectorSize;
    }

    std::unique_ptr<MountedImage> volume;
    std::unique_ptr<Snapshot> pristine;
};

TEST_P(FatXattrRecords, AHostileEntryHeadIsADamagedList)
{
    const uint64_t list = ListOffset();
    ASSERT_EQ(le16_get(volume->Image().Bytes(list, 2).data()), EA_SIG);
    for (const HostileHead& h : kHeads) {
        SCOPED_TRACE(h.why);
        pristine->Restore();
        std::vector<uint8_t> field(h.width);
        if (h.width == 2)
            le16_put(field.data(), static_cast<uint16_t>(h.value));
        else
            le32_put(field.data(), h.value);
        volume->Image().Write(list + h.entry + h.field, field);
        ASSERT_EQ(volume->Mount(), 0);
        QFatNode* root = volume->RootNode();
        ASSERT_NE(root, nullptr);

        char value[64] = {};
        uint32_t size = 0;
        EXPECT_EQ(Xattr(root, QFAT_XATTR_CMD_GET, QFAT_XATTR_NS_USER, h.name, value, sizeof value,
                        QFAT_XATTR_SET_FLAG_NONE, &size),
                  h.expected);
        if (h.expected == QFAT_OK) {
            EXPECT_EQ(size, h.value);
            EXPECT_EQ(std::string(value, 5), "first");
        }
        EXPECT_EQ(Xattr(root, QFAT_XATTR_CMD_LIST, 0, nullptr, nullptr, 0, QFAT_XATTR_SET_FLAG_NONE, &size),
                  h.expected);
        {
            EngineCxt cxt;
            EXPECT_EQ(qfat_ea_checkEA(root, &cxt), h.expected);
        }
        ASSERT_EQ(volume->Unmount(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(EngineFormatted, FatXattrRecords,
                         ::testing::Values(Variant{u"FAT16", 16 * kMiB}, Variant{u"FAT32", 64 * kMiB}),
                         [](const ::testing::TestParamInfo<Variant>& variant) {
                             return std::string(variant.param.name, variant.param.name + 5);
                         });

}  // namespace
