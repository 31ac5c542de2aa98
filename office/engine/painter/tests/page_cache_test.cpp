// The page cache array, master pages and compressed thumbnails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/kdw_page.h"
#include "painter/document_globals.h"
#include "painter/page_cache.h"
#include "painter_fixture.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"

namespace {

using painter_testing::PainterTest;

class PageCache : public PainterTest {
protected:
    // A page with a size, serialised into the cache as page `number`.
    void Store(uint32_t number)
    {
        KDWPage page;
        page.property.width = static_cast<int32_t>(number) * 10;
        page.property.height = 20;
        ASSERT_EQ(MakePageCacheStream(&painter, &page, number, nullptr), 1);
    }
};

TEST_F(PageCache, GrowingCarriesEveryEntryAndForgetsPageSizes)
{
    setTotalPages(5);  // fewer pages than entries: entries past the count hold blocks too
    ASSERT_EQ(setCacheArray(&painter, 10), 1);
    for (uint32_t page : {1U, 5U, 8U, 10U}) {
        Store(page);
    }
    const _OnePageCacheStream* eighth = CacheEntryOf(&painter, 8)->stream;
    ASSERT_EQ(setCacheArray(&painter, 11), 1);
    EXPECT_EQ(painter.pageCacheCount, 523);
    for (uint32_t page : {1U, 5U, 8U, 10U}) {
        EXPECT_TRUE(HoldsPageStream(*CacheEntryOf(&painter, page))) << page;
        EXPECT_EQ(CacheEntryOf(&painter, page)->pageWidth, 0) << page;
    }
    EXPECT_EQ(CacheEntryOf(&painter, 8)->stream, eighth);
    EXPECT_EQ(setCacheArray(&painter, 11), 1);  // not larger: unchanged
    EXPECT_EQ(painter.pageCacheCount, 523);
    // Freeing takes every block, also those past the page count (the fixture's teardown
    // checks the pool).
    EXPECT_EQ(setCacheArray(&painter, 0), 1);
    EXPECT_EQ(painter.pageCache, nullptr);
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), 1) << "only the fixture's document is left";
}

TEST_F(PageCache, ArrayThatCannotGrowKeepsTheOldOne)
{
    ASSERT_EQ(setCacheArray(&painter, 10), 1);
    Store(3);
    PageCacheEntry* before = painter.pageCache;
    rt::RefuseHeapPoolRequest(1);
    EXPECT_EQ(setCacheArray(&painter, 5000), 0);  // a large block: refused with null
    EXPECT_EQ(painter.pageCache, before);
    EXPECT_EQ(painter.pageCacheCount, 10);
    EXPECT_TRUE(HoldsPageStream(*CacheEntryOf(&painter, 3)));
}

TEST_F(PageCache, StreamRecordsTheReadStatusAndThePageSize)
{
    ASSERT_EQ(setCacheArray(&painter, 4), 1);
    g_FennikThreadAtom.errorCode = 16;
    Store(2);
    const PageCacheEntry* entry = CacheEntryOf(&painter, 2);
    EXPECT_EQ(entry->stream->readStatus, 16);
    EXPECT_EQ(entry->stream->headerSize, sizeof(_OnePageCacheStream));
    EXPECT_EQ(entry->pageWidth, 20);
    EXPECT_EQ(layout.docSize.maxWidth, 20);
    // Past the array, and while printing, nothing is stored.
    KDWPage page;
    EXPECT_EQ(MakePageCacheStream(&painter, &page, 5, nullptr), 0);
    painter.printing = 1;
    EXPECT_EQ(MakePageCacheStream(&painter, &page, 3, nullptr), 0);
    EXPECT_EQ(CacheEntryOf(&painter, 3)->stream, nullptr);
}

TEST_F(PageCache, EachRefusedRequestLeavesThePageNotCacheableAndNothingLeaked)
{
    ASSERT_EQ(setCacheArray(&painter, 4), 1);
    KDWPage page;
    page.property.width = page.property.height = 100;
    // Large enough for the serialising stream and the block to be refused with null.
    page.SetSlideNote(BString(std::string(12000, 'n').c_str()), 1);
    int stored = 0;
    for (long n = 1; stored == 0; ++n) {
        SCOPED_TRACE(n);
        ASSERT_LT(n, 100);
        const long before = rt::HeapPoolBlocksInUse();
        rt::RefuseHeapPoolRequest(n);
        stored = FennikEscapePoint(0, [&] { return MakePageCacheStream(&painter, &page, 1, nullptr); });
        const bool refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        const PageCacheEntry& entry = *CacheEntryOf(&painter, 1);
        if (stored == 1) {
            EXPECT_FALSE(refused);
            EXPECT_TRUE(HoldsPageStream(entry));
        } else {
            EXPECT_TRUE(refused);
            EXPECT_EQ(entry.stream, kPageNotCacheable);
            EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
        }
        g_FennikThreadAtom.errorCode = 1;
        Tqcontext.fatalErrorPending = 0;
    }
}

TEST_F(PageCache, MasterPagesByNumberAtMostTwoHundredFiftySix)
{
    std::vector<KDWPage*> made;
    for (int number = 1; number <= 257; ++number) {
        KDWPage* page = KDWNew<KDWPage>();
        page->property.masterNumber = number;
        made.push_back(page);
        EXPECT_EQ(addMasterPage_Painter(&painter, page), number <= 256 ? 1 : 0) << number;
    }
    EXPECT_EQ(painter.masterPageCount, 256);
    EXPECT_EQ(getMasterPage_Painter(&painter, 200), made[199]);
    EXPECT_EQ(getMasterPage_Painter(&painter, 257), nullptr);
    KDWDelete(made[256]);
    KDWPage again;
    again.property.masterNumber = 7;
    EXPECT_EQ(addMasterPage_Painter(&painter, &again), 1);
    EXPECT_EQ(getMasterPage_Painter(&painter, 7), made[6]);
    EXPECT_EQ(painter.masterPageCount, 256);
}

TEST_F(PageCache, ThumbnailsRoundTripThroughZlibHoweverSmall)
{
    Tqcontext.viewer.makeThumbnails = 1;
    ASSERT_EQ(setCacheArray(&painter, 3), 1);
    // Random bytes do not compress: a buffer of n x 1.001 + 12 is too small for them.
    for (uint32_t size : {1U, 7U, 64U, 3000U}) {
        std::string dib(size, '\0');
        uint32_t seed = size;
        for (char& c : dib) {
            seed = seed * 1103515245 + 12345;
            c = static_cast<char>(seed >> 24);
        }
        ASSERT_EQ(AddThumbnailArray(&painter, 2, dib.data(), size, 4, 5), 1) << size;
        uint32_t length = 0;
        void* back = RetrieveThumbnailArray(&painter, 2, &length);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(std::string(static_cast<char*>(back), length), dib);
        TqFree(back);
        EXPECT_EQ(CacheEntryOf(&painter, 2)->thumbnail->width, 4);
    }
    Tqcontext.viewer.makeThumbnails = 0;
    uint32_t length = 0;
    EXPECT_EQ(RetrieveThumbnailArray(&painter, 2, &length), nullptr);
    EXPECT_EQ(RetrieveThumbnailArray(&painter, 3, &length), nullptr);
}

TEST_F(PageCache, DamagedThumbnailIsNotHandedOut)
{
    Tqcontext.viewer.makeThumbnails = 1;
    ASSERT_EQ(setCacheArray(&painter, 1), 1);
    const std::string dib(500, 'x');
    ASSERT_EQ(AddThumbnailArray(&painter, 1, dib.data(), 500, 1, 1), 1);
    _OnePageThumbnailUnit* block = CacheEntryOf(&painter, 1)->thumbnail;
    uint32_t length = 0;
    block->length = 499;  // says less than the bytes inflate to
    EXPECT_EQ(RetrieveThumbnailArray(&painter, 1, &length), nullptr);
    block->length = 500;
    reinterpret_cast<unsigned char*>(block + 1)[2] ^= 0xFF;
    EXPECT_EQ(RetrieveThumbnailArray(&painter, 1, &length), nullptr);
}

// A page's two thumbnail caches, its unit and the inflated bitmap kept, each take what they
// are given in place of what they held (the pool left as it was when they drop it), and
// free what is given for a page past the cache.
TEST_F(PageCache, EachThumbnailCacheTakesWhatItIsGivenAndFreesWhatItHeld)
{
    ASSERT_EQ(setCacheArray(&painter, 2), 1);
    const int before = rt::HeapPoolBlocksInUse();
    const auto unit = [] {
        auto* made = static_cast<_OnePageThumbnailUnit*>(TqMalloc(sizeof(_OnePageThumbnailUnit)));
        made->headerSize = sizeof(_OnePageThumbnailUnit);
        made->compressedLength = 0;
        return made;
    };
    const auto bitmap = [] { return static_cast<_tBITMAPINFOHEADER*>(TqMalloc(64)); };
    _OnePageThumbnailUnit* first = unit();
    setThumbnailUnit(&painter, 2, first);
    EXPECT_EQ(CacheEntryOf(&painter, 2)->thumbnail, first);
    _OnePageThumbnailUnit* second = unit();
    setThumbnailUnit(&painter, 2, second);
    EXPECT_EQ(CacheEntryOf(&painter, 2)->thumbnail, second);
    _tBITMAPINFOHEADER* kept = bitmap();
    setCacheThumbnailImage(&painter, 2, kept);
    setCacheThumbnailImage(&painter, 2, bitmap());
    EXPECT_NE(CacheEntryOf(&painter, 2)->cachedThumbnail, nullptr);
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), before + 2) << "the blocks given in place of others freed them";
    setThumbnailUnit(&painter, 99, unit());
    setCacheThumbnailImage(&painter, 99, bitmap());
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), before + 2) << "past the cache: freed";
    DeleteThumbnailArray(&painter, 2, 1);
    EXPECT_EQ(CacheEntryOf(&painter, 2)->thumbnail, nullptr);
    EXPECT_EQ(CacheEntryOf(&painter, 2)->cachedThumbnail, nullptr);
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
}

TEST_F(PageCache, FailedThumbnailsAreCountedAndDeletingResetsTheCount)
{
    ASSERT_EQ(setCacheArray(&painter, 1), 1);
    const std::string dib(20000, 'x');
    for (int attempt = 1; attempt <= 2; ++attempt) {
        rt::RefuseHeapPoolRequest(1);  // compressBound of 20,000 bytes: a large block
        EXPECT_EQ(AddThumbnailArray(&painter, 1, dib.data(), 20000, 1, 1), 0);
        EXPECT_EQ(CacheEntryOf(&painter, 1)->thumbFailures, attempt);
    }
    Store(1);
    DeleteThumbnailArray(&painter, 1, 1);
    EXPECT_EQ(CacheEntryOf(&painter, 1)->thumbFailures, 0);
    EXPECT_TRUE(HoldsPageStream(*CacheEntryOf(&painter, 1)));
    DeleteThumbnailArray(&painter, 1, 0);
    EXPECT_EQ(CacheEntryOf(&painter, 1)->stream, nullptr);
    DeleteThumbnailArray(&painter, 99, 0);  // past the array: nothing
}

}  // namespace
