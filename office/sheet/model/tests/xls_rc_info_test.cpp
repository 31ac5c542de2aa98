// Row and column runs: splits and merges, hiding, defaults, shifts and copies, indexes
// from outside the list, and random edits against a plain per-index array.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "base_fixture.h"
#include "sheetmodel/xls_rc_info.h"
#include "testing/case_sample.h"

namespace {

using RunList = base_testing::EngineBase;

constexpr int32_t kLastRow = 1048575;

// The chain is gap-free, ordered, ends at the last index and has no equal neighbours.
void ExpectSound(const xlsRCInfoList& list)
{
    int32_t next = 0;
    for (const xlsRCInfoItem* run = list.getHead(); run != nullptr; run = run->m_next) {
        ASSERT_EQ(run->m_first, next);
        ASSERT_LE(run->m_first, run->m_last);
        if (run->m_next != nullptr) {
            ASSERT_EQ(run->m_next->m_prev, run);
            ASSERT_NE(run->compare(run->m_next), 0) << "equal neighbours at " << run->m_last;
        }
        next = run->m_last + 1;
    }
    ASSERT_EQ(next, list.getLastIndex() + 1);
}

TEST_F(RunList, AFreshRowListIsOneRun)
{
    xlsRCInfoList list;
    list.init(kLastRow, 300, 500, true);
    ASSERT_EQ(list.getRunCount(), 1);
    const xlsRCInfoItem* run = list.getInfo(kLastRow);
    EXPECT_EQ(run->m_first, 0);
    EXPECT_EQ(run->m_last, kLastRow);
    EXPECT_EQ(run->m_size, 300);
    EXPECT_TRUE(run->m_automatic);
    EXPECT_EQ(run->m_xf, 15);
    EXPECT_EQ(list.getSize(kLastRow), 300);
}

TEST_F(RunList, AnIntervalSplitsAndMergesBack)
{
    xlsRCInfoList list;
    list.init(kLastRow, 300, 500, true);
    list.setSize(10, 20, 500, false, false);
    ASSERT_EQ(list.getRunCount(), 3);
    EXPECT_EQ(list.getInfo(0)->m_last, 9);
    EXPECT_EQ(list.getInfo(15)->m_first, 10);
    EXPECT_EQ(list.getInfo(15)->m_last, 20);
    EXPECT_EQ(list.getInfo(21)->m_last, kLastRow);
    EXPECT_EQ(list.getSize(20), 500);
    list.setSize(10, 20, 300, true, true);
    EXPECT_EQ(list.getRunCount(), 1);
    ExpectSound(list);
}

TEST_F(RunList, HidingKeepsTheSize)
{
    xlsRCInfoList cols;
    cols.init(16383, 1080, 600, false);
    cols.setSize(4, 4, 2000, false, false);
    cols.setHidden(4, 4, true);
    EXPECT_EQ(cols.getSize(4), 0);
    EXPECT_EQ(cols.getRunCount(), 3);
    cols.setHidden(4, 4, false);
    EXPECT_EQ(cols.getSize(4), 2000);
    cols.setSize(7, 7, 0, false, false);  // a width of 0 hides
    EXPECT_TRUE(cols.getInfo(7)->isHidden());
    cols.setHidden(7, 7, false);
    EXPECT_EQ(cols.getSize(7), 1080);
    cols.setSize(4, 4, 1080, true, false);
    cols.setSize(7, 7, 1080, true, false);
    EXPECT_EQ(cols.getRunCount(), 1);
}

TEST_F(RunList, TheWholeRangeSetsTheDefault)
{
    xlsRCInfoList list;
    list.init(kLastRow, 300, 500, true);
    list.setInfo(0, kLastRow, false, true, 700, 15, 0, false, false);
    EXPECT_EQ(list.getDefSize(), 300);
    EXPECT_TRUE(list.getInfo(5)->m_usesDefaultSize);
    list.setDefSize(-1, false);
    EXPECT_FALSE(list.isDefAutomatic());
    EXPECT_EQ(list.getDefSize(), 300);
    ExpectSound(list);
}

TEST_F(RunList, MoveAndCopy)
{
    xlsRCInfoList list;
    list.init(kLastRow, 300, 500, false);
    for (int i = 3; i <= 6; ++i) {
        list.setSize(i, i, 400 + i, false, false);
    }
    list.move(5, 3, 4);
    for (int i = 5; i <= 8; ++i) {
        EXPECT_EQ(list.getSize(i), 400 + i - 2) << i;
    }
    EXPECT_EQ(list.getSize(3), 300);
    EXPECT_EQ(list.getSize(4), 300);
    EXPECT_TRUE(list.getInfo(3)->m_usesDefaultSize);
    ExpectSound(list);

    xlsRCInfoList other;
    other.init(kLastRow, 300, 500, false);
    other.setInfo(2, 2, false, false, 900, 21, 1, false, false);
    list.copyInfo(100, 10, 2, 1, &other, nullptr);
    EXPECT_EQ(list.getInfo(105)->m_first, 100);
    EXPECT_EQ(list.getInfo(105)->m_last, 109);
    EXPECT_EQ(list.getInfo(105)->m_xf, 21);
    EXPECT_EQ(list.getSize(109), 900);
    // A shorter source repeats over a longer destination.
    other.setInfo(3, 3, false, false, 950, 22, 0, false, false);
    list.copyInfo(200, 6, 2, 2, &other, nullptr);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(list.getSize(200 + i), i % 2 == 0 ? 900 : 950) << i;
    }
    ExpectSound(list);
}

// File readers pass indexes as they find them: outside the list they reach its ends, and
// an interval outside it changes nothing.
TEST_F(RunList, IndexesOutsideTheListAreClamped)
{
    xlsRCInfoList list;
    list.init(kLastRow, 300, 500, true);
    EXPECT_EQ(list.getInfo(-5), list.getInfo(0));
    EXPECT_EQ(list.getInfo(kLastRow + 1000), list.getInfo(kLastRow));
    EXPECT_EQ(list.getInfo(INT32_MIN)->m_first, 0);
    list.setSize(kLastRow + 1, kLastRow + 9, 999, false, false);
    list.setSize(-9, -1, 999, false, false);
    EXPECT_EQ(list.getRunCount(), 1);
    list.setSize(kLastRow - 1, INT32_MAX, 800, false, false);
    EXPECT_EQ(list.getSize(kLastRow), 800);
    list.setHidden(INT32_MIN, 2, true);
    EXPECT_EQ(list.getSize(0), 0);
    list.setFormat(-3, -1, 30);
    list.move(kLastRow - 2, 0, 10);
    ExpectSound(list);
}

// One index's attributes, as the plain array keeps them.
struct Slot {
    int32_t size = 300;
    int32_t xf = 15;
    bool usesDefault = true;
    bool automatic = true;
    bool hidden = false;
    bool operator==(const Slot& o) const
    {
        return size == o.size && xf == o.xf && usesDefault == o.usesDefault && automatic == o.automatic &&
               hidden == o.hidden;
    }
};

// Random sizes, hides, shows and formats on a list of 2,000 indexes, checked against an
// array after every edit (the edited stretch) and whole every 500 edits. CI runs a spread
// of 20 of the 200 batches of 500; VORN_EVERY_CASE=RunEdits runs all 100,000 edits.
TEST_F(RunList, RandomEditsAgreeWithAPerIndexArray)
{
    constexpr int32_t kLast = 1999;
    constexpr int kBatches = 200;
    constexpr int kEdits = 500;
    case_sample::Sample sample("RunEdits", kBatches, 10);
    for (size_t batch : sample.cases()) {
        std::mt19937 random(static_cast<uint32_t>(batch) * 7919u + 1);
        xlsRCInfoList list;
        list.init(kLast, 300, 500, false);
        std::vector<Slot> slots(kLast + 1);
        for (Slot& s : slots) {
            s.automatic = false;
        }
        for (int edit = 0; edit < kEdits; ++edit) {
            int32_t a = static_cast<int32_t>(random() % (kLast + 1));
            int32_t b = std::min<int32_t>(kLast, a + static_cast<int32_t>(random() % 40));
            switch (random() % 4) {
                case 0: {
                    int32_t size = 100 + static_cast<int32_t>(random() % 4) * 100;
                    list.setSize(a, b, size, false, false);
                    for (int32_t i = a; i <= b; ++i) {
                        slots[i].size = size;
                        slots[i].usesDefault = false;
                        slots[i].hidden = false;
                    }
                    break;
                }
                case 1:
                case 2: {
                    bool hide = random() % 2 == 0;
                    list.setHidden(a, b, hide);
                    for (int32_t i = a; i <= b; ++i) {
                        slots[i].hidden = hide;
                    }
                    break;
                }
                default: {
                    int32_t xf = 15 + static_cast<int32_t>(random() % 3);
                    list.setFormat(a, b, xf);
                    for (int32_t i = a; i <= b; ++i) {
                        slots[i].xf = xf;
                    }
                }
            }
            auto check = [&](int32_t i) {
                const xlsRCInfoItem* run = list.getInfo(i);
                Slot seen{run->m_size, run->m_xf, run->m_usesDefaultSize, run->m_automatic, run->m_hidden};
                return seen == slots[i];
            };
            for (int32_t i = std::max(a - 1, 0); i <= std::min(b + 1, kLast); ++i) {
                ASSERT_TRUE(check(i)) << "batch " << batch << " edit " << edit << " index " << i;
            }
            if (edit % 100 == 99) {
                for (int32_t i = 0; i <= kLast; ++i) {
                    ASSERT_TRUE(check(i)) << "batch " << batch << " edit " << edit << " index " << i;
                }
                ExpectSound(list);
            }
        }
    }
}

}  // namespace

// Shifts and copies whose intervals reach past either end of the full row list, checked
// index by index against the plain array: a destination index outside the list is dropped,
// a source index outside it gives a default run, and no count overflows.
TEST_F(RunList, ShiftsAndCopiesPastTheEndsAgreeWithAPerIndexArray)
{
    struct Case {
        const char* what;
        bool move;
        int32_t to, from, count;
    };
    const Case cases[] = {
        {"move onto the last rows", true, kLastRow - 2, 10, 6},
        {"move from the last rows", true, 3, kLastRow - 2, 6},
        {"move the last rows up by one", true, kLastRow - 4, kLastRow - 3, 4},
        {"move a huge count", true, 5, 2, INT32_MAX},
        {"move to a huge index", true, INT32_MAX - 1, 0, 4},
        {"move to a negative index", true, -3, 10, 6},
        {"copy to a negative start", false, -3, 10, 6},
        {"copy from a negative start", false, 20, -3, 6},
        {"copy a huge destination count", false, kLastRow - 3, 10, INT32_MAX},
        {"copy past the last row", false, 40, kLastRow - 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        xlsRCInfoList list;
        list.init(kLastRow, 300, 500, false);
        std::vector<int32_t> sizes(static_cast<size_t>(kLastRow) + 1, 300);
        auto setOne = [&](int32_t i, int32_t size) {
            list.setSize(i, i, size, false, false);
            sizes[i] = size;
        };
        for (int32_t i = 0; i < 30; ++i) {
            setOne(i, 400 + i);
            setOne(kLastRow - i, 700 + i);
        }
        std::vector<int32_t> before = sizes;
        auto sizeAt = [&](int64_t i) { return i >= 0 && i <= kLastRow ? before[i] : 300; };
        int64_t count = c.move ? c.count : std::min<int64_t>(c.count, 6);
        int64_t dstCount = c.move ? c.count : c.count;
        for (int64_t k = 0; k < dstCount; ++k) {
            int64_t d = int64_t{c.to} + k;
            if (d > kLastRow) {
                break;
            }
            if (d >= 0) {
                sizes[d] = sizeAt(int64_t{c.from} + (c.move ? k : k % count));
            }
        }
        if (c.move) {
            int64_t fromEnd = int64_t{c.from} + c.count - 1;
            int64_t toEnd = int64_t{c.to} + c.count - 1;
            for (int64_t i = std::max<int64_t>(c.from, 0); i <= std::min<int64_t>(fromEnd, kLastRow); ++i) {
                if (i < c.to || i > toEnd) {
                    sizes[i] = 300;
                }
            }
            list.move(c.to, c.from, c.count);
        } else {
            xlsRCInfoList source;
            source.copy(&list, nullptr);
            list.copyInfo(c.to, c.count, c.from, static_cast<int32_t>(count), &source, nullptr);
        }
        ExpectSound(list);
        for (int32_t i : {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                          20, 21, 22, 23, 24, 25, 26, 29, 30, 40, 41, 42, 43, 44, 45, 46}) {
            for (int32_t index : {i, kLastRow - i}) {
                EXPECT_EQ(list.getSize(index), sizes[index]) << "index " << index;
            }
        }
    }
}
