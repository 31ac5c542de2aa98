// The hidden area's records: as many as configured, made at engine start, each handed to
// one volume at a time, and the configured root name.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "fat/qfat_addon_hpa.h"
#include "fat/qfat_al.h"

namespace {

// Replaces the pool with one made from a changed configuration, and puts both back.
class PoolWith {
public:
    PoolWith(int16_t wCount, int16_t wBitmapBytes, const std::u16string& name)
        : config_(qfat_al_getConfig()->stHPA), hadPool_(HasPool())
    {
        qfat_hpa_terminate();
        QFatHPAConfig& c = qfat_al_getConfig()->stHPA;
        c.wHPAVolCount = wCount;
        c.wHPABitmapSize = wBitmapBytes;
        std::fill(std::begin(c.psHPARootName), std::end(c.psHPARootName), 0);
        std::copy(name.begin(), name.end(), c.psHPARootName);
        result_ = qfat_hpa_init();
    }
    ~PoolWith()
    {
        qfat_hpa_terminate();
        qfat_al_getConfig()->stHPA = config_;
        if (hadPool_) {
            EXPECT_EQ(qfat_hpa_init(), QFAT_OK);
        }
    }
    QFatErr Result() const { return result_; }

private:
    static bool HasPool()
    {
        int32_t len = 0;
        return qfat_hpa_rootName(&len) != nullptr;
    }
    QFatHPAConfig config_;
    bool hadPool_;
    QFatErr result_ = QFAT_OK;
};

TEST(HpaPool, HandsOutEachConfiguredRecordOnceWithItsOwnBitmaps)
{
    PoolWith pool(2, 64, u"__hidden__");
    ASSERT_EQ(pool.Result(), QFAT_OK);
    HPAInfo* a = qfat_hpa_takeRecord();
    HPAInfo* b = qfat_hpa_takeRecord();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(qfat_hpa_takeRecord(), nullptr) << "more active areas than records";
    std::set<uint8_t*> bitmaps;
    for (HPAInfo* p : {a, b}) {
        EXPECT_EQ(p->dwBitmapBytes, 64u);
        for (uint8_t* m : {p->pBitmapFullHPA, p->pBitmapPartialHPA, p->pBitmapFree, p->pBitmapUpdated}) {
            ASSERT_NE(m, nullptr);
            std::fill(m, m + p->dwBitmapBytes, 0xFF);  // the whole size is this record's
            bitmaps.insert(m);
        }
    }
    EXPECT_EQ(bitmaps.size(), 8u);

    qfat_hpa_giveRecord(a);
    qfat_hpa_giveRecord(a);  // a second release must not link it in twice
    EXPECT_EQ(qfat_hpa_takeRecord(), a);
    EXPECT_EQ(qfat_hpa_takeRecord(), nullptr);
}

TEST(HpaPool, NoRecordsAreMadeForACountOfZero)
{
    PoolWith pool(0, 2048, u"__hidden__");
    ASSERT_EQ(pool.Result(), QFAT_OK);
    EXPECT_EQ(qfat_hpa_takeRecord(), nullptr);
}

TEST(HpaPool, TheRootNameMayFillItsThirteenUnits)
{
    struct Case {
        std::u16string name;
    };
    for (const Case& c : {Case{u"__hidden__"}, Case{u"ABCDEFGHIJKLM"}, Case{u"x"}}) {
        PoolWith pool(1, 2048, c.name);
        ASSERT_EQ(pool.Result(), QFAT_OK);
        int32_t len = 0;
        const wchar16* name = qfat_hpa_rootName(&len);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(name), static_cast<size_t>(len)), c.name);
    }
}

}  // namespace
