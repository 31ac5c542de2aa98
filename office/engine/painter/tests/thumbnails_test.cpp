// Thumbnails from bitmaps already drawn: their sizes, the blur, the store and its refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "dib_fixture.h"
#include "graphics/dib.h"
#include "painter/document_globals.h"
#include "painter/page_cache.h"
#include "painter/thumbnails.h"
#include "painter/zoom.h"
#include "painter_fixture.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"

namespace {

using dib_testing::Dib;
using dib_testing::MakeDib;
using painter_testing::kA4Height;
using painter_testing::kA4Width;
using painter_testing::PainterTest;

class Thumbnails : public PainterTest {
protected:
    void SetUp() override
    {
        PainterTest::SetUp();
        SetPage(kA4Width, kA4Height);
        ASSERT_EQ(setCacheArray(&painter, 3), 1);
        setTotalPages(3);
        Tqcontext.viewer.makeThumbnails = 1;
    }

    // The fit-page size of the document, which bounds a thumbnail.
    BSize FitPage()
    {
        const int32_t fit = getPageZoomScale_Painter(&painter, kFitPage);
        return {getDocZoomWidth(&painter, fit, 0), getDocZoomHeight(&painter, fit, 0)};
    }

    static BSize SizeOf(const _tBITMAPINFOHEADER* dib) { return {DibWidth(dib), DibHeight(dib)}; }
};

TEST_F(Thumbnails, ScaledToAtMostTheFitPageAtLeastTenAndAtMostThreeThousand)
{
    const BSize page = FitPage();
    ASSERT_GT(page.width, 100);
    struct Case {
        BSize bitmap;
        BSize thumbnail;
    } cases[] = {
        {{page.width, page.height}, {page.width, page.height}},  // the bitmap itself
        {{page.width * 2, page.height * 3}, {page.width, page.height}},
        {{5, 3}, {10, 10}},
        {{60, 40}, {60, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bitmap.width) + "x" + std::to_string(c.bitmap.height));
        Dib bitmap = MakeDib(c.bitmap.width, c.bitmap.height, 16, 7);
        _tBITMAPINFOHEADER* thumbnail = GetScaledThumbnail(&painter, bitmap.get());
        ASSERT_NE(thumbnail, nullptr);
        EXPECT_EQ(SizeOf(thumbnail).width, c.thumbnail.width);
        EXPECT_EQ(SizeOf(thumbnail).height, c.thumbnail.height);
        EXPECT_EQ(thumbnail == bitmap.get(),
                  c.bitmap.width == c.thumbnail.width && c.bitmap.height == c.thumbnail.height);
        if (thumbnail != bitmap.get()) {
            TqFree(thumbnail);
        }
    }
    // A page wide enough to be fitted past 3,000 pixels: the longer side becomes 3,000.
    SetScreen(4000, 4000);
    SetPage(kA4Width * 4, kA4Height / 2);
    ASSERT_GT(FitPage().width, 3500);
    Dib wide = MakeDib(3500, 100, 16, 3);
    _tBITMAPINFOHEADER* capped = GetScaledThumbnail(&painter, wide.get());
    ASSERT_NE(capped, nullptr);
    EXPECT_EQ(SizeOf(capped).width, 3000);
    EXPECT_EQ(SizeOf(capped).height, 86);  // 100 x 3000 / 3500, rounded
    TqFree(capped);
}

TEST_F(Thumbnails, BlurredWhenTheViewerBlursThem)
{
    Dib bitmap = MakeDib(60, 40, 16, 11);
    Dib copy = MakeDib(60, 40, 16, 11);
    Tqcontext.viewer.blurThumbnails = 1;
    ASSERT_EQ(GetScaledThumbnail(&painter, bitmap.get()), bitmap.get());
    EXPECT_NE(std::memcmp(DibPixels(bitmap.get()), DibPixels(copy.get()), DibRowSize(copy.get()) * 40), 0);
    Tqcontext.viewer.makeThumbnails = 0;  // blurring needs thumbnails on too
    Dib plain = MakeDib(60, 40, 16, 11);
    ASSERT_EQ(GetScaledThumbnail(&painter, plain.get()), plain.get());
    EXPECT_EQ(std::memcmp(DibPixels(plain.get()), DibPixels(copy.get()), DibRowSize(copy.get()) * 40), 0);
}

TEST_F(Thumbnails, StoredFromABitmapAtTheRequestedSizeOrAFifth)
{
    struct Case {
        uint32_t page;
        BSize bitmap;
        BSize request;
        BSize stored;
    } cases[] = {
        {1, {100, 60}, {0, 0}, {20, 12}},
        {2, {40, 200}, {0, 0}, {10, 40}},  // a side under 50 pixels gives 10
        {3, {100, 60}, {64, 48}, {64, 48}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        g_FennikThreadAtom.thumbnailWidth = c.request.width;
        g_FennikThreadAtom.thumbnailHeight = c.request.height;
        Dib bitmap = MakeDib(c.bitmap.width, c.bitmap.height, 16, c.page);
        makeThumbnailImage2_Painter(&painter, c.page, bitmap.get());
        uint32_t length = 0;
        void* stored = RetrieveThumbnailArray(&painter, c.page, &length);
        ASSERT_NE(stored, nullptr);
        const auto* dib = static_cast<const _tBITMAPINFOHEADER*>(stored);
        EXPECT_EQ(DibWidth(dib), c.stored.width);
        EXPECT_EQ(DibHeight(dib), c.stored.height);
        EXPECT_EQ(length, DibBlockSize(dib));
        EXPECT_EQ(painter.thumbWidth, c.request.width);
        TqFree(stored);
    }
    // A page that has one keeps it; thumbnails off, no bitmap or a page outside make none.
    const _OnePageThumbnailUnit* kept = CacheEntryOf(&painter, 1)->thumbnail;
    Dib other = MakeDib(300, 300, 16, 9);
    makeThumbnailImage2_Painter(&painter, 1, other.get());
    EXPECT_EQ(CacheEntryOf(&painter, 1)->thumbnail, kept);
    DeleteThumbnailArray(&painter, 2, 1);
    makeThumbnailImage2_Painter(&painter, 2, nullptr);
    EXPECT_NE(CacheEntryOf(&painter, 2)->thumbnail, nullptr) << "without a bitmap the page is rendered for it";
    DeleteThumbnailArray(&painter, 2, 1);
    Tqcontext.viewer.makeThumbnails = 0;
    makeThumbnailImage2_Painter(&painter, 2, other.get());
    EXPECT_EQ(CacheEntryOf(&painter, 2)->thumbnail, nullptr);
    Tqcontext.viewer.makeThumbnails = 1;
    makeThumbnailImage2_Painter(&painter, 9, other.get());
}

TEST_F(Thumbnails, AScalingThatFailsCountsAFailure)
{
    g_FennikThreadAtom.thumbnailWidth = -4;  // no bitmap of that size can be made
    g_FennikThreadAtom.thumbnailHeight = 10;
    Dib bitmap = MakeDib(100, 60, 16, 1);
    makeThumbnailImage2_Painter(&painter, 1, bitmap.get());
    EXPECT_EQ(CacheEntryOf(&painter, 1)->thumbnail, nullptr);
    EXPECT_EQ(CacheEntryOf(&painter, 1)->thumbFailures, 1);
}

// A page rendered for its thumbnail: the whole page at the document's least zoom, whatever
// the view's zoom, turn and scroll, stored; the Painter's view and document size untouched.
// Refused while printing, outside the document, with a thumbnail, after two failures and
// (two failures at once) in a view that makes no thumbnails.
TEST_F(Thumbnails, APageIsRenderedWholeAtTheLeastZoomForItsThumbnail)
{
    Tqcontext.documentMinZoom = 10;
    painter.zoom = 250;
    painter.rotation = 90;
    painter.ptView = BPoint(300, 500);
    setDocSize_Painter(&painter);
    const int32_t docWidth = painter.docWidth100;
    makeThumbnailImage_Painter(&painter, painter.page, 2);
    uint32_t length = 0;
    void* stored = RetrieveThumbnailArray(&painter, 2, &length);
    ASSERT_NE(stored, nullptr);
    const auto* dib = static_cast<const _tBITMAPINFOHEADER*>(stored);
    EXPECT_EQ(DibWidth(dib), getDocZoomWidth(&painter, 10, 1));
    EXPECT_EQ(DibHeight(dib), getDocZoomHeight(&painter, 10, 1));
    TqFree(stored);
    EXPECT_EQ(painter.zoom, 250);
    EXPECT_EQ(painter.rotation, 90);
    EXPECT_EQ(painter.ptView, BPoint(300, 500));
    EXPECT_EQ(painter.docWidth100, docWidth);

    const _OnePageThumbnailUnit* kept = CacheEntryOf(&painter, 2)->thumbnail;
    makeThumbnailImage_Painter(&painter, painter.page, 2);
    EXPECT_EQ(CacheEntryOf(&painter, 2)->thumbnail, kept) << "a page that has one keeps it";
    struct Refusal {
        const char* why;
        uint32_t page;
        std::function<void()> set;
        int8_t failuresAfter;
    } refusals[] = {
        {"printing", 1, [&] { painter.printing = 1; }, 0},
        {"page 0", 0, [] {}, 0},
        {"past the last page", 4, [] {}, 0},
        {"two failures", 1, [&] { CacheEntryOf(&painter, 1)->thumbFailures = 2; }, 2},
        {"a reflowed view", 1, [&] { painter.viewFlags |= kViewReflow; }, 2},
        {"no page", 1, [] {}, 0},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.why);
        const uint16_t flags = painter.viewFlags;
        r.set();
        makeThumbnailImage_Painter(&painter, std::string(r.why) == "no page" ? nullptr : painter.page, r.page);
        if (PageCacheEntry* entry = CacheEntryOf(&painter, r.page)) {
            EXPECT_EQ(entry->thumbnail, nullptr);
            EXPECT_EQ(entry->thumbFailures, r.failuresAfter);
            entry->thumbFailures = 0;
        }
        painter.printing = 0;
        painter.viewFlags = flags;
    }
}

// Every heap-pool request of a page's thumbnail refused in turn, and all after it: stored,
// a failure counted, or the engine terminated; never a block left behind, and the document
// size the Painter's again.
TEST_F(Thumbnails, EveryRefusedRequestOfARenderedThumbnailLeavesNothingBehind)
{
    Tqcontext.documentMinZoom = 10;
    setDocSize_Painter(&painter);
    const int32_t docHeight = painter.docHeight100;
    long steps = 0;
    for (long n = 1;; ++n) {
        steps = n;
        SCOPED_TRACE(n);
        PageCacheEntry* entry = CacheEntryOf(&painter, 1);
        DeleteThumbnailArray(&painter, 1, 1);
        entry->thumbFailures = 0;
        const long before = rt::HeapPoolBlocksInUse();
        rt::RefuseHeapPoolRequest(n, true);
        const int finished = FennikEscapePoint(0, [&] {
            makeThumbnailImage_Painter(&painter, painter.page, 1);
            return 1;
        });
        const bool refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        Tqcontext.fatalErrorPending = 0;
        if (!refused) {
            EXPECT_NE(entry->thumbnail, nullptr) << "nothing refused: stored";
        } else if (finished == 1) {
            EXPECT_TRUE(entry->thumbnail != nullptr || entry->thumbFailures == 1);
        }
        EXPECT_EQ(painter.docHeight100, docHeight);
        DeleteThumbnailArray(&painter, 1, 1);
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
        if (!refused || HasFailure()) {
            break;
        }
    }
    EXPECT_GE(steps, 3) << "the bitmap, the drawing context and the stored block at least";
}

// Every heap-pool request of a thumbnail refused in turn, blurred and stored: a thumbnail or
// none, and no block left behind either way.
TEST_F(Thumbnails, RefusedRequestsLeaveNoBlockBehind)
{
    Tqcontext.viewer.blurThumbnails = 1;
    Dib small = MakeDib(5, 3, 16, 4);  // scaled up: a new bitmap, then blurred
    Dib large = MakeDib(100, 60, 16, 5);
    for (long n = 1;; ++n) {
        SCOPED_TRACE(n);
        DeleteThumbnailArray(&painter, 1, 1);
        const long before = rt::HeapPoolBlocksInUse();
        rt::RefuseHeapPoolRequest(n);
        _tBITMAPINFOHEADER* thumbnail = nullptr;
        FennikEscapePoint(0, [&] {
            thumbnail = GetScaledThumbnail(&painter, small.get());
            makeThumbnailImage2_Painter(&painter, 1, large.get());
            return 1;
        });
        const bool refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        if (thumbnail != nullptr && thumbnail != small.get()) {
            TqFree(thumbnail);
        }
        DeleteThumbnailArray(&painter, 1, 1);
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
        if (!refused || HasFailure()) {
            break;
        }
    }
    g_FennikThreadAtom = FennikThreadAtom{};
    Tqcontext.fatalErrorPending = 0;
}

}  // namespace
