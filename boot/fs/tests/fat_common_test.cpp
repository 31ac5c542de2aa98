// The engine's shared helpers: vectored clusters, name comparisons, private stacks, the
// lock pool and the translation of cache flags for the buffer cache.
#include <gtest/gtest.h>

#include <cstring>

#include "fat/qfat_al.h"
#include "fat/qfat_common.h"

// Found by argument lookup, so it lives with the record's own namespace.
static bool operator==(const QFatVCE& a, const QFatVCE& b)
{
    return a.dwCluster == b.dwCluster && a.dwCount == b.dwCount;
}

namespace {
struct Runs {
    std::vector<QFatVCE> e;
    QFatVC vc;
    Runs(std::initializer_list<QFatVCE> runs, int32_t capacity) : e(runs)
    {
        e.resize(static_cast<size_t>(capacity));
        vc = QFatVC{capacity, 0, 0, static_cast<int32_t>(runs.size()), e.data()};
        for (const QFatVCE& r : runs)
            vc.dwTotalClusterCount += r.dwCount;
    }
    std::vector<QFatVCE> Valid() const { return {e.begin(), e.begin() + vc.dwValidEntryCount}; }
};

TEST(VectoredClusterTest, LookupsMergesAndAlignment)
{
    Runs r({{10, 2}, {20, 3}}, 4);
    int32_t index = 0;
    uint32_t cluster = 0;
    EXPECT_EQ(qfat_com_lookupOffsetInVC(5 * 512, &r.vc, &index, &cluster, 9), QFAT_ENOENT);  // the end
    ASSERT_EQ(qfat_com_lookupOffsetInVC(2 * 512, &r.vc, &index, &cluster, 9), QFAT_OK);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(cluster, 20u);
    ASSERT_EQ(qfat_com_lookupNextClusterInVC(11, &r.vc, &index, &cluster), QFAT_OK);
    EXPECT_EQ(cluster, 20u);
    EXPECT_EQ(qfat_com_lookupNextClusterInVC(22, &r.vc, &index, &cluster), QFAT_ENOENT);

    Runs src({{23, 1}, {40, 1}, {50, 1}, {60, 1}}, 4);
    ASSERT_EQ(qfat_com_mergeVC(&r.vc, &src.vc), QFAT_OK);  // 23 continues 20+3; the rest fills up
    EXPECT_EQ(r.Valid(), (std::vector<QFatVCE>{{10, 2}, {20, 4}, {40, 1}, {50, 1}}));
    EXPECT_EQ(r.vc.dwTotalClusterCount, 8u);

    struct Row {
        Runs in;
        std::vector<QFatVCE> out;
    } rows[] = {{Runs({{10, 2}, {12, 3}}, 2), {{10, 5}}},
                {Runs({{10, 2}, {7, 3}}, 2), {{7, 5}}},
                {Runs({{10, 2}, {20, 1}}, 2), {{10, 2}, {20, 1}}}};
    for (Row& row : rows) {
        qfat_com_alignVC(&row.in.vc);
        EXPECT_EQ(row.in.Valid(), row.out);
    }
}

TEST(NameCompareTest, CaseAndOddAddresses)
{
    EXPECT_EQ(qfat_common_wcsicmp(u"abc", u"ABC", 3), 0);
    EXPECT_EQ(qfat_common_wcsicmp(u"abc", u"ABD", 3), u'c' - u'd');
    EXPECT_EQ(qfat_common_wcsicmp(u"abc", u"xyz", 0), 0);
    EXPECT_EQ(qfat_common_wcsucmp(u"README", u"ReadMe"), 0);
    EXPECT_NE(qfat_common_wcsnucmp(u"READ", u"ReaX", 4), 0);
    // The same name one byte off its alignment compares the same.
    alignas(2) uint8_t raw[16] = {};
    const char16_t name[] = u"ReadMe";
    memcpy(raw + 1, name, sizeof name);
    EXPECT_EQ(qfat_common_wcsucmp(u"README", reinterpret_cast<const wchar16*>(raw + 1)), 0);
    EXPECT_EQ(qfat_common_stricmp("Boot.INI", "boot.ini"), 0);
    EXPECT_EQ(qfat_common_stricmp("boot", "boot.ini"), 1);
}

TEST(PrivateStackTest, OneContextPerTaskAndLifoBuffers)
{
    ASSERT_EQ(qfat_al_init(), QFAT_OK);
    ASSERT_EQ(qfat_common_init(), QFAT_OK);
    ComCxt a{}, b{};
    ASSERT_EQ(qfat_cxt_create(&a), QFAT_OK);
    EXPECT_EQ(qfat_cxt_create(&b), QFAT_ENOMEM);
    void* p = qfat_common_localMalloc(40000, &a);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(qfat_common_localMalloc(20000, &a), nullptr);  // the stack is 48 KiB
    qfat_common_localFree(p, 40000, &a);
    EXPECT_NE(qfat_common_localMalloc(20000, &a), nullptr);
    EXPECT_EQ(qfat_cxt_delete(&a), QFAT_OK);
    EXPECT_EQ(qfat_cxt_create(&b), QFAT_OK);
    qfat_cxt_delete(&b);
    qfat_common_terminate();
    qfat_al_terminate();
}

TEST(LockPoolTest, TwoLocksAndNoneMadeOnDemand)
{
    ASSERT_EQ(qfat_al_init(), QFAT_OK);
    QFatLock first = nullptr, second = nullptr, third = nullptr;
    ASSERT_EQ(qfat_al_getFreeLock(&first), QFAT_OK);
    QFatLock kept = first;
    EXPECT_EQ(qfat_al_getFreeLock(&first), QFAT_OK);
    EXPECT_EQ(first, kept);
    ASSERT_EQ(qfat_al_getFreeLock(&second), QFAT_OK);
    EXPECT_EQ(qfat_al_getFreeLock(&third), QFAT_ENOMEM);
    ASSERT_EQ(qfat_al_releaseLock(&second), QFAT_OK);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(qfat_al_getFreeLock(&third), QFAT_OK);
    qfat_al_terminate();
}

TEST(BlockGlueTest, CacheFlagsAndErrorsTranslate)
{
    EXPECT_EQ(qfat_al_bcmFlags(QFAT_CACHE_DATA_META | QFAT_CACHE_SYNC), BCM_OP_META | BCM_OP_SYNC);
    EXPECT_EQ(qfat_al_bcmFlags(QFAT_CACHE_DATA_FAT | QFAT_CACHE_META_IO), BCM_OP_META | BCM_OP_SYNC | BCM_OP_DIRECT);
    EXPECT_EQ(qfat_al_bcmFlags(QFAT_CACHE_DATA_LOG), BCM_OP_HOT);
    EXPECT_EQ(qfat_al_bcmFlags(QFAT_CACHE_DIRTY | QFAT_CACHE_LOCK), BCM_OP_NONE);
    EXPECT_EQ(qfat_al_fromFerror(FERROR_IO_ERROR), QFAT_EIO);
    EXPECT_EQ(qfat_al_fromFerror(FERROR_MEDIA_EJECTED), QFAT_EXDEV);
    EXPECT_EQ(qfat_al_fromFerror(FERROR_INSUFFICIENT_MEMORY), QFAT_ENOMEM);
    EXPECT_LT(qfat_al_fromFerror(FERROR_BUSY), 0);
    ASSERT_EQ(qfat_al_init(), QFAT_OK);
    const QFatConfig* c = qfat_al_getConfig();
    EXPECT_EQ(c->dwSectorSize, 512);
    EXPECT_EQ(c->dwQFatfsCacheSize, 0x20000);
    EXPECT_EQ(std::u16string(c->stLog.psFileName), u"qtl4_300.log");
    EXPECT_EQ(std::u16string(c->stHPA.psHPARootName), u"__hidden__");
    qfat_al_terminate();
}
}  // namespace
