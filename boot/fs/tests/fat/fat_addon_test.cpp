// The engine's add-ons on mkfs.fat images: owners and permissions in extended entries,
// extended attributes in attribute lists, symbolic links, FIFOs and sockets, and the
// add-on control commands. The tools read an extended entry as a volume label and an
// attribute list as lost clusters, so volumes holding them are judged by a remount and the
// engine's own reads; volumes without them by fsck.fat and the mtools.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "addon_calls.h"
#include "mounted_image.h"
#include "base/le_bytes.h"
#include "fat/qfat_addon.h"
#include "fat/qfat_addon_misc.h"
#include "fat/qfat_addon_nand.h"
#include "fat/qfat_addon_xattr.h"
#include "fat/qfat_api.h"
#include "fs/rz_types.h"
#include "fs/testing/fat_damage.h"

namespace {

constexpr uint32_t kOwners = MOUNT_FILE_GUID, kAttributes = MOUNT_FILE_XATTR;

std::string Ascii(const std::u16string& text) { return std::string(text.begin(), text.end()); }

QFatExtendedDirEntryInfo OwnerOf(QFatNode* node)
{
    QFatExtendedDirEntryInfo info{};
    EXPECT_EQ(qfat_addon_GetGUIDFromNode(node, &info), QFAT_OK);
    return info;
}

uint32_t AttrOf(QFatNode* node)
{
    QFatNodeStatus st{};
    EXPECT_EQ(QFAT_GetNodeStatus(node, &st), QFAT_OK);
    return st.dwAttr;
}

// One attribute request; the size the command reports lands in *pSize.
QFatErr SetUser(QFatNode* node, const char* name, const std::string& value,
                QFatXAttrSetFlag flag = QFAT_XATTR_SET_FLAG_NONE)
{
    return Xattr(node, QFAT_XATTR_CMD_SET, QFAT_XATTR_NS_USER, name, const_cast<char*>(value.data()),
                 static_cast<int32_t>(value.size()), flag);
}
// The value of a user attribute, or the error as text.
std::string GetUser(QFatNode* node, const char* name)
{
    std::string value(QFAT_EA_VALUE_SIZE_MAX, '\0');
    uint32_t size = 0;
    QFatErr r = Xattr(node, QFAT_XATTR_CMD_GET, QFAT_XATTR_NS_USER, name, value.data(),
                      static_cast<int32_t>(value.size()), QFAT_XATTR_SET_FLAG_NONE, &size);
    return r < 0 ? "error " + std::to_string(r) : value.substr(0, size);
}

// Where a cluster starts in a FAT16 image made by mkfs.fat.
uint64_t ClusterOffset(const DiskImage& image, uint32_t cluster)
{
    std::vector<uint8_t> bs = image.Bytes(0, 512);
    uint32_t bytesPerSector = le16_get(&bs[11]), perCluster = bs[13], reserved = le16_get(&bs[14]);
    uint32_t rootSectors = (le16_get(&bs[17]) * 32 + bytesPerSector - 1) / bytesPerSector;
    uint64_t data = uint64_t{reserved + bs[16] * le16_get(&bs[22]) + rootSectors} * bytesPerSector;
    return data + uint64_t{cluster - 2} * perCluster * bytesPerSector;
}

class FatAddonTest : public ::testing::Test {
protected:
    void MountWith(uint32_t flags)
    {
        ASSERT_TRUE(volume.Formatted());
        volume.SetAddonFlags(flags);
        ASSERT_EQ(volume.Mount(), 0);
    }
    void Remount()
    {
        nodes.CloseAll();
        ASSERT_EQ(volume.Unmount(), 0);
        ASSERT_EQ(volume.Mount(), 0);
    }
    QFatNode* Make(const char16_t* name, const std::string& bytes = "data")
    {
        EXPECT_EQ(WritePackageFile(std::u16string(u"/a/") + name, bytes), 0);
        return nodes.Open(name);
    }
    MountedImage volume{8 * kMiB, 16, 1};
    EngineNodes nodes{volume};
};

// ---- Owners and permissions ------------------------------------------------------------

struct OwnerLayout {
    uint64_t bytes;
    uint32_t fatBits;
};

class FatOwnerTest : public ::testing::TestWithParam<OwnerLayout> {
protected:
    MountedImage volume{GetParam().bytes, GetParam().fatBits, 1};
    EngineNodes nodes{volume};
};

// Names of one to three long-name entries, so that the extended entries of some sets open
// a new cluster of a FAT32 root of one sector per cluster.
TEST_P(FatOwnerTest, OwnersOfFilesDirectoriesAndTheRootSurviveARemount)
{
    ASSERT_TRUE(volume.Formatted());
    volume.SetAddonFlags(kOwners);
    ASSERT_EQ(volume.Mount(), 0);
    std::vector<std::u16string> names;
    for (int i = 0; i < 14; ++i)
        names.push_back(u"owned file " + std::u16string(static_cast<size_t>(i % 3) * 13, u'x') +
                        U16(std::to_string(i)));
    for (size_t i = 0; i < names.size(); ++i) {
        ASSERT_EQ(WritePackageFile(u"/a/" + names[i], "x"), 0);
        QFatNode* node = nodes.Open(names[i].c_str());
        ASSERT_NE(node, nullptr);
        ASSERT_EQ(SetOwner(node, 1000 + static_cast<uint32_t>(i), 50, 0640), QFAT_OK);
    }
    ASSERT_EQ(qtl4_mkdir(u"/a/owned dir", 0), 0);
    QFatNode* dir = nodes.Open(u"owned dir");
    ASSERT_NE(dir, nullptr);
    EXPECT_EQ(SetOwner(dir, 7, 8, 0750), QFAT_OK);
    ASSERT_EQ(SetOwner(volume.RootNode(), 3, 4, 0700), QFAT_OK);

    nodes.CloseAll();
    ASSERT_EQ(volume.Unmount(), 0);
    ASSERT_EQ(volume.Mount(), 0);
    for (size_t i = 0; i < names.size(); ++i) {
        QFatNode* node = nodes.Open(names[i].c_str());
        ASSERT_NE(node, nullptr) << i;
        QFatExtendedDirEntryInfo got = OwnerOf(node);
        EXPECT_EQ(got.dwUID, 1000 + i);
        EXPECT_EQ(got.dwGID, 50u);
        EXPECT_EQ(got.dwPerm, 0640u);
        std::string bytes;
        EXPECT_TRUE(ReadWholeFile(u"/a/" + names[i], &bytes));
        EXPECT_EQ(bytes, "x");
    }
    QFatExtendedDirEntryInfo d = OwnerOf(nodes.Open(u"owned dir"));
    EXPECT_EQ(d.dwUID, 7u);
    EXPECT_EQ(d.dwPerm, 0750u);
    QFatExtendedDirEntryInfo root = OwnerOf(volume.RootNode());
    EXPECT_EQ(root.dwUID, 3u);
    EXPECT_EQ(root.dwGID, 4u);
    EXPECT_EQ(root.dwPerm, 0700u);
    // A rename carries the owner to the new name.
    nodes.CloseAll();
    ASSERT_EQ(qtl4_rename((u"/a/" + names[1]).c_str(), u"/a/renamed with a longer name.txt"), 0);
    QFatNode* moved = nodes.Open(u"renamed with a longer name.txt");
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(OwnerOf(moved).dwUID, 1001u);
    // Unlinking takes the extended entry with the set: the name can be made again.
    nodes.CloseAll();
    ASSERT_EQ(qtl4_unlink((u"/a/" + names[2]).c_str()), 0);
    ASSERT_EQ(WritePackageFile(u"/a/" + names[2], "again"), 0);
    EXPECT_EQ(OwnerOf(nodes.Open(names[2].c_str())).dwPerm, 0755u);
}

INSTANTIATE_TEST_SUITE_P(Layouts, FatOwnerTest,
                         ::testing::Values(OwnerLayout{8 * kMiB, 16}, OwnerLayout{40 * kMiB, 32}),
                         [](const ::testing::TestParamInfo<OwnerLayout>& p) {
                             return "Fat" + std::to_string(p.param.fatBits);
                         });

// In a folder of 16 entries per cluster, after "." and "..", three sets of five entries put
// the third one's extended entry at offset 0 of the folder's second cluster.
TEST_F(FatAddonTest, AnExtendedEntryThatOpensANewClusterIsFoundThere)
{
    MountWith(kOwners);
    ASSERT_EQ(qtl4_mkdir(u"/a/dir", 0), 0);
    QFatNode* dir = nodes.Open(u"dir");
    ASSERT_NE(dir, nullptr);
    std::vector<std::u16string> names;
    for (char16_t c : {u'a', u'b', u'c'})
        names.push_back(std::u16string(30, c));
    auto open = [&](const std::u16string& name, QFatNode* node) {
        return QFAT_Lookup(dir, node, name.c_str(), QFAT_LOOKUP_NONE, nullptr);
    };
    for (uint32_t i = 0; i < names.size(); ++i) {
        ASSERT_EQ(WritePackageFile(u"/a/dir/" + names[i], "x"), 0);
        QFatNode node{};
        ASSERT_EQ(open(names[i], &node), QFAT_OK);
        ASSERT_EQ(SetOwner(&node, 100 + i, 0, 0600), QFAT_OK);
        QFAT_Close(&node, QFAT_NODE_CLOSE_RELEASE_RESOURCE);
    }
    Remount();
    dir = nodes.Open(u"dir");
    ASSERT_NE(dir, nullptr);
    for (uint32_t i = 0; i < names.size(); ++i) {
        QFatNode node{};
        ASSERT_EQ(open(names[i], &node), QFAT_OK) << i;
        EXPECT_EQ(OwnerOf(&node).dwUID, 100 + i);
        EXPECT_EQ(QFAT_GetDeStartOffset(&node), (2 + 5 * i) * 32);
        QFAT_Close(&node, QFAT_NODE_CLOSE_RELEASE_RESOURCE);
    }
    uint32_t firstCluster = QFAT_GetCluster(dir);
    nodes.CloseAll();
    ASSERT_EQ(volume.Unmount(), 0);
    std::vector<uint8_t> slots = volume.Image().Bytes(ClusterOffset(volume.Image(), firstCluster), 16 * 32);
    EXPECT_EQ(slots[15 * 32 + 12] & 0x40, 0x40);
    uint32_t second = Fat16Patch(volume.Image()).Link(firstCluster);
    ASSERT_GE(second, 2u);
    std::vector<uint8_t> next = volume.Image().Bytes(ClusterOffset(volume.Image(), second), 10);
    EXPECT_EQ(std::string(next.begin(), next.end()), ".dunx?xde*");
}

TEST_F(FatAddonTest, PermissionsAndTheReadOnlyAttributeFollowEachOther)
{
    MountWith(kOwners);
    QFatNode* node = Make(u"perm.txt");
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(SetOwner(node, 0, 0, 0444), QFAT_OK);
    EXPECT_NE(AttrOf(node) & QFAT_ATTR_RO, 0u);
    ASSERT_EQ(SetOwner(node, 0, 0, 0644), QFAT_OK);
    EXPECT_EQ(AttrOf(node) & QFAT_ATTR_RO, 0u);
    ASSERT_EQ(SetOwner(node, 0, 0, 0755), QFAT_OK);
    QFatNodeStatus st{};
    ASSERT_EQ(QFAT_GetNodeStatus(node, &st), QFAT_OK);
    st.dwAttr |= QFAT_ATTR_RO;
    ASSERT_EQ(QFAT_SetNodeStatus(node, &st), QFAT_OK);
    EXPECT_EQ(OwnerOf(node).dwPerm, 0555u);
    Remount();
    EXPECT_EQ(OwnerOf(nodes.Open(u"perm.txt")).dwPerm, 0555u);
}

TEST_F(FatAddonTest, WithoutTheAddOnOwnersComeFromTheAttributes)
{
    MountWith(kAttributes);
    QFatNode* plain = Make(u"plain.txt");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(OwnerOf(plain).dwPerm, 0755u);
    EXPECT_EQ(OwnerOf(volume.RootNode()).dwPerm, 0755u);
    ASSERT_EQ(SetOwner(plain, 5, 5, 0444), QFAT_OK);
    Remount();
    QFatNode* again = nodes.Open(u"plain.txt");
    ASSERT_NE(again, nullptr);
    QFatExtendedDirEntryInfo got = OwnerOf(again);
    EXPECT_EQ(got.dwUID, 0u);
    EXPECT_EQ(got.dwPerm, 0555u);
    nodes.CloseAll();
    ASSERT_EQ(volume.Unmount(), 0);
    std::string report;
    EXPECT_TRUE(FsckClean(volume.Path(), &report)) << report;
}

TEST_F(FatAddonTest, AnExtendedEntryThatNoLongerMatchesItsNameIsRefused)
{
    MountWith(kOwners);
    ASSERT_EQ(WritePackageFile(u"/a/ABC.TXT", "x"), 0);
    ASSERT_EQ(volume.Unmount(), 0);
    uint64_t at = RootEntryOffset(volume.Image(), "ABC     TXT");
    ASSERT_NE(at, 0u);
    std::vector<uint8_t> xde = volume.Image().Bytes(at + 32, 32);
    ASSERT_EQ(std::string(xde.begin(), xde.begin() + 10), ".dunx?xde*");
    EXPECT_EQ(xde[11], 0xCF);
    xde[13] ^= 1;
    volume.Image().Write(at + 32, xde);
    ASSERT_EQ(volume.Mount(), 0);
    EXPECT_EQ(nodes.Open(u"ABC.TXT"), nullptr);
}

// ---- Extended attributes ---------------------------------------------------------------

TEST_F(FatAddonTest, AttributeLimitsNamesAndFlags)
{
    MountWith(kAttributes);
    QFatNode* node = Make(u"attrs.bin");
    ASSERT_NE(node, nullptr);
    std::string max(QFAT_EA_VALUE_SIZE_MAX, 'v'), over(QFAT_EA_VALUE_SIZE_MAX + 1, 'v');
    struct Case {
        const char* what;
        QFatXAttrNSID ns;
        const char* name;
        const std::string* value;
        QFatXAttrSetFlag flag;
        QFatErr expected;
    };
    std::string small = "1";
    const Case cases[] = {
        {"largest value", QFAT_XATTR_NS_USER, "big", &max, QFAT_XATTR_SET_FLAG_NONE, QFAT_OK},
        {"value one byte over", QFAT_XATTR_NS_USER, "bigger", &over, QFAT_XATTR_SET_FLAG_NONE, QFAT_EINVALID},
        {"user without a name", QFAT_XATTR_NS_USER, "", &small, QFAT_XATTR_SET_FLAG_NONE, QFAT_EINVALID},
        {"access list with a name", QFAT_XATTR_ID_POSIX_ACL_ACCESS, "x", &small, QFAT_XATTR_SET_FLAG_NONE,
         QFAT_EINVALID},
        {"unknown namespace", 6, "x", &small, QFAT_XATTR_SET_FLAG_NONE, QFAT_EINVALID},
        {"unknown set flag", QFAT_XATTR_NS_USER, "x", &small, 4, QFAT_EINVALID},
        {"create over an existing name", QFAT_XATTR_NS_USER, "big", &small, QFAT_XATTR_SET_FLAG_CREATE, QFAT_EEXIST},
        {"replace of a missing name", QFAT_XATTR_NS_USER, "none", &small, QFAT_XATTR_SET_FLAG_REPLACE, QFAT_ENOXATTR},
        {"trusted name", QFAT_XATTR_NS_TRUSTED, "t", &small, QFAT_XATTR_SET_FLAG_CREATE, QFAT_OK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Xattr(node, QFAT_XATTR_CMD_SET, c.ns, c.name, const_cast<char*>(c.value->data()),
                        static_cast<int32_t>(c.value->size()), c.flag),
                  c.expected)
            << c.what;
    EXPECT_EQ(GetUser(node, "big"), max);
    EXPECT_EQ(Xattr(node, QFAT_XATTR_CMD_REMOVE, QFAT_XATTR_NS_USER, "none", nullptr, 0), QFAT_ENOXATTR);
    char tiny[4];
    EXPECT_EQ(Xattr(node, QFAT_XATTR_CMD_GET, QFAT_XATTR_NS_USER, "big", tiny, sizeof tiny), QFAT_ERANGE);
    uint32_t size = 0;
    EXPECT_EQ(Xattr(node, QFAT_XATTR_CMD_GET, QFAT_XATTR_NS_USER, "big", nullptr, 0, 0, &size), QFAT_OK);
    EXPECT_EQ(size, QFAT_EA_VALUE_SIZE_MAX);
    QFatNode* bare = Make(u"bare.bin");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(Xattr(bare, QFAT_XATTR_CMD_REMOVE, QFAT_XATTR_NS_USER, "x", nullptr, 0), QFAT_ENOXATTR);
    EXPECT_EQ(Xattr(bare, QFAT_XATTR_CMD_LIST, 0, nullptr, nullptr, 0, 0, &size), QFAT_OK);
    EXPECT_EQ(size, 0u);
}

TEST_F(FatAddonTest, The129thNameIsRefusedAndReplacingOneOf128Works)
{
    MountWith(kAttributes);
    QFatNode* node = Make(u"many.bin");
    ASSERT_NE(node, nullptr);
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(SetUser(node, ("n" + std::to_string(i)).c_str(), "v" + std::to_string(i)), QFAT_OK) << i;
    EXPECT_EQ(SetUser(node, "n128", "v"), QFAT_EFULLXATTR);
    EXPECT_EQ(SetUser(node, "n5", "new five"), QFAT_OK);
    Remount();
    node = nodes.Open(u"many.bin");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(GetUser(node, "n5"), "new five");
    EXPECT_EQ(GetUser(node, "n127"), "v127");
    EXPECT_EQ(Xattr(node, QFAT_XATTR_CMD_REMOVE, QFAT_XATTR_NS_USER, "n0", nullptr, 0), QFAT_OK);
    EXPECT_EQ(SetUser(node, "n128", "v"), QFAT_OK);
}

TEST_F(FatAddonTest, AListNeedsRoomForEveryPrefixNameAndTerminator)
{
    MountWith(kAttributes);
    QFatNode* node = Make(u"list.bin");
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(SetUser(node, "a", "1"), QFAT_OK);
    char acl[] = "acl";
    ASSERT_EQ(Xattr(node, QFAT_XATTR_CMD_SET, QFAT_XATTR_ID_POSIX_ACL_ACCESS, "", acl, 3), QFAT_OK);
    uint32_t size = 0;
    ASSERT_EQ(Xattr(node, QFAT_XATTR_CMD_LIST, 0, nullptr, nullptr, 0, 0, &size), QFAT_OK);
    EXPECT_EQ(size, 31u);
    char buf[31];
    ASSERT_EQ(Xattr(node, QFAT_XATTR_CMD_LIST, 0, buf, nullptr, 31, 0, &size), QFAT_OK);
    EXPECT_EQ(std::string(buf, 31), std::string("user.a\0system.posix_acl_access\0", 31));
    EXPECT_EQ(Xattr(node, QFAT_XATTR_CMD_LIST, 0, buf, nullptr, 30, 0, &size), QFAT_ERANGE);
}

TEST_F(FatAddonTest, AttributesOfFilesAndTheRootSurviveARemountAndKeepTheCreationTime)
{
    MountWith(kAttributes);
    QFatNode* node = Make(u"keep.bin");
    ASSERT_NE(node, nullptr);
    QFatNodeStatus before{};
    ASSERT_EQ(QFAT_GetNodeStatus(node, &before), QFAT_OK);
    ASSERT_EQ(SetUser(node, "colour", "blue"), QFAT_OK);
    ASSERT_EQ(SetUser(volume.RootNode(), "root", "yes"), QFAT_OK);
    Remount();
    node = nodes.Open(u"keep.bin");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(GetUser(node, "colour"), "blue");
    EXPECT_EQ(GetUser(volume.RootNode(), "root"), "yes");
    QFatNodeStatus after{};
    ASSERT_EQ(QFAT_GetNodeStatus(node, &after), QFAT_OK);
    EXPECT_EQ(after.dwCTime, before.dwCTime);
    EXPECT_EQ(after.dwAllocSize, 512u + 512u);
    // A new creation time goes to the list's header; the entry keeps pointing at the list.
    after.dwCTime = (0x5A21u << 16) | 0x6000u;
    ASSERT_EQ(QFAT_SetNodeStatus(node, &after), QFAT_OK);
    Remount();
    node = nodes.Open(u"keep.bin");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(GetUser(node, "colour"), "blue");
    ASSERT_EQ(QFAT_GetNodeStatus(node, &after), QFAT_OK);
    EXPECT_EQ(after.dwCTime, (0x5A21u << 16) | 0x6000u);
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(u"/a/keep.bin", &bytes));
    EXPECT_EQ(bytes, "data");
}

TEST_F(FatAddonTest, UnlinkingFreesTheAttributeList)
{
    MountWith(kAttributes);
    QFatNode* node = Make(u"gone.bin");
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(SetUser(node, "a", std::string(3000, 'z')), QFAT_OK);
    ASSERT_EQ(QFAT_Unlink(volume.RootNode(), node, false), QFAT_OK);
    nodes.CloseAll();
    ASSERT_EQ(volume.Unmount(), 0);
    std::string report;
    EXPECT_TRUE(FsckClean(volume.Path(), &report)) << report;
}

TEST_F(FatAddonTest, ReplacingALargeValueCompactsTheListOnce)
{
    MountWith(kAttributes);
    QFatNode* node = Make(u"compact.bin", "");
    ASSERT_NE(node, nullptr);
    auto allocated = [&] {
        QFatNodeStatus st{};
        EXPECT_EQ(QFAT_GetNodeStatus(node, &st), QFAT_OK);
        return st.dwAllocSize;
    };
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(SetUser(node, "big", PatternBytes(16000, static_cast<uint32_t>(i))), QFAT_OK) << i;
    EXPECT_GE(allocated(), 16u + 8u * 16012u);
    ASSERT_EQ(SetUser(node, "big", PatternBytes(16000, 99)), QFAT_OK);
    EXPECT_EQ(allocated(), (16u + 2u * 16012u + 511u) / 512u * 512u);
    Remount();
    node = nodes.Open(u"compact.bin");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(GetUser(node, "big"), PatternBytes(16000, 99));
}

// An entry length of 0 once sent the list walks round the same entry for ever.
TEST_F(FatAddonTest, AZeroEntryLengthIsADamagedList)
{
    MountWith(kAttributes);
    ASSERT_EQ(WritePackageFile(u"/a/ZERO.BIN", "x"), 0);
    QFatNode* node = nodes.Open(u"ZERO.BIN");
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(SetUser(node, "first", "1"), QFAT_OK);
    ASSERT_EQ(SetUser(node, "second", "2"), QFAT_OK);
    nodes.CloseAll();
    ASSERT_EQ(volume.Unmount(), 0);
    uint64_t at = RootEntryOffset(volume.Image(), "ZERO    BIN");
    ASSERT_NE(at, 0u);
    std::vector<uint8_t> entry = volume.Image().Bytes(at, 32);
    ASSERT_NE(entry[12] & 0x80, 0);
    uint32_t cluster = (uint32_t{le16_get(&entry[16])} << 16) | le16_get(&entry[14]);
    uint64_t list = ClusterOffset(volume.Image(), cluster);
    EXPECT_EQ(le16_get(volume.Image().Bytes(list, 2).data()), EA_SIG);
    volume.Image().Write(list + 16 + 4, {0, 0, 0, 0});
    ASSERT_EQ(volume.Mount(), 0);
    node = nodes.Open(u"ZERO.BIN");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(GetUser(node, "second"), "error " + std::to_string(QFAT_EFAT));
    uint32_t size = 0;
    EXPECT_EQ(Xattr(node, QFAT_XATTR_CMD_LIST, 0, nullptr, nullptr, 0, 0, &size), QFAT_EFAT);
    EXPECT_EQ(SetUser(node, "third", "3"), QFAT_EFAT);
}

// ---- Special files ---------------------------------------------------------------------

TEST_F(FatAddonTest, LinkFilesAreSizedByTheirTargetAndReadBack)
{
    MountWith(kAttributes);
    struct Case {
        size_t units;
        QFatErr created;
        uint32_t size;
    };
    const Case cases[] = {{1, QFAT_OK, 20}, {2, QFAT_OK, 24}, {259, QFAT_OK, 536}, {260, QFAT_EINVALID, 0}};
    for (const Case& c : cases) {
        std::u16string name = u"link" + U16(std::to_string(c.units));
        std::u16string target(c.units, u't');
        QFatNode link{};
        ASSERT_EQ(
            QFAT_CreateSymlink(volume.RootNode(), &link, name.c_str(), target.c_str(), QFAT_CREATE_LOOKUP, nullptr),
            c.created)
            << c.units;
        if (c.created < 0)
            continue;
        EXPECT_EQ(QFAT_GetSize(&link), c.size);
        EXPECT_NE(AttrOf(&link) & QFAT_NODE_SYMLINK, 0u);
        QFAT_Close(&link, QFAT_NODE_CLOSE_RELEASE_RESOURCE);
    }
    Remount();
    for (const Case& c : cases) {
        std::u16string path = u"/a/link" + U16(std::to_string(c.units));
        t_char buf[300];
        t_int32 n = qtl4_readlink(path.c_str(), buf, 300);
        if (c.created < 0) {
            EXPECT_LT(n, 0);
            continue;
        }
        EXPECT_EQ(n, static_cast<t_int32>(c.units));
        EXPECT_EQ(std::u16string(buf, static_cast<size_t>(n > 0 ? n : 0)), std::u16string(c.units, u't'));
    }
    nodes.CloseAll();
    ASSERT_EQ(volume.Unmount(), 0);
    std::string report;
    EXPECT_TRUE(FsckClean(volume.Path(), &report)) << report;
    std::string bytes;
    ASSERT_TRUE(ImageFileBytes(volume.Path(), "/link2", &bytes));
    ASSERT_EQ(bytes.size(), 24u);
    EXPECT_EQ(le32_get(reinterpret_cast<const uint8_t*>(bytes.data())), 0xDFA78699u);
    EXPECT_EQ(le16_get(reinterpret_cast<const uint8_t*>(bytes.data()) + 6), 2u);
    EXPECT_EQ(bytes.substr(8, 6), std::string("t\0t\0\0\0", 6));
    EXPECT_EQ(le32_get(reinterpret_cast<const uint8_t*>(bytes.data()) + 20), 0x83B18ACDu);
    EXPECT_FALSE(ImageFileBytes(volume.Path(), "/link260", &bytes));
}

TEST_F(FatAddonTest, ALinkReadIntoAShortBufferAndAFileThatOnlyLooksLikeALink)
{
    MountWith(kAttributes);
    QFatNode link{};
    ASSERT_EQ(QFAT_CreateSymlink(volume.RootNode(), &link, u"short", u"abc", QFAT_CREATE_LOOKUP, nullptr), QFAT_OK);
    wchar16 buf[3];
    int32_t len = 0;
    EXPECT_EQ(QFAT_ReadSymlink(&link, buf, 3, &len), QFAT_OK);
    EXPECT_EQ(len, 3);
    EXPECT_EQ(QFAT_ReadSymlink(&link, buf, 2, &len), QFAT_ENOMEM);
    QFAT_Close(&link, QFAT_NODE_CLOSE_RELEASE_RESOURCE);
    ASSERT_EQ(WritePackageFile(u"/a/FAKE.LNK", std::string(24, '\x55')), 0);
    ASSERT_EQ(volume.Unmount(), 0);
    uint64_t at = RootEntryOffset(volume.Image(), "FAKE    LNK");
    ASSERT_NE(at, 0u);
    volume.Image().Write(at + 13, {0xD7});
    ASSERT_EQ(volume.Mount(), 0);
    QFatNode* fake = nodes.Open(u"FAKE.LNK");
    ASSERT_NE(fake, nullptr);
    EXPECT_EQ(AttrOf(fake) & QFAT_NODE_SPECIAL_FILES, 0u);
    t_char out[8];
    EXPECT_LT(qtl4_readlink(u"/a/FAKE.LNK", out, 8), 0);
}

TEST_F(FatAddonTest, FifosAndSocketsKeepTheirKindAcrossMounts)
{
    MountWith(kAttributes);
    for (auto [name, flag] : {std::pair{u"pipe", QFAT_CREATE_FIFO}, std::pair{u"sock", QFAT_CREATE_SOCKET}}) {
        QFatNode node{};
        ASSERT_EQ(QFAT_Create(volume.RootNode(), &node, name, QFAT_CREATE_LOOKUP | flag, nullptr), QFAT_OK);
        QFAT_Close(&node, QFAT_NODE_CLOSE_RELEASE_RESOURCE);
    }
    Remount();
    EXPECT_NE(AttrOf(nodes.Open(u"pipe")) & QFAT_NODE_FIFO, 0u);
    EXPECT_NE(AttrOf(nodes.Open(u"sock")) & QFAT_NODE_SOCKET, 0u);
}

// A secure unlink leaves nothing of the file's bytes on the volume; a plain one does.
TEST_F(FatAddonTest, ASecureUnlinkZeroesTheFreedClusters)
{
    MountWith(MOUNT_FILE_SPECIAL);
    const std::string secret = PatternBytes(3000, 31), plain = PatternBytes(3000, 32);
    QFatNode* secretNode = Make(u"secret.bin", secret);
    QFatNode* plainNode = Make(u"plain.bin", plain);
    ASSERT_NE(secretNode, nullptr);
    ASSERT_NE(plainNode, nullptr);
    uint32_t secretAt = QFAT_GetCluster(secretNode), plainAt = QFAT_GetCluster(plainNode);
    ASSERT_EQ(QFAT_SecureUnlink(volume.RootNode(), secretNode), QFAT_OK);
    ASSERT_EQ(QFAT_Unlink(volume.RootNode(), plainNode, false), QFAT_OK);
    nodes.CloseAll();
    ASSERT_EQ(volume.Unmount(), 0);
    std::vector<uint8_t> was = volume.Image().Bytes(ClusterOffset(volume.Image(), secretAt), secret.size());
    EXPECT_EQ(was, std::vector<uint8_t>(secret.size(), 0));
    std::vector<uint8_t> kept = volume.Image().Bytes(ClusterOffset(volume.Image(), plainAt), plain.size());
    EXPECT_EQ(std::string(kept.begin(), kept.end()), plain);
    std::string report;
    EXPECT_TRUE(FsckClean(volume.Path(), &report)) << report;
}

// ---- Control commands and mount flags --------------------------------------------------

TEST_F(FatAddonTest, ControlCommandEdges)
{
    MountWith(kOwners);
    QFatNode* node = Make(u"edges.bin");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(QFAT_FSCtl(0x2000, nullptr, nullptr, nullptr), QFAT_ENOSUPPORT);
    EXPECT_EQ(QFAT_FSCtl(0x200D, nullptr, nullptr, nullptr), QFAT_ENOSUPPORT);
    char v[] = "v";
    EXPECT_EQ(Xattr(node, QFAT_XATTR_CMD_SET, QFAT_XATTR_NS_USER, "a", v, 1), QFAT_ENOSUPPORT);
    EXPECT_EQ(SetOwner(nullptr, 0, 0, 0), QFAT_EINVALID);
    QFatCleanNand none{0, 10}, empty{2, 0};
    QFatVol* vol = QFAT_GetVol(node);
    EXPECT_EQ(QFAT_FSCtl(QFAT_FSCTL_CLEAN_NAND, vol, &none, nullptr), QFAT_OK);
    EXPECT_EQ(QFAT_FSCtl(QFAT_FSCTL_CLEAN_NAND, vol, &empty, nullptr), QFAT_OK);
}

TEST_F(FatAddonTest, AttributeCommandWithoutASizeIsInvalid)
{
    MountWith(kAttributes);
    QFatNode* node = Make(u"nosize.bin");
    ASSERT_NE(node, nullptr);
    QFatXAttrInfo info{const_cast<char*>("a"), nullptr, 0, QFAT_XATTR_NS_USER, 0, QFAT_XATTR_CMD_GET};
    EXPECT_EQ(QFAT_FSCtl(QFAT_FSCTL_EXTENDED_ATTRIBUTE, node, &info, nullptr), QFAT_EINVALID);
    info.dwCmd = 3;
    uint32_t size = 0;
    EXPECT_EQ(QFAT_FSCtl(QFAT_FSCTL_EXTENDED_ATTRIBUTE, node, &info, &size), QFAT_EINVALID);
}

TEST_F(FatAddonTest, AHiddenAreaCannotBeMountedWithAttributes)
{
    ASSERT_TRUE(volume.Formatted());
    volume.SetAddonFlags(MOUNT_HPA | MOUNT_FILE_XATTR);
    EXPECT_NE(volume.Mount(), 0);
}

// Sector erase on a device that erases: freed chains and a cleaned volume stay consistent.
TEST_F(FatAddonTest, EraseMountedVolumeFreesAndCleansCleanly)
{
    MountWith(MOUNT_ERASE_SECTOR | MOUNT_CLEAN_NAND);
    ASSERT_EQ(WritePackageFile(u"/a/erase.bin", PatternBytes(20000, 3)), 0);
    ASSERT_EQ(qtl4_unlink(u"/a/erase.bin"), 0);
    QFatCleanNand all{2, 0xFFFFFFFFu};
    EXPECT_EQ(QFAT_FSCtl(QFAT_FSCTL_CLEAN_NAND, QFAT_GetVol(volume.RootNode()), &all, nullptr), QFAT_OK);
    ASSERT_EQ(WritePackageFile(u"/a/kept.bin", PatternBytes(5000, 4)), 0);
    ASSERT_EQ(volume.Unmount(), 0);
    std::string report, bytes;
    EXPECT_TRUE(FsckClean(volume.Path(), &report)) << report;
    ASSERT_TRUE(ImageFileBytes(volume.Path(), "/kept.bin", &bytes));
    EXPECT_EQ(bytes, PatternBytes(5000, 4));
}

}  // namespace

// ---- Directory utilities ---------------------------------------------------------------

namespace {

TEST(WildcardTest, StarsQuestionMarksAndCase)
{
    QFatVol plain{}, cased{};
    cased.dwFlag = VOL_CASE_SENSITIVE;
    struct Case {
        const char16_t* mask;
        const char16_t* name;
        bool plainMatch, casedMatch;
    };
    const Case cases[] = {
        {u"*.txt", u"a.txt", true, true},  {u"*.txt", u"b.c.txt", true, true}, {u"*.txt", u"a.txt.bak", false, false},
        {u"*.txt", u"A.TXT", true, false}, {u"abc?", u"abc", true, true},      {u"abc?", u"abcd", true, true},
        {u"abc?", u"abcde", false, false}, {u"a*b*c", u"axxbyyc", true, true}, {u"a*b*c", u"axxbyy", false, false},
        {u"*", u"anything", true, true},   {u"abc", u"ab", false, false},      {u"ab", u"abc", false, false},
    };
    for (const Case& c : cases) {
        std::u16string mask(c.mask), name(c.name);
        auto m = static_cast<int32_t>(mask.size()), n = static_cast<int32_t>(name.size());
        EXPECT_EQ(_matchesWildcardMask(&plain, mask.c_str(), m, name.c_str(), n), c.plainMatch)
            << Ascii(mask) << " " << Ascii(name);
        EXPECT_EQ(_matchesWildcardMask(&cased, mask.c_str(), m, name.c_str(), n), c.casedMatch)
            << Ascii(mask) << " " << Ascii(name);
    }
}

}  // namespace

TEST_F(FatAddonTest, ReadingWithAPatternSkipsWhatDoesNotMatch)
{
    MountWith(MOUNT_FILE_SPECIAL);
    for (const char16_t* name : {u"/a/one.txt", u"/a/two.bin", u"/a/three.TXT", u"/a/four.txt.bak"})
        ASSERT_EQ(WritePackageFile(name, "x"), 0);
    std::vector<std::u16string> seen;
    wchar16 name[256];
    for (uint32_t offset = 0;;) {
        QFatReaddirStatInfo info{};
        info.dwOffset = offset;
        info.psName = name;
        info.dwNameLen = 256;
        info.psNameToSearch = u"*.txt";
        QFatErr r = QFAT_FSCtl(QFAT_FSCTL_READDIR_STAT, volume.RootNode(), &info, nullptr);
        if (r == QFAT_ENOMOREENT)
            break;
        ASSERT_EQ(r, QFAT_OK);
        seen.emplace_back(name, static_cast<size_t>(info.dwNameLen));
        offset = info.dwOffsetNext;
    }
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"one.txt", u"three.TXT"}));
}

TEST_F(FatAddonTest, EmptyingADirectoryKeepsItsSubdirectories)
{
    MountWith(MOUNT_FILE_SPECIAL);
    ASSERT_EQ(qtl4_mkdir(u"/a/box", 0), 0);
    ASSERT_EQ(qtl4_mkdir(u"/a/box/inner", 0), 0);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(WritePackageFile(u"/a/box/file " + U16(std::to_string(i)), PatternBytes(700, i)), 0);
    QFatNode* box = nodes.Open(u"box");
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(QFAT_FSCtl(QFAT_FSCTL_CLEAN_DIR, box, nullptr, nullptr), QFAT_OK);
    nodes.CloseAll();
    ASSERT_EQ(volume.Unmount(), 0);
    std::string report, listing;
    EXPECT_TRUE(FsckClean(volume.Path(), &report)) << report;
    RunCommand("MTOOLS_SKIP_CHECK=1 mdir -b -i '" + volume.Path() + "' ::/box 2>&1", &listing);
    EXPECT_EQ(listing, "::/box/inner/\n");
}

TEST_F(FatAddonTest, UnlinkByAttributeTakesTheFirstMatchingFile)
{
    MountWith(MOUNT_FILE_SPECIAL);
    ASSERT_EQ(qtl4_mkdir(u"/a/first", 0), 0);
    ASSERT_EQ(WritePackageFile(u"/a/victim.bin", "x"), 0);
    ASSERT_EQ(WritePackageFile(u"/a/spared.bin", "y"), 0);
    QFatNode work{};
    QFatReaddirUnlinkInfo info{0, 0, QFAT_ATTR_ARCH, &work};
    ASSERT_EQ(QFAT_FSCtl(QFAT_FSCTL_READDIR_UNLINK, volume.RootNode(), &info, nullptr), QFAT_OK);
    EXPECT_GT(info.dwOffsetNext, 0u);
    ASSERT_EQ(volume.Unmount(), 0);
    std::string bytes;
    EXPECT_FALSE(ImageFileBytes(volume.Path(), "/victim.bin", &bytes));
    EXPECT_TRUE(ImageFileBytes(volume.Path(), "/spared.bin", &bytes));
    std::string report;
    EXPECT_TRUE(FsckClean(volume.Path(), &report)) << report;
}

TEST_F(FatAddonTest, ShortAndLongNamesTranslateBothWays)
{
    MountWith(MOUNT_FILE_SPECIAL);
    ASSERT_EQ(WritePackageFile(u"/a/A long file name.txt", "x"), 0);
    wchar16 shortName[13] = {}, longName[256] = {};
    std::u16string wanted = u"a LONG file name.TXT";
    for (size_t i = 0; i < wanted.size(); ++i)
        longName[i] = wanted[i];
    QFatGetShortLongName info{volume.RootNode(), longName, shortName, 256, 13};
    ASSERT_EQ(QFAT_FSCtl(QFAT_FSCTL_GET_SHORT_NAME, &info, nullptr, nullptr), QFAT_OK);
    std::u16string shortText(shortName, static_cast<size_t>(info.dwShortNameLen));
    wchar16 back[256] = {};
    QFatGetShortLongName reverse{volume.RootNode(), back, shortName, 256, 13};
    ASSERT_EQ(QFAT_FSCtl(QFAT_FSCTL_GET_LONG_NAME, &reverse, nullptr, nullptr), QFAT_OK);
    EXPECT_EQ(std::u16string(back, static_cast<size_t>(reverse.dwLongNameLen)), u"A long file name.txt");
    ASSERT_EQ(volume.Unmount(), 0);
    std::string listing;
    RunCommand("MTOOLS_SKIP_CHECK=1 mdir -a -i '" + volume.Path() + "' ::/ 2>&1", &listing);
    std::string shortUtf8 = Ascii(shortText);
    std::string dotted = shortUtf8.substr(0, shortUtf8.find('.'));
    EXPECT_NE(listing.find(dotted), std::string::npos) << listing << shortUtf8;
}

namespace {

// A check and a repair of the mounted volume find nothing and leave every byte as it was.
void ExpectCheckFindsNothing(const MountedImage& volume)
{
    ASSERT_EQ(qtl4_sync(u"/dev/img0"), 0);
    const std::vector<uint8_t> before = volume.Image().Bytes(0, 8 * kMiB);
    EXPECT_EQ(qtl4_chkdsk(u"/dev/img0", u"KFATFS", QTL4_CHKDSK_CHECK_ONLY), 0) << qtl4_get_errno();
    EXPECT_EQ(qtl4_chkdsk(u"/dev/img0", u"KFATFS", QTL4_CHKDSK_REPAIR), 0) << qtl4_get_errno();
    EXPECT_EQ(before, volume.Image().Bytes(0, 8 * kMiB)) << "the check changed a clean volume";
}

// Check disk counts the clusters of attribute lists as in use (the tools would call them
// lost) and checks what the lists hold; a damaged header is a finding.
TEST_F(FatAddonTest, CheckDiskKeepsAttributeListsAndFindsDamagedOnes)
{
    MountWith(kAttributes);
    QFatNode* file = Make(u"A.BIN");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(SetUser(file, "big", std::string(QFAT_EA_VALUE_SIZE_MAX, 'v')), QFAT_OK);
    ASSERT_EQ(SetUser(volume.RootNode(), "root", "of the volume"), QFAT_OK);
    ASSERT_EQ(qtl4_mkdir(u"/a/D", 0), 0);
    QFatNode* dir = nodes.Open(u"D");
    ASSERT_NE(dir, nullptr);
    ASSERT_EQ(SetUser(dir, "dir", "of a directory"), QFAT_OK);
    const uint32_t list = file->stAddon.stEA.dwEAFirstCluster;
    ASSERT_GE(list, 2u);
    nodes.CloseAll();
    ExpectCheckFindsNothing(volume);
    Remount();
    file = nodes.Open(u"A.BIN");
    dir = nodes.Open(u"D");
    ASSERT_TRUE(file != nullptr && dir != nullptr);
    EXPECT_EQ(GetUser(file, "big"), std::string(QFAT_EA_VALUE_SIZE_MAX, 'v'));
    EXPECT_EQ(GetUser(dir, "dir"), "of a directory");
    EXPECT_EQ(GetUser(volume.RootNode(), "root"), "of the volume");

    nodes.CloseAll();
    ASSERT_EQ(volume.Unmount(), 0);
    const uint64_t header = ClusterOffset(volume.Image(), list);
    std::vector<uint8_t> count = volume.Image().Bytes(header + 6, 2);
    ++count[0];  // one entry more than the list holds
    volume.Image().Write(header + 6, count);
    ASSERT_EQ(volume.Mount(), 0);
    for (t_chkdsk_flag flags : {QTL4_CHKDSK_CHECK_ONLY, QTL4_CHKDSK_REPAIR}) {
        EXPECT_EQ(qtl4_chkdsk(u"/dev/img0", u"KFATFS", flags), -1) << flags;
        EXPECT_EQ(qtl4_get_errno(), QTL4_ECORRUPT) << flags;
    }
}

}  // namespace

namespace {

// The root's owner and attribute anchor live in the boot sector; on FAT32 its backup gets
// the same bytes, so fsck.fat finds the two equal.
TEST(FatAddonBackupBootSector, CarriesTheRootsOwnerAndAttributeAnchor)
{
    MountedImage volume(40 * kMiB, 32, 1);
    ASSERT_TRUE(volume.Formatted());
    volume.SetAddonFlags(kOwners);
    ASSERT_EQ(volume.Mount(), 0);
    ASSERT_EQ(SetOwner(volume.RootNode(), 3, 4, 0700), QFAT_OK);
    ASSERT_EQ(volume.Unmount(), 0);
    EXPECT_EQ(volume.Image().Bytes(0, 512), volume.Image().Bytes(6 * 512, 512));
    std::string report;
    EXPECT_TRUE(FsckClean(volume.Path(), &report)) << report;
    ASSERT_EQ(volume.Mount(), 0);
    QFatExtendedDirEntryInfo owner = OwnerOf(volume.RootNode());
    EXPECT_EQ(owner.dwUID, 3u);
    EXPECT_EQ(owner.dwPerm, 0700u);
    ASSERT_EQ(volume.Unmount(), 0);

    // An attribute list is lost clusters to fsck.fat: the anchor is judged by the bytes and
    // a remount.
    volume.SetAddonFlags(kAttributes);
    ASSERT_EQ(volume.Mount(), 0);
    ASSERT_EQ(SetUser(volume.RootNode(), "root", "anchored"), QFAT_OK);
    ASSERT_EQ(volume.Unmount(), 0);
    EXPECT_EQ(volume.Image().Bytes(0, 512), volume.Image().Bytes(6 * 512, 512));
    ASSERT_EQ(volume.Mount(), 0);
    EXPECT_EQ(GetUser(volume.RootNode(), "root"), "anchored");
}

}  // namespace

namespace {

// Check disk reads a set's name without the extended entry behind it: a clean volume with
// owners passes and stays byte-identical, and a lost cluster on it is found and freed.
TEST_F(FatAddonTest, CheckDiskReadsSetsWithExtendedEntries)
{
    MountWith(kOwners);
    ASSERT_NE(Make(u"S.BIN"), nullptr);
    ASSERT_NE(Make(u"a long file name.bin"), nullptr);
    ASSERT_EQ(qtl4_mkdir(u"/a/sub dir", 0), 0);
    ASSERT_EQ(WritePackageFile(u"/a/sub dir/inner file.txt", "inner"), 0);
    nodes.CloseAll();
    ExpectCheckFindsNothing(volume);

    // The short entry of S.BIN deleted behind the engine: its cluster is lost.
    const uint64_t entry = RootEntryOffset(volume.Image(), "S       BIN");
    ASSERT_NE(entry, 0u);
    ASSERT_EQ(volume.Unmount(), 0);
    volume.Image().Write(entry, {0xE5});
    ASSERT_EQ(volume.Mount(), 0);
    EXPECT_EQ(qtl4_chkdsk(u"/dev/img0", u"KFATFS", QTL4_CHKDSK_CHECK_ONLY), -1);
    EXPECT_EQ(qtl4_get_errno(), QTL4_ECORRUPT);
    EXPECT_EQ(qtl4_chkdsk(u"/dev/img0", u"KFATFS", QTL4_CHKDSK_REPAIR), 0) << qtl4_get_errno();
    EXPECT_EQ(qtl4_chkdsk(u"/dev/img0", u"KFATFS", QTL4_CHKDSK_CHECK_ONLY), 0) << qtl4_get_errno();
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(u"/a/sub dir/inner file.txt", &bytes));
    EXPECT_EQ(bytes, "inner");
}

}  // namespace
