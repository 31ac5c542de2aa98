// The log's records as they reach the medium, decoded from the raw log sectors of a
// volume this engine formatted, and the write-ahead promise: no metadata sector reaches
// the disk before the log sector that describes it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "addon_calls.h"
#include "base/le_bytes.h"
#include "fat/qfat_addon_log.h"
#include "fat/qfat_addon_xattr.h"
#include "fat/qfat_core.h"
#include "fs/rz_types.h"
#include "fs/testing/fat_tools.h"
#include "logged_volume.h"
#include "mounted_image.h"

namespace {

std::vector<uint8_t> Slot(LoggedVolume& v, uint32_t index)
{
    return v.Image().Bytes(uint64_t{v.LogSector(index)} * kSector, kSector);
}

LogType TypeOf(const std::vector<uint8_t>& s) { return le32_get(s.data() + 4); }
uint32_t SeqOf(const std::vector<uint8_t>& s) { return le32_get(s.data() + 8); }
uint32_t FlagOf(const std::vector<uint8_t>& s) { return le32_get(s.data() + 12); }
uint32_t UsedOf(const std::vector<uint8_t>& s) { return le16_get(s.data() + 16); }

// The sub-logs of a record, in order.
std::vector<SubLogView> SubLogs(const uint8_t* rec, uint32_t used)
{
    std::vector<SubLogView> out;
    uint32_t off = LOG_HEADER_SIZE;
    SubLogView view{};
    do {
        if (qfat_log_nextSubLog(rec, used, &off, &view) != QFAT_OK)
            return {};
        out.push_back(view);
    } while (view.uwNextSLFlag != LM_SUBLOG_FLAG_LAST);
    return out;
}

// The slot of the newest slot record.
uint32_t NewestSlotOf(LoggedVolume& v)
{
    uint32_t best = 0, seq = 0;
    for (uint32_t i = 0; i < LOG_MAX_SLOT; ++i) {
        std::vector<uint8_t> s = Slot(v, i);
        if (qfat_log_checkSlotRecord(s.data(), kSector) == QFAT_OK && SeqOf(s) >= seq) {
            seq = SeqOf(s);
            best = i;
        }
    }
    return best;
}

class LogRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(v.Formatted());
        ASSERT_EQ(v.Mount(), 0);
    }
    uint32_t NewestSlot() { return NewestSlotOf(v); }
    LoggedVolume v{LogLayout::kEngineFat16};
};

TEST_F(LogRecords, AnEmptyRecordUsesTwentyEightBytesAndTheRestOfTheSlotIsZero)
{
    ASSERT_EQ(qtl4_mkdir(u"/a/d", 0), 0);
    ASSERT_EQ(qtl4_sync(u"/dev/img0"), 0);
    std::vector<uint8_t> s = Slot(v, 0);
    EXPECT_EQ(le32_get(s.data()), _LOG_VERSION);
    EXPECT_EQ(TypeOf(s), LM_LOG_NONE);
    EXPECT_EQ(UsedOf(s), 28u);
    EXPECT_EQ(le32_get(s.data() + 24), ~SeqOf(s)) << "the tail inverts the sequence number";
    EXPECT_EQ(std::vector<uint8_t>(s.begin() + 28, s.end()), std::vector<uint8_t>(kSector - 28, 0));
    EXPECT_EQ(qfat_log_checkHeader(s.data()), _ENO_VALID_LOG);
}

TEST_F(LogRecords, ACreateWithAFiveUnitNameCarriesItInlineInAnEightyByteSubLog)
{
    ASSERT_EQ(qtl4_mkdir(u"/a/d", 0), 0);
    t_int32 fd = qtl4_open(u"/a/d/Ab cd", QTL4_O_RDWR | QTL4_O_CREAT);
    ASSERT_GE(fd, 0);
    std::vector<uint8_t> s = Slot(v, NewestSlot());
    ASSERT_EQ(TypeOf(s), LM_LOG_CREATE_NEW);
    std::vector<SubLogView> subs = SubLogs(s.data(), UsedOf(s) - LOG_TAIL_SIZE);
    ASSERT_EQ(subs.size(), 1u);
    EXPECT_EQ(subs[0].uwSublogType, LM_SUBLOG_CREATE_DE);
    EXPECT_EQ(subs[0].dwSize, 80u) << "68 bytes and six units: five and one of padding";
    EXPECT_EQ(le16_get(subs[0].p + 30), 5u);
    EXPECT_EQ(le16_get(subs[0].p + 68), u'A');
    EXPECT_EQ(le16_get(subs[0].p + 78), 0u);
    EXPECT_TRUE(FlagOf(s) & LM_FLAG_DE_DIRTY);
    EXPECT_EQ(qtl4_close(fd), 0);
}

TEST_F(LogRecords, AShortNameIsLeftOutOfItsCreateRecord)
{
    ASSERT_EQ(qtl4_mkdir(u"/a/SHORT", 0), 0);
    std::vector<uint8_t> s = Slot(v, NewestSlot());
    ASSERT_EQ(TypeOf(s), LM_LOG_CREATE_NEW);
    std::vector<SubLogView> subs = SubLogs(s.data(), UsedOf(s) - LOG_TAIL_SIZE);
    ASSERT_EQ(subs.size(), 2u);
    EXPECT_EQ(le16_get(subs[0].p + 30), 0u);
    EXPECT_EQ(subs[1].uwSublogType, LM_SUBLOG_ALLOC_FAT) << "the new directory's cluster";
    EXPECT_EQ(le32_get(subs[1].p + 24), 1u);
}

// A link is one record, the newest: its entry set and every cluster of its body.
TEST_F(LogRecords, ALinkIsOneRecordNamingItsEntrySetAndItsBodysClusters)
{
    const std::u16string target = u"/a/" + std::u16string(250, u't');
    ASSERT_EQ(qtl4_symlink(target.c_str(), u"/a/a link"), 0);
    std::vector<uint8_t> s = Slot(v, NewestSlot());
    ASSERT_EQ(TypeOf(s), LM_LOG_CREATE_SYMLINK);
    std::vector<SubLogView> subs = SubLogs(s.data(), UsedOf(s) - LOG_TAIL_SIZE);
    ASSERT_EQ(subs.size(), 2u);
    EXPECT_EQ(subs[0].uwSublogType, LM_SUBLOG_CREATE_DE);
    EXPECT_EQ(le16_get(subs[0].p + 30), 6u) << "the name, inline";
    ASSERT_EQ(subs[1].uwSublogType, LM_SUBLOG_ALLOC_FAT);
    const uint32_t body = ((2 * 253 + 5) & ~3u) + 16, cluster = ClusterSize(v.Vol());
    EXPECT_EQ(le32_get(subs[1].p + 8), 0u) << "a new chain: no previous end";
    EXPECT_EQ(le32_get(subs[1].p + 12), (body + cluster - 1) / cluster);
    ASSERT_GE(le32_get(subs[1].p + 24), 1u);
    EXPECT_EQ(le32_get(subs[1].p + 16), le32_get(subs[1].p + 28)) << "the first cluster is the first extent's";
    EXPECT_TRUE(FlagOf(s) & LM_FLAG_FAT_DIRTY);
}

TEST_F(LogRecords, ALongNewNameOfARenameGoesToTheExtraSlot)
{
    ASSERT_EQ(WritePackageFile(u"/a/short.txt", "data"), 0);
    const std::u16string longName(200, u'n');
    ASSERT_EQ(qtl4_rename(u"/a/short.txt", (u"/a/" + longName).c_str()), 0);
    std::vector<uint8_t> extra = Slot(v, LOG_MAX_SLOT);
    EXPECT_EQ(le16_get(extra.data()), u'n');
    EXPECT_EQ(le16_get(extra.data() + 398), u'n');
    EXPECT_EQ(le16_get(extra.data() + 400), 0u) << "the name ends with a zero unit";
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(u"/a/" + longName, &bytes));
    EXPECT_EQ(bytes, "data");
}

// Records built here and handed to the write protocol of the mounted volume.
class LogProtocol : public LogRecords {
protected:
    // Syncs through the API, then opens the engine context the direct calls need (the
    // API's calls need theirs: no two are open at once).
    void Begin()
    {
        ASSERT_EQ(qtl4_sync(u"/dev/img0"), 0);
        engine = std::make_unique<EngineCxt>();
        cxt = &*engine;
    }
    void TearDown() override { engine.reset(); }
    QFatVol* Vol() { return v.Vol(); }
    LogInfo* Info() { return LI(Vol()); }
    // A lazy append record of the given size for a file starting at `first`: an entry
    // update and a cluster run of `extents` one-cluster extents from `cluster`.
    void Append(uint32_t first, uint32_t cluster, int extents, uint32_t size, uint32_t prevEOF)
    {
        uint8_t buf[kSector];
        LogRecord rec{};
        qfat_log_startRecord(&rec, buf, kSector, LM_LOG_WRITE | LM_LOG_FLAG_LLW, false);
        FatDeSFN de{};
        std::memcpy(de.sName, "FILE    BIN", 11);
        le16_put(de.wFstClusLo, static_cast<uint16_t>(first));
        le32_put(de.dwFileSize, size);
        qfat_log_genUpdateDe(&rec, 2, 64, &de, &de, false);
        std::vector<QFatVCE> runs;
        for (int i = 0; i < extents; ++i)
            runs.push_back({cluster + 2u * static_cast<uint32_t>(i), 1});
        QFatVC vc{extents, VC_NO_OFFSET, static_cast<uint32_t>(extents), extents, runs.data()};
        LogFatRun run{first, prevEOF, static_cast<uint32_t>(extents), 0, _Normal, &vc};
        qfat_log_genFat(&rec, LM_SUBLOG_ALLOC_FAT, &run, LOG_TAIL_SIZE, true);
        ASSERT_EQ(qfat_log_writeRecord(Vol(), &rec, cxt), QFAT_OK);
    }
    void Plain()
    {
        uint8_t buf[kSector];
        LogRecord rec{};
        qfat_log_startRecord(&rec, buf, kSector, LM_LOG_SET_STATE, false);
        qfat_log_genNone(&rec, true);
        ASSERT_EQ(qfat_log_writeRecord(Vol(), &rec, cxt), QFAT_OK);
    }
    std::vector<uint8_t> Batch(uint32_t slot)
    {
        std::vector<uint8_t> b = v.Image().Bytes(uint64_t{v.LogSector(slot)} * kSector, LOG_LLW_CACHE_SIZE);
        return b;
    }
    std::unique_ptr<EngineCxt> engine;
    ComCxt* cxt = nullptr;
};

TEST_F(LogProtocol, ALazyBatchOfSixHundredBytesHasLogSize608AndFillsTwoSlots)
{
    Begin();
    // Three records of 20 + 104 + 28 + 8 × 6 = 200 bytes, for three files.
    Append(10, 100, 6, 512, 0);
    Append(20, 200, 6, 512, 0);
    Append(30, 300, 6, 512, 0);
    ASSERT_EQ(qfat_log_flushLLW(Vol(), cxt), QFAT_OK);
    std::vector<uint8_t> b = Batch(0);
    uint32_t size = 0;
    ASSERT_EQ(qfat_log_checkBatch(b.data(), LOG_LLW_CACHE_SIZE, &size), QFAT_OK);
    EXPECT_EQ(size, 608u);
    EXPECT_EQ(le32_get(b.data() + 600), _LLW_CONFIRM);
    EXPECT_EQ(le32_get(b.data() + 604), 608u);
    EXPECT_EQ(Info()->wCurSlot, 2) << "two slots of 512 bytes";
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 608, b.begin() + 1024), std::vector<uint8_t>(416, 0));
    EXPECT_TRUE(le32_get(b.data() + 12) & LM_FLAG_LLW_BEGIN);
    EXPECT_FALSE(le32_get(b.data() + 200 + 12) & LM_FLAG_LLW_BEGIN);
    EXPECT_EQ(le32_get(b.data() + 200 + 8), le32_get(b.data() + 8) + 1) << "consecutive sequence numbers";
}

TEST_F(LogProtocol, AppendsToOneChainMergeIntoTheLastRecord)
{
    Begin();
    Append(10, 100, 1, 512, 0);
    Append(10, 101, 1, 1024, 100);  // continues the chain: one extent grows
    Append(10, 300, 1, 1536, 101);  // continues it elsewhere: a second extent
    ASSERT_EQ(qfat_log_flushLLW(Vol(), cxt), QFAT_OK);
    std::vector<uint8_t> b = Batch(0);
    uint32_t size = 0;
    ASSERT_EQ(qfat_log_checkBatch(b.data(), LOG_LLW_CACHE_SIZE, &size), QFAT_OK);
    const uint32_t used = le16_get(b.data() + 16);
    EXPECT_EQ(size, used + LOG_CONFIRM_SIZE) << "one record";
    std::vector<SubLogView> subs = SubLogs(b.data(), used);
    ASSERT_EQ(subs.size(), 2u);
    EXPECT_EQ(le32_get(subs[0].p + 44 + 28), 1536u) << "the last write's entry";
    EXPECT_EQ(le32_get(subs[1].p + 12), 3u);
    ASSERT_EQ(le32_get(subs[1].p + 24), 2u);
    EXPECT_EQ(le32_get(subs[1].p + 28), 100u);
    EXPECT_EQ(le32_get(subs[1].p + 32), 2u);
    EXPECT_EQ(le32_get(subs[1].p + 36), 300u);
}

TEST_F(LogProtocol, ABatchThatWouldPassSlot63ResetsTheLogAndStartsAtSlot0)
{
    Begin();
    for (int i = 0; i < 60; ++i)
        Plain();
    ASSERT_EQ(Info()->wCurSlot, 60);
    Append(10, 100, 1, 512, 0);
    EXPECT_EQ(qfat_log_lazyWriter()->wLogSlot, 0) << "8 slots from 60 would pass the ring's end";
    ASSERT_EQ(qfat_log_flushLLW(Vol(), cxt), QFAT_OK);
    EXPECT_TRUE(TypeOf(Slot(v, 0)) & LM_LOG_FLAG_LLW);
}

TEST_F(LogProtocol, After64RecordsTheNextOneResetsAndLandsInSlot0)
{
    Begin();
    for (int i = 0; i < 64; ++i)
        Plain();
    EXPECT_EQ(TypeOf(Slot(v, 63)), LM_LOG_SET_STATE);
    const uint32_t seq63 = SeqOf(Slot(v, 63));
    Plain();
    std::vector<uint8_t> s0 = Slot(v, 0);
    EXPECT_EQ(TypeOf(s0), LM_LOG_SET_STATE);
    EXPECT_EQ(SeqOf(s0), seq63 + 2) << "the reset's empty record took one number";
    EXPECT_EQ(Info()->wCurSlot, 1);
}

TEST_F(LogProtocol, ConfirmTwiceWritesOneCheckpoint)
{
    Begin();
    Plain();
    ASSERT_EQ(qfat_log_confirm(Vol()->pRoot, cxt), QFAT_OK);
    const uint32_t seq = SeqOf(Slot(v, 0));
    EXPECT_EQ(TypeOf(Slot(v, 0)), LM_LOG_CONFIRM);
    ASSERT_EQ(qfat_log_confirm(Vol()->pRoot, cxt), QFAT_OK);
    EXPECT_EQ(SeqOf(Slot(v, 0)), seq);
}

// A batch that could not be written is dropped whole: the next record starts a new batch
// rather than following a confirmation the medium never got.
TEST_F(LogProtocol, AFailedBatchWriteEmptiesTheLazyWriter)
{
    Begin();
    Append(10, 100, 1, 512, 0);
    v.Fault().dwIoErrorAtCall = v.Fault().dwCalls + 1;
    EXPECT_LT(qfat_log_flushLLW(Vol(), cxt), 0);
    const LogLazyWriter* pLLW = qfat_log_lazyWriter();
    EXPECT_EQ(pLLW->pVol, nullptr);
    EXPECT_EQ(pLLW->wLogSlot, _LLW_SLOT_NOT_ASSIGNED);
    EXPECT_EQ(pLLW->pCurPtr, pLLW->pBuff);
    Append(20, 200, 1, 512, 0);
    ASSERT_EQ(qfat_log_flushLLW(Vol(), cxt), QFAT_OK);
    std::vector<uint8_t> b = Batch(0);
    uint32_t size = 0;
    ASSERT_EQ(qfat_log_checkBatch(b.data(), LOG_LLW_CACHE_SIZE, &size), QFAT_OK);
    EXPECT_EQ(size, le16_get(b.data() + LogHeader::wUsedSize) + LOG_CONFIRM_SIZE) << "the new record alone";
    EXPECT_EQ(le32_get(b.data() + LOG_HEADER_SIZE + SUBLOG_UPDATE_DE_SIZE + SubLogFat::udwCluster), 20u);
}

TEST(LogRecordBuilder, FiftyExtentsDoNotFitAndTheRecordIsWrittenThrough)
{
    uint8_t buf[kSector];
    LogRecord rec{};
    qfat_log_startRecord(&rec, buf, kSector, LM_LOG_WRITE, false);
    FatDeSFN de{};
    qfat_log_genUpdateDe(&rec, 2, 64, &de, &de, false);
    std::vector<QFatVCE> runs;
    for (uint32_t i = 0; i < 50; ++i)
        runs.push_back({100 + 2 * i, 1});
    QFatVC vc{50, VC_NO_OFFSET, 50, 50, runs.data()};
    LogFatRun run{0, 0, 50, 100, _Normal, &vc};
    qfat_log_genFat(&rec, LM_SUBLOG_ALLOC_FAT, &run, LOG_TAIL_SIZE, true);
    EXPECT_TRUE(rec.Flag() & LM_FLAG_SYNC);
    EXPECT_EQ(rec.UsedSize(), 20 + 104 + 28);
    std::vector<SubLogView> subs = SubLogs(buf, static_cast<uint32_t>(rec.UsedSize()));
    ASSERT_EQ(subs.size(), 2u);
    EXPECT_EQ(le32_get(subs[1].p + 12), 50u);
    EXPECT_EQ(le32_get(subs[1].p + 24), 0u);
}

TEST(LogRecordBuilder, SequenceNumbersRunOnFromTheLastToZero)
{
    EXPECT_TRUE(qfat_log_isSuccessor(0xFFFFFFFFu, 0));
    EXPECT_TRUE(qfat_log_isSuccessor(7, 8));
    EXPECT_FALSE(qfat_log_isSuccessor(7, 9));
    EXPECT_FALSE(qfat_log_isSuccessor(8, 7));
}

// ---- Owners and attribute lists -------------------------------------------------------------

// A volume mounted with owners and attribute lists, the log on, and one file on it.
class LogAddonRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(v.Formatted());
        v.SetAddonFlags(MOUNT_FILE_GUID | MOUNT_FILE_XATTR);
        ASSERT_EQ(v.Mount(), 0);
        ASSERT_EQ(WritePackageFile(u"/a/file.txt", "data"), 0);
        ASSERT_EQ(QFAT_Lookup(v.Vol()->pRoot, &node, u"file.txt", QFAT_LOOKUP_NONE, nullptr), QFAT_OK);
        ASSERT_EQ(QFAT_Open(&node, nullptr), QFAT_OK);
        open = true;
    }
    void TearDown() override
    {
        if (open)
            QFAT_Close(&node, QFAT_NODE_CLOSE_RELEASE_RESOURCE);
    }
    // The newest record and its sub-logs.
    std::vector<SubLogView> Newest(LogType expected)
    {
        newest = Slot(v, NewestSlotOf(v));
        EXPECT_EQ(TypeOf(newest), expected);
        return SubLogs(newest.data(), UsedOf(newest) - LOG_TAIL_SIZE);
    }
    QFatErr Set(QFatNode* n, const char* name, const std::string& value)
    {
        return Xattr(n, QFAT_XATTR_CMD_SET, QFAT_XATTR_NS_USER, name, const_cast<char*>(value.data()),
                     static_cast<int32_t>(value.size()));
    }
    static FatDeSFN EntryAt(const uint8_t* p)
    {
        FatDeSFN de{};
        std::memcpy(&de, p, sizeof de);
        return de;
    }
    static uint32_t ListCluster(const FatDeSFN& de) { return (le16_get(de.wCrtDate) << 16) | le16_get(de.wCrtTime); }
    LoggedVolume v{LogLayout::kEngineFat16};
    QFatNode node{};
    bool open = false;
    std::vector<uint8_t> newest;
};

TEST_F(LogAddonRecords, OwnersThatMakeAFileReadOnlyAreOneRecordWithTheOldAndNewOwners)
{
    ASSERT_EQ(SetOwner(&node, 5, 6, 0444), QFAT_OK);
    std::vector<SubLogView> subs = Newest(LM_LOG_SET_STATE);
    ASSERT_EQ(subs.size(), 1u);
    const uint8_t* p = subs[0].p;
    ASSERT_EQ(subs[0].uwSublogType, LM_SUBLOG_UPDATE_DE);
    EXPECT_EQ(le32_get(p + SubLogUpdateDe::bUpdateXDE), 1u);
    EXPECT_EQ(le32_get(p + SubLogUpdateDe::stOldXDEInfo + 8), 0755u) << "the default owners before";
    EXPECT_EQ(le32_get(p + SubLogUpdateDe::stNewXDEInfo), 5u);
    EXPECT_EQ(le32_get(p + SubLogUpdateDe::stNewXDEInfo + 4), 6u);
    EXPECT_EQ(le32_get(p + SubLogUpdateDe::stNewXDEInfo + 8), 0444u);
    EXPECT_EQ(EntryAt(p + SubLogUpdateDe::stOldDE).bAttr & QFAT_ATTR_RO, 0);
    EXPECT_EQ(EntryAt(p + SubLogUpdateDe::stNewDE).bAttr & QFAT_ATTR_RO, QFAT_ATTR_RO);
}

// One write inside one extended entry needs no record.
TEST_F(LogAddonRecords, OwnersThatKeepTheReadOnlyAttributeWriteNoRecord)
{
    const uint32_t before = SeqOf(Slot(v, NewestSlotOf(v)));
    ASSERT_EQ(SetOwner(&node, 5, 6, 0644), QFAT_OK);
    EXPECT_EQ(SeqOf(Slot(v, NewestSlotOf(v))), before);
}

TEST_F(LogAddonRecords, AStatusChangeOnAVolumeWithOwnersCarriesTheWriteBitsItClears)
{
    QFatNodeStatus st{};
    ASSERT_EQ(QFAT_GetNodeStatus(&node, &st), QFAT_OK);
    st.dwAttr |= QFAT_NODE_RO;
    ASSERT_EQ(QFAT_SetNodeStatus(&node, &st), QFAT_OK);
    std::vector<SubLogView> subs = Newest(LM_LOG_SET_STATE);
    ASSERT_EQ(subs.size(), 1u);
    EXPECT_EQ(le32_get(subs[0].p + SubLogUpdateDe::bUpdateXDE), 1u);
    EXPECT_EQ(le32_get(subs[0].p + SubLogUpdateDe::stNewXDEInfo + 8), 0555u);
}

TEST_F(LogAddonRecords, AListsCreationNamesTheMarkedEntryAndItsClusters)
{
    ASSERT_EQ(Set(&node, "one", "v"), QFAT_OK);
    std::vector<SubLogView> subs = Newest(LM_LOG_EA_CREATE);
    EXPECT_TRUE(FlagOf(newest) & LM_FLAG_SYNC);
    ASSERT_EQ(subs.size(), 2u);
    ASSERT_EQ(subs[0].uwSublogType, LM_SUBLOG_UPDATE_DE);
    ASSERT_EQ(subs[1].uwSublogType, LM_SUBLOG_ALLOC_FAT);
    const FatDeSFN before = EntryAt(subs[0].p + SubLogUpdateDe::stOldDE),
                   after = EntryAt(subs[0].p + SubLogUpdateDe::stNewDE);
    const uint32_t first = le32_get(subs[1].p + SubLogFat::udwFirstCluster);
    EXPECT_EQ(before.bNTRes & ADDON_SFNE_MARK_XATTR, 0);
    EXPECT_EQ(after.bNTRes & ADDON_SFNE_MARK_XATTR, ADDON_SFNE_MARK_XATTR);
    EXPECT_EQ(ListCluster(after), first) << "the anchor names the new chain";
    EXPECT_EQ(le32_get(subs[1].p + SubLogFat::udwPrevEOF), 0u);
    EXPECT_EQ(le32_get(subs[1].p + SubLogFat::dwCount), 1u);
    ASSERT_EQ(le32_get(subs[1].p + SubLogFat::dwValidEntryCount), 1u) << "its extents, for an exact undo";
    EXPECT_EQ(le32_get(subs[1].p + SubLogFat::pVCE), first);
}

TEST_F(LogAddonRecords, TheRootsListMovesItsBootSectorAnchor)
{
    ASSERT_EQ(Set(v.Vol()->pRoot, "root", "v"), QFAT_OK);
    std::vector<SubLogView> subs = Newest(LM_LOG_EA_CREATE);
    ASSERT_EQ(subs.size(), 2u);
    ASSERT_EQ(subs[0].uwSublogType, LM_SUBLOG_UPDATE_ROOT_EA);
    EXPECT_EQ(le32_get(subs[0].p + SubLogUpdateRootEA::udwOldFirstCluster), 0u);
    EXPECT_EQ(le32_get(subs[0].p + SubLogUpdateRootEA::udwNewFirstCluster),
              le32_get(subs[1].p + SubLogFat::udwFirstCluster));
}

// A replacing set that needs one more cluster: the header and the replaced head as they
// were, the insertion at the old end, the new clusters after the old last one.
TEST_F(LogAddonRecords, ASetThatGrowsTheListKeepsTheOldHeaderAndTheReplacedHead)
{
    ASSERT_EQ(Set(&node, "one", "v"), QFAT_OK);
    const std::string big(ClusterSize(v.Vol()), 'b');
    ASSERT_EQ(Set(&node, "one", big), QFAT_OK);
    std::vector<SubLogView> subs = Newest(LM_LOG_EA_SET);
    EXPECT_TRUE(FlagOf(newest) & LM_FLAG_SYNC);
    ASSERT_EQ(subs.size(), 2u);
    ASSERT_EQ(subs[0].uwSublogType, LM_SUBLOG_SET_EA);
    const uint8_t* p = subs[0].p;
    const EAMain m = qfat_ea_getMain(p + SubLogEA::stEAMain);
    const EAEntry e = qfat_ea_getEntry(p + SubLogEA::stEAEntry);
    const uint32_t first = le32_get(p + SubLogEA::udwFirstCluster);
    EXPECT_EQ(le32_get(p + SubLogEA::udwDelOffset), EA_MAIN_SIZE) << "the replaced entry is the first";
    EXPECT_EQ(m.udwTotalSpace, EA_MAIN_SIZE + 16) << "12 bytes of head, 3 of name, 1 of value, aligned";
    EXPECT_EQ(le32_get(p + SubLogEA::udwInsOffset), m.udwTotalSpace);
    EXPECT_EQ(m.uwValidCount, 1);
    EXPECT_EQ(e.ubTypeFlag, EA_ENTRY_USED);
    EXPECT_EQ(e.uwNameSize, 3);
    ASSERT_EQ(subs[1].uwSublogType, LM_SUBLOG_ALLOC_FAT);
    EXPECT_EQ(le32_get(subs[1].p + SubLogFat::udwPrevEOF), first) << "the old one-cluster list's end";
    EXPECT_GE(le32_get(subs[1].p + SubLogFat::dwCount), 1u);
}

TEST_F(LogAddonRecords, ARemovalNamesTheEntryAndNoInsertion)
{
    ASSERT_EQ(Set(&node, "one", "v"), QFAT_OK);
    ASSERT_EQ(Set(&node, "two", "w"), QFAT_OK);
    ASSERT_EQ(Xattr(&node, QFAT_XATTR_CMD_REMOVE, QFAT_XATTR_NS_USER, "two", nullptr, 0), QFAT_OK);
    std::vector<SubLogView> subs = Newest(LM_LOG_EA_DELETE);
    ASSERT_EQ(subs.size(), 1u);
    ASSERT_EQ(subs[0].uwSublogType, LM_SUBLOG_DELETE_EA);
    EXPECT_EQ(le32_get(subs[0].p + SubLogEA::udwDelOffset), EA_MAIN_SIZE + 16);
    EXPECT_EQ(le32_get(subs[0].p + SubLogEA::udwInsOffset), 0u);
    EXPECT_EQ(qfat_ea_getMain(subs[0].p + SubLogEA::stEAMain).uwValidCount, 2);
}

TEST_F(LogAddonRecords, AnUnlinkFreesTheListBeforeTheData)
{
    ASSERT_EQ(Set(&node, "one", "v"), QFAT_OK);
    const uint32_t list = ListCluster(node.stDE);
    QFAT_Close(&node, QFAT_NODE_CLOSE_RELEASE_RESOURCE);
    open = false;
    QFatNode closed{};
    ASSERT_EQ(QFAT_Lookup(v.Vol()->pRoot, &closed, u"file.txt", QFAT_LOOKUP_NONE, nullptr), QFAT_OK);
    ASSERT_EQ(QFAT_Unlink(v.Vol()->pRoot, &closed, false), QFAT_OK);
    std::vector<SubLogView> subs = Newest(LM_LOG_UNLINK);
    ASSERT_EQ(subs.size(), 3u);
    EXPECT_EQ(subs[0].uwSublogType, LM_SUBLOG_DEALLOC_FAT);
    EXPECT_EQ(le32_get(subs[0].p + SubLogFat::udwFirstCluster), list);
    EXPECT_EQ(le32_get(subs[0].p + SubLogFat::dwCount), 1u);
    EXPECT_EQ(subs[1].uwSublogType, LM_SUBLOG_DEALLOC_FAT);
    EXPECT_EQ(subs[2].uwSublogType, LM_SUBLOG_DELETE_DE);
}

// Built directly: a compaction record lies in the log only until the set that follows it.
TEST_F(LogAddonRecords, ACompactionNamesTheAnchorsMoveAndBothChains)
{
    ASSERT_EQ(Set(&node, "one", "v"), QFAT_OK);
    ASSERT_EQ(qtl4_sync(u"/dev/img0"), 0);
    const uint32_t oldFirst = ListCluster(node.stDE);
    QFatVCE oldRuns[] = {{oldFirst, 1}}, newRuns[] = {{300, 2}};
    QFatVC oldVC{1, VC_NO_OFFSET, 1, 1, oldRuns}, newVC{1, VC_NO_OFFSET, 2, 1, newRuns};
    QFatCacheFlag flags = QFAT_CACHE_NONE;
    {
        EngineCxt engine;
        ASSERT_EQ(qfat_log_compactEA(&node, &oldVC, &newVC, &flags, &engine), QFAT_OK);
    }
    EXPECT_TRUE(flags & QFAT_CACHE_SYNC);
    std::vector<SubLogView> subs = Newest(LM_LOG_EA_COMPACTION);
    ASSERT_EQ(subs.size(), 3u);
    ASSERT_EQ(subs[0].uwSublogType, LM_SUBLOG_UPDATE_DE);
    EXPECT_EQ(ListCluster(EntryAt(subs[0].p + SubLogUpdateDe::stOldDE)), oldFirst);
    EXPECT_EQ(ListCluster(EntryAt(subs[0].p + SubLogUpdateDe::stNewDE)), 300u);
    ASSERT_EQ(subs[1].uwSublogType, LM_SUBLOG_DEALLOC_FAT);
    EXPECT_EQ(le32_get(subs[1].p + SubLogFat::pVCE), oldFirst);
    ASSERT_EQ(subs[2].uwSublogType, LM_SUBLOG_ALLOC_FAT);
    EXPECT_EQ(le32_get(subs[2].p + SubLogFat::dwCount), 2u);
    EXPECT_EQ(le32_get(subs[2].p + SubLogFat::pVCE + 4), 2u);
    // Not replayed over the volume: its clusters were never taken.
    ASSERT_EQ(qtl4_sync(u"/dev/img0"), 0);
}

// After a sync nothing is pending: the first FAT or directory sector an operation writes
// comes after a log sector, whether its record went to a slot or to the lazy writer.
TEST(LogWriteAhead, NoMetadataSectorPrecedesTheLogSectorsDescribingIt)
{
    LoggedVolume v(LogLayout::kEngineFat16);
    ASSERT_TRUE(v.Formatted());
    ASSERT_EQ(v.Mount(), 0);
    const uint32_t firstFat = v.FirstFatSector(), logStart = firstFat - LOG_SECTOR_COUNT;
    const uint32_t dataStart = v.FirstDataSector();
    static std::vector<uint32_t> writes;
    v.Fault().pfOnWrite = [](uint32_t sector, uint32_t, void*) { writes.push_back(sector); };
    t_int32 fd = -1;
    const std::string bytes = PatternBytes(3000, 1);
    const std::vector<std::pair<const char*, std::function<t_int32()>>> ops = {
        {"mkdir", [] { return qtl4_mkdir(u"/a/a folder", 0); }},
        {"create",
         [&] { return (fd = qtl4_open(u"/a/a folder/a long file name.bin", QTL4_O_RDWR | QTL4_O_CREAT)) < 0; }},
        {"appends",
         [&] {
             t_int32 r = 0;
             for (int i = 0; i < 3 && r == 0; ++i)
                 r = qtl4_write(fd, bytes.data(), bytes.size()) == 3000 ? 0 : -1;
             return qtl4_close(fd) == 0 ? r : -1;
         }},
        {"rename", [] { return qtl4_rename(u"/a/a folder/a long file name.bin", u"/a/moved.bin"); }},
        {"truncate", [] { return qtl4_truncate(u"/a/moved.bin", 100); }},
    };
    for (const auto& [name, call] : ops) {
        ASSERT_EQ(qtl4_sync(u"/dev/img0"), 0) << qtl4_get_errno();
        writes.clear();
        ASSERT_EQ(call(), 0) << name;
        ASSERT_EQ(qtl4_sync(u"/dev/img0"), 0);
        bool logged = false;
        for (uint32_t sector : writes) {
            logged = logged || (sector >= logStart && sector < firstFat);
            bool meta = sector >= firstFat && sector < dataStart;
            EXPECT_FALSE(meta && !logged) << name << " wrote sector " << sector << " before its record";
        }
        EXPECT_TRUE(logged) << name;
    }
    v.Fault().pfOnWrite = nullptr;
}

}  // namespace
