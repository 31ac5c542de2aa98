// Names on disk: short names made from long names, their case bits and numeric tails,
// long-name entries, stamps, and entry sets written by the on-disk layer that the mtools
// then list under the long names we wrote.
#include <gtest/gtest.h>

#include <cstring>

#include "fat/qfatfs_api.h"
#include "fat/qfatfs_de.h"
#include "support/fat_volume.h"

namespace {
std::string Bytes11(const FatDeSFN& de) { return std::string(reinterpret_cast<const char*>(de.sName), 11); }

struct NameCase {
    std::u16string name;
    QFatErr result;
    std::string shortName;  // the 11 bytes
    uint8_t caseBits;
    FatNameType set, clear;  // type bits that must be set and must be clear
};

const FatVolInfo kPlainVolume = [] {
    FatVolInfo vi{};
    vi.dwFatType = QFAT_FAT16;
    return vi;
}();

TEST(ShortNameTest, NamesConvertAsSpecified)
{
    const std::u16string longest(255, u'x'), tooLong(256, u'x');
    const NameCase cases[] = {
        {u"README.TXT", QFAT_OK, "README  TXT", 0x00, FAT_NAME_SFN, FAT_NAME_NUMERIC_TAIL},
        {u"readme.txt", QFAT_OK, "README  TXT", 0x18, FAT_NAME_SFN, FAT_NAME_NUMERIC_TAIL},
        {u"README.txt", QFAT_OK, "README  TXT", 0x10, FAT_NAME_SFN, 0},
        {u"readme.TXT", QFAT_OK, "README  TXT", 0x08, FAT_NAME_SFN, 0},
        {u"README", QFAT_OK, "README     ", 0x10, FAT_NAME_SFN, 0},
        {u"ReadMe.txt", QFAT_OK, "README  TXT", 0x10, 0, FAT_NAME_SFN},
        {u"longfilename.txt", QFAT_OK, "LONGFILETXT", 0x18, FAT_NAME_NUMERIC_TAIL, FAT_NAME_SFN},
        {u"a+b.c", QFAT_OK, "A_B     C  ", 0x18, FAT_NAME_LFN_CHAR | FAT_NAME_NUMERIC_TAIL, FAT_NAME_SFN},
        {u".profile", QFAT_OK, "PROFILE    ", 0x00, 0, FAT_NAME_SFN},
        {u"name.", QFAT_OK, "NAME       ", 0x18, FAT_NAME_SFN, 0},
        {u"my file.text", QFAT_OK, "MYFILE  TEX", 0x18, FAT_NAME_NUMERIC_TAIL, FAT_NAME_SFN},
        {u"\uD55C\uAE00.txt", QFAT_OK, "\xC7\xD1\xB1\xDB    TXT", 0x18, FAT_NAME_DBCS, FAT_NAME_SFN},
        {u"\u4E5Fa", QFAT_OK,
         "\x05\xA5"
         "A     "
         "   ",
         0x18, 0, FAT_NAME_SFN},
        {longest, QFAT_OK, "XXXXXXXX   ", 0x18, FAT_NAME_NUMERIC_TAIL, FAT_NAME_SFN},
        {tooLong, QFAT_ETOOLONG, "", 0, 0, 0},
        {u". . .", QFAT_EINVALID, "", 0, 0, 0},
        {u"", QFAT_EINVALID, "", 0, 0, 0},
        {u"a*b", QFAT_EINVALID, "", 0, 0, 0},
        {u"a\u0001", QFAT_EINVALID, "", 0, 0, 0},
    };
    for (const NameCase& c : cases) {
        std::u16string name = c.name;
        name.push_back(0);
        FatDeSFN de{};
        int32_t len = static_cast<int32_t>(c.name.size()), namePart = 0, extPart = 0, sfnSize = 0;
        FatNameType type = 0;
        QFatErr r =
            QFATFS_AdjustNameToFatFormat(&kPlainVolume, name.data(), &len, &namePart, &extPart, &sfnSize, &type, &de);
        std::string label = Utf8(c.name).substr(0, 20);
        ASSERT_EQ(r, c.result) << label;
        if (r < 0)
            continue;
        EXPECT_EQ(Bytes11(de), c.shortName) << label;
        EXPECT_EQ(de.bNTRes, c.caseBits) << label;
        EXPECT_EQ(type & c.set, c.set) << label;
        EXPECT_EQ(type & c.clear, 0u) << label;
    }
}

TEST(ShortNameTest, DisplayAppliesCaseBitsAndTheKanjiByte)
{
    struct Row {
        const char* bytes;
        uint8_t caseBits;
        std::u16string shown;
    } rows[] = {
        {"README  TXT", 0x00, u"README.TXT"},
        {"README  TXT", 0x18, u"readme.txt"},
        {"README  TXT", 0x10, u"README.txt"},
        {"README  TXT", 0x08, u"readme.TXT"},
        {"NOEXT      ", 0x08, u"noext"},
        {"\x05\xA5"
         "A        ",
         0x00, u"\u4E5FA"},
    };
    for (const Row& row : rows) {
        FatDeSFN de{};
        memcpy(de.sName, row.bytes, 11);
        de.bNTRes = row.caseBits;
        wchar16 out[FAT_DE_SFN_MAX_LENGTH + 1];
        int32_t len = 0;
        ASSERT_EQ(QFATFS_GenNameFromDirEntry(&kPlainVolume, &de, 1, out, &len, FAT_GEN_NAME_SFN), QFAT_OK);
        EXPECT_EQ(std::u16string(out, static_cast<size_t>(len)), row.shown) << row.bytes;
    }
}

TEST(ShortNameTest, NumericTails)
{
    struct Row {
        const char* bytes;
        int32_t tail;
    } rows[] = {{"LONGFI~1TXT", 1}, {"ABC~12     ", 12}, {"A~999999   ", 999999}, {"AB~C1      ", 0},
                {"ABCDEFGH   ", 0}, {"~1         ", 0},  {"AB~1X      ", 0}};
    for (const Row& row : rows) {
        FatDeSFN de{};
        memcpy(de.sName, row.bytes, 11);
        EXPECT_EQ(QFATFS_GetNumericTail(&de), row.tail) << row.bytes;
    }
}

TEST(LongNameTest, EntriesArePaddedOnlyAfterTheName)
{
    FatDeSFN set[3];
    int32_t count = 0;
    std::u16string thirteen = u"abcdefghijklm", fourteen = u"abcdefghijklmn";
    ASSERT_EQ(QFATFS_GenLFNE(thirteen.c_str(), 13, set, &count, 0x5A), QFAT_OK);
    ASSERT_EQ(count, 1);
    const auto* raw = reinterpret_cast<const uint8_t*>(set);
    EXPECT_EQ(raw[0], 0x41);
    EXPECT_EQ(raw[11], 0x0F);
    EXPECT_EQ(raw[13], 0x5A);
    EXPECT_EQ(le16_get(raw + 30), u'm');
    ASSERT_EQ(QFATFS_GenLFNE(fourteen.c_str(), 14, set, &count, 0x5A), QFAT_OK);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(raw[0], 0x42);
    EXPECT_EQ(raw[32], 0x01);
    EXPECT_EQ(le16_get(raw + LfnUnitOffset(0)), u'n');
    EXPECT_EQ(le16_get(raw + LfnUnitOffset(1)), 0x0000);
    for (int32_t k = 2; k < FAT_LFN_CHAR; ++k)
        EXPECT_EQ(le16_get(raw + LfnUnitOffset(k)), 0xFFFF) << k;
    // And back: the set with its short entry gives the name.
    memcpy(set[2].sName, "ABCDEF~1   ", 11);
    wchar16 out[FAT_NAME_MAX_LENGTH + 1];
    int32_t len = 0;
    ASSERT_EQ(QFATFS_GenNameFromDirEntry(&kPlainVolume, set, 3, out, &len, FAT_GEN_NAME_LFN), QFAT_OK);
    EXPECT_EQ(std::u16string(out, static_cast<size_t>(len)), fourteen);
    EXPECT_EQ(QFATFS_GenNameFromDirEntry(&kPlainVolume, set, 2, out, &len, FAT_GEN_NAME_LFN), QFAT_EINVALID);
}

TEST(StampTest, DateTimeAndTenths)
{
    FatDeSFN de{};
    QFatTime t{250, 31, 45, 13, 15, 2, 111, 2, 0, 0};  // 15 March 2011 13:45:31.250
    ASSERT_EQ(QFATFS_SetDeTime(&de, FAT_UPDATE_DE_CTIME | FAT_UPDATE_DE_MTIME, &t), QFAT_OK);
    const uint16_t date = 15 | (3 << 5) | (31 << 9), time = 15 | (45 << 5) | (13 << 11);
    EXPECT_EQ(le16_get(de.wCrtDate), date);
    EXPECT_EQ(le16_get(de.wCrtTime), time);
    EXPECT_EQ(de.bCrtTimeTenth, 125);
    EXPECT_EQ(le16_get(de.wWrtDate), date);
    EXPECT_EQ(le16_get(de.wLstAccDate), 0);
    QFatTime early{0, 0, 0, 0, 1, 0, 79, 0, 0, 0};  // 1979: the year bits stay 0
    ASSERT_EQ(QFATFS_SetDeTime(&de, FAT_UPDATE_DE_ATIME, &early), QFAT_OK);
    EXPECT_EQ(le16_get(de.wLstAccDate), 1 | (1 << 5));
}

// Entry sets built here and written through the layer: the mtools list the long names,
// fsck.fat finds the directories sound, and the search finds each set by its name.
class WrittenNamesTest : public ::testing::TestWithParam<const char*> {};

struct Written {
    uint32_t offset;
    int32_t entries;
};

Written WriteSet(FatVolume& v, uint32_t dir, uint32_t offset, const std::u16string& name, int tail)
{
    std::u16string n = name;
    n.push_back(0);
    FatDeSFN set[FAT_DE_COUNT_MAX];
    FatDeSFN sfn{};
    int32_t len = static_cast<int32_t>(name.size()), namePart = 0, extPart = 0, sfnSize = 0;
    FatNameType type = 0;
    EXPECT_EQ(QFATFS_AdjustNameToFatFormat(&v.vi, n.data(), &len, &namePart, &extPart, &sfnSize, &type, &sfn), QFAT_OK);
    int32_t lfn = 0;
    if ((type & FAT_NAME_SFN) == 0) {
        // The numeric tail goes after at most six bytes of the basis name.
        std::string t = "~" + std::to_string(tail);
        int32_t at = std::min<int32_t>(sfnSize, 8 - static_cast<int32_t>(t.size()));
        memcpy(sfn.sName + at, t.data(), t.size());
        sfn.bNTRes = 0;
        EXPECT_EQ(QFATFS_GetNumericTail(&sfn), tail);
        EXPECT_EQ(QFATFS_GenLFNE(name.c_str(), static_cast<uint16_t>(len), set, &lfn, QFATFS_GetCheckSum(&sfn)),
                  QFAT_OK);
    }
    QFATFS_SetDeAttr(&sfn, QFAT_ATTR_ARCH);
    QFATFS_SetDeTime(&sfn, FAT_UPDATE_DE_ALL_TIME, nullptr);
    set[lfn] = sfn;
    uint32_t bytes = static_cast<uint32_t>(lfn + 1) * FAT_DE_SIZE;
    EXPECT_EQ(
        QFATFS_WriteDE(&v.vi, dir, offset, reinterpret_cast<uint8_t*>(set), bytes, QFAT_CACHE_NONE, nullptr, &v.cxt),
        QFAT_OK);
    return Written{offset, lfn + 1};
}

// Gives a directory n more clusters, zero-filled, at the end of its chain.
void Grow(FatVolume& v, uint32_t dir, uint32_t n)
{
    uint32_t last = 0, count = 0;
    ASSERT_EQ(QFATFS_GetLastCluster(&v.vi, dir, &last, &count, &v.cxt), QFAT_OK);
    QFatVCE runs[4];
    QFatVC vc{4, VC_NO_OFFSET, 0, 0, runs};
    ASSERT_EQ(QFATFS_GetFreeClusters(&v.vi, n, &vc, 2, false, &v.cxt), QFAT_OK);
    for (int32_t i = 0; i < vc.dwValidEntryCount; ++i) {
        QFatCacheInfo ci{nullptr, v.vcb, nullptr};
        ASSERT_EQ(QFATFS_InitCluster(&v.vi, runs[i].dwCluster, static_cast<int32_t>(runs[i].dwCount), nullptr, 0,
                                     QFAT_CACHE_NONE, &ci, &v.cxt),
                  QFAT_OK);
    }
    ASSERT_EQ(QFATFS_MakeClusterChainVC(&v.vi, last, &vc, FAT_UPDATE_NONE, QFAT_CACHE_NONE, nullptr, &v.cxt), QFAT_OK);
}

// A name of 205 units, widened from bytes: GCC 12 at -O2 takes the plain u16string concatenations for
// overflows of their buffers (a false -Wstringop-overflow).
std::u16string LongWName()
{
    const std::string ascii = std::string(200, 'w') + ".long";
    return std::u16string(ascii.begin(), ascii.end());
}

TEST_P(WrittenNamesTest, ToolsListTheLongNamesWeWrote)
{
    const bool fat32 = std::string(GetParam()) == "Fat32";
    FatVolume v(fat32 ? 34ull << 20 : 4ull << 20);
    ASSERT_TRUE(v.Format(fat32 ? "-F 32 -s 1" : "-F 16 -s 1"));
    ASSERT_TRUE(v.Mtools("mmd", "::/sub"));
    ASSERT_EQ(v.Mount(QFAT_MOUNT_FAT_MIRROR), QFAT_OK);
    const std::vector<std::u16string> names = {
        u"README.TXT",
        u"lower.txt",
        u"Mixed Case Name.Text",
        u"\uD55C\uAE00 \uD30C\uC77C \uC774\uB984.txt",
        u"exactly13unit",
        u"twenty-six units long name",
        LongWName(),
    };
    FatDeSFN set[FAT_DE_COUNT_MAX + 1];
    FatGetNodeDe q{};
    q.pDE = set;
    q.dwCluster = v.vi.dwRootCluster;
    q.psName = u"SUB";
    q.dwNameLen = 3;
    ASSERT_EQ(QFATFS_GetNodeDirEntry(&v.vi, &q, &v.cxt), QFAT_OK);
    const uint32_t sub = DeGetCluster(&set[0], fat32);
    Grow(v, sub, 3);
    if (fat32)
        Grow(v, v.vi.dwRootCluster, 3);
    std::vector<Written> written;
    for (uint32_t dir : {v.vi.dwRootCluster, sub}) {
        // The root of a fresh volume holds "sub" (plus its long name on FAT32 tools); a
        // subdirectory starts with "." and "..".
        uint32_t offset = dir == sub ? 2 * FAT_DE_SIZE : q.dwDeSfnOffset + FAT_DE_SIZE;
        int tail = 1;
        for (const std::u16string& n : names) {
            Written w = WriteSet(v, dir, offset, n, tail++);
            offset += static_cast<uint32_t>(w.entries) * FAT_DE_SIZE;
            if (dir == sub)
                written.push_back(w);
        }
    }
    // Each set is found by its name, upper-cased as the search wants it.
    for (size_t i = 0; i < names.size(); ++i) {
        std::u16string upper = names[i];
        for (char16_t& c : upper)
            c = (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
        FatGetNodeDe f{};
        f.pDE = set;
        f.dwCluster = sub;
        f.psName = upper.c_str();
        f.dwNameLen = static_cast<int32_t>(upper.size());
        ASSERT_EQ(QFATFS_GetNodeDirEntry(&v.vi, &f, &v.cxt), QFAT_OK) << i;
        EXPECT_EQ(f.dwDeStartOffset, written[i].offset) << i;
        EXPECT_EQ(f.dwEntryCount, written[i].entries) << i;
    }
    ASSERT_EQ(v.Unmount(), QFAT_OK);
    std::vector<std::string> listed;
    for (const ToolEntry& e : ToolListing(v))
        listed.push_back(e.path);
    std::vector<std::string> expected = {"::/sub"};
    for (const char* dir : {"::/", "::/sub/"})
        for (const std::u16string& n : names)
            expected.push_back(dir + Utf8(n));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
    std::string report;
    EXPECT_TRUE(v.FsckClean(&report)) << report;
    std::string dump;
    ASSERT_TRUE(v.Mtools("mdir", "-/ -a ::/sub", &dump));
    EXPECT_NE(dump.find("lower    txt"), std::string::npos) << dump;  // case bits, no long name
    EXPECT_NE(dump.find("MIXEDC~3 TEX"), std::string::npos) << dump;  // tail after the basis

    // Deleting the last set marks it as the end of the directory; an earlier one as free.
    ASSERT_EQ(v.Mount(), QFAT_OK);
    const Written& lastSet = written.back();
    ASSERT_EQ(QFATFS_DeleteDE(&v.vi, sub, lastSet.offset, lastSet.entries, true, QFAT_CACHE_NONE, nullptr, &v.cxt),
              QFAT_OK);
    ASSERT_EQ(
        QFATFS_DeleteDE(&v.vi, sub, written[2].offset, written[2].entries, true, QFAT_CACHE_NONE, nullptr, &v.cxt),
        QFAT_OK);
    FatDeSFN de{};
    ASSERT_EQ(qfat_fs_de_getDE(&v.vi, sub, lastSet.offset, &de, &v.cxt), QFAT_OK);
    EXPECT_EQ(de.sName[0], 0x00);
    ASSERT_EQ(qfat_fs_de_getDE(&v.vi, sub, written[2].offset, &de, &v.cxt), QFAT_OK);
    EXPECT_EQ(de.sName[0], 0xE5);
    ASSERT_EQ(v.Unmount(), QFAT_OK);
    EXPECT_TRUE(v.FsckClean(&report)) << report;
    EXPECT_EQ(ToolListing(v).size(), expected.size() - 2);
}

INSTANTIATE_TEST_SUITE_P(Types, WrittenNamesTest, ::testing::Values("Fat16", "Fat32"));

TEST(VolumeLabelTest, SetReadAndRemove)
{
    FatVolume v(4ull << 20);
    ASSERT_TRUE(v.Format("-F 16 -s 1 -n BOOTLABEL"));
    ASSERT_EQ(v.Mount(), QFAT_OK);
    wchar16 label[FAT_DE_SFN_MAX_LENGTH + 1];
    ASSERT_EQ(QFATFS_GetVolumeLabel(&v.vi, label, FAT_DE_SFN_MAX_LENGTH + 1, &v.cxt), QFAT_OK);
    EXPECT_EQ(std::u16string(label), u"BOOTLABEL");
    EXPECT_EQ(QFATFS_SetVolumeLabel(&v.vi, u"twelve chars", &v.cxt), QFAT_EINVALID);
    EXPECT_EQ(qfat_fs_de_isValidVolumeLabel(u"a.b"), QFAT_EINVALID);
    EXPECT_EQ(qfat_fs_de_isValidVolumeLabel(u"my disk"), 1);
    ASSERT_EQ(QFATFS_SetVolumeLabel(&v.vi, u"my disk", &v.cxt), QFAT_OK);
    ASSERT_EQ(QFATFS_GetVolumeLabel(&v.vi, label, FAT_DE_SFN_MAX_LENGTH + 1, &v.cxt), QFAT_OK);
    EXPECT_EQ(std::u16string(label), u"MY DISK");
    FatDeSFN de{};
    ASSERT_EQ(qfat_fs_de_getDE(&v.vi, v.vi.dwRootCluster, 0, &de, &v.cxt), QFAT_OK);
    EXPECT_EQ(Bytes11(de), "MY DISK    ");
    EXPECT_EQ(de.bAttr, QFAT_ATTR_VOLUME);
    std::string out;
    ASSERT_TRUE(v.Mtools("mlabel", "-s ::", &out));
    EXPECT_NE(out.find("MY DISK"), std::string::npos) << out;
    // The boot sector keeps the same label; removing it leaves the boot sector's "NO NAME",
    // which is the answer without a label entry in the root.
    ASSERT_TRUE(v.Mtools("minfo", "::", &out));
    EXPECT_NE(out.find("disk label=\"MY DISK    \""), std::string::npos) << out;
    ASSERT_EQ(QFATFS_SetVolumeLabel(&v.vi, u"", &v.cxt), QFAT_OK);
    ASSERT_EQ(qfat_fs_de_getDE(&v.vi, v.vi.dwRootCluster, 0, &de, &v.cxt), QFAT_OK);
    EXPECT_EQ(de.sName[0], 0xE5);
    ASSERT_EQ(QFATFS_GetVolumeLabel(&v.vi, label, FAT_DE_SFN_MAX_LENGTH + 1, &v.cxt), QFAT_OK);
    EXPECT_EQ(std::u16string(label), u"NO NAME");
    EXPECT_EQ(QFATFS_GetVolumeLabel(&v.vi, label, 11, &v.cxt), QFAT_EINVALID);
    ASSERT_EQ(v.Unmount(), QFAT_OK);
    std::string report;
    EXPECT_TRUE(v.FsckClean(&report)) << report;
}
}  // namespace

namespace {
// Entry sets placed by hand in a root directory, then searched for.
class SearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(v.Format("-F 16 -s 1"));
        ASSERT_EQ(v.Mount(), QFAT_OK);
    }
    // A set for the name, its long-name entries carrying the given checksum (or the right one).
    uint32_t Put(const std::u16string& name, const char* shortName, int checksum = -1)
    {
        FatDeSFN set[FAT_DE_COUNT_MAX];
        FatDeSFN sfn{};
        memcpy(sfn.sName, shortName, 11);
        sfn.bAttr = QFAT_ATTR_ARCH;
        int32_t lfn = 0;
        if (name.size() > 0) {
            uint8_t sum = checksum < 0 ? QFATFS_GetCheckSum(&sfn) : static_cast<uint8_t>(checksum);
            QFATFS_GenLFNE(name.c_str(), static_cast<uint16_t>(name.size()), set, &lfn, sum);
        }
        set[lfn] = sfn;
        uint32_t at = offset_;
        uint32_t bytes = static_cast<uint32_t>(lfn + 1) * FAT_DE_SIZE;
        EXPECT_EQ(
            QFATFS_WriteDE(&v.vi, 1, at, reinterpret_cast<uint8_t*>(set), bytes, QFAT_CACHE_NONE, nullptr, &v.cxt),
            QFAT_OK);
        offset_ += bytes;
        return at;
    }
    QFatErr Find(const std::u16string& name, FatGetNodeDe* q, uint32_t from = 0, bool exact = false)
    {
        *q = FatGetNodeDe{};
        q->dwCluster = 1;
        q->dwOffset = from;
        q->pDE = set_;
        q->psName = name.empty() ? nullptr : name.c_str();
        q->dwNameLen = static_cast<int32_t>(name.size());
        q->bExactOffset = exact;
        return QFATFS_GetNodeDirEntry(&v.vi, q, &v.cxt);
    }

    FatVolume v{4ull << 20};
    FatDeSFN set_[FAT_DE_COUNT_MAX + 1];
    uint32_t offset_ = 0;
};

TEST_F(SearchTest, StaleLongNamesDoNotMatch)
{
    uint32_t stale = Put(u"abcdefghij.txt", "ABCDEF~1TXT", 0x11);
    FatGetNodeDe q;
    EXPECT_EQ(Find(u"ABCDEFGHIJ.TXT", &q), QFAT_EEOF);
    ASSERT_EQ(Find(u"ABCDEF~1.TXT", &q), QFAT_OK);
    EXPECT_EQ(q.dwEntryCount, 1);
    EXPECT_EQ(q.dwDeStartOffset, stale + 2 * FAT_DE_SIZE);
    // Walking without a name, the set is the short entry alone as well.
    ASSERT_EQ(Find(u"", &q), QFAT_OK);
    EXPECT_EQ(q.dwEntryCount, 1);
}

TEST_F(SearchTest, LongNameMustEndWhereTheSetEnds)
{
    uint32_t at = Put(u"ABCDEFGHIJKLMN", "ABCDEF~1   ");
    FatGetNodeDe q;
    EXPECT_EQ(Find(u"ABCDEFGHIJKLM", &q), QFAT_EEOF);
    EXPECT_EQ(Find(u"ABCDEFGHIJKLMNO", &q), QFAT_EEOF);
    ASSERT_EQ(Find(u"ABCDEFGHIJKLMN", &q), QFAT_OK);
    EXPECT_EQ(q.dwDeStartOffset, at);
    EXPECT_EQ(q.dwEntryCount, 3);
}

TEST_F(SearchTest, ExactOffsetStopsAtADeletedEntry)
{
    uint32_t deleted = Put(u"", "GONE    TXT");
    uint32_t kept = Put(u"", "KEPT    TXT");
    ASSERT_EQ(QFATFS_DeleteDE(&v.vi, 1, deleted, 1, false, QFAT_CACHE_NONE, nullptr, &v.cxt), QFAT_OK);
    FatGetNodeDe q;
    EXPECT_EQ(Find(u"", &q, deleted, true), QFAT_ENOENT);
    ASSERT_EQ(Find(u"", &q, deleted, false), QFAT_OK);
    EXPECT_EQ(q.dwDeSfnOffset, kept);
    ASSERT_EQ(Find(u"KEPT.TXT", &q), QFAT_OK);
    EXPECT_EQ(q.dwDeSfnOffset, kept);
}
}  // namespace
