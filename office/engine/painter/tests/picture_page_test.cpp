// Picture documents: a PNG, JPEG or BMP opened as one page fitted to the screen, a TIFF of
// several pages page by page through the cache, their pixels judged by Pillow, their pages by
// the page model's codec, and every way they can fail.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dib_fixture.h"
#include "graphics/dib.h"
#include "ebase/tq_units.h"
#include "images/image_types.h"
#include "model/kdw_doc.h"
#include "model/kdw_image.h"
#include "model/kdw_page.h"
#include "model/kdw_stream.h"
#include "page_judge.h"
#include "painter/document_globals.h"
#include "painter/document_type.h"
#include "painter/page_cache.h"
#include "painter/page_reading.h"
#include "painter/picture_page.h"
#include "painter/read_ahead.h"
#include "painter_fixture.h"
#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"
#include "scratch_folder.h"

const char* dib_testing::JudgesFolder() { return IMAGES_JUDGES_DIR; }

namespace {

using dib_testing::DibJson;
using dib_testing::Json;
using dib_testing::JudgeTable;
using painter_testing::Judge;
using painter_testing::PainterTest;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

bool IsTiff(const std::string& file) { return file.size() > 4 && file.compare(file.size() - 4, 4, ".tif") == 0; }

TEST(PictureFit, OneSideReachesTheScreenAndTheOtherFollows)
{
    struct Row {
        BSize picture;
        bool preview;
        BSize shown;
    } rows[] = {
        {{10, 10}, false, {480, 480}},      // enlarged until its width reaches the screen
        {{7, 7}, false, {480, 480}},        // 480 / 7 in floating point lands on 479
        {{4000, 3000}, false, {480, 360}},  // shrunk to the screen width
        {{300, 1000}, false, {240, 800}},   // a tall picture reaches the screen height
        {{480, 800}, false, {480, 800}},
        {{3, 2}, false, {480, 320}},
        {{1, 400}, false, {5, 800}},         // a side below 5 pixels is widened to 5
        {{4000, 3000}, true, {4000, 3000}},  // preview shows the picture as it is
        {{2, 1}, true, {5, 5}},
        {{0, 0}, false, {5, 5}},  // no side to fit: never a division, never a loop
        {{0, 10}, false, {5, 10}},
    };
    for (const Row& r : rows) {
        const BSize shown = FitPictureToScreen(r.picture, {480, 800}, r.preview);
        EXPECT_EQ(shown.width, r.shown.width) << r.picture.width << "x" << r.picture.height;
        EXPECT_EQ(shown.height, r.shown.height) << r.picture.width << "x" << r.picture.height;
    }
}

class PicturePage : public PainterTest {
protected:
    // The pictures are written once for the suite; each test writes its own damaged ones.
    static void SetUpTestSuite()
    {
        pictures_ = new base_testing::ScratchFolder;
        base_testing::CheckedShell(std::string(VORN_SYSTEM_PYTHON) + " '" + PAINTER_TESTS_DIR + "/pictures.py' '" +
                                   pictures_->path() +
                                   "' small.png:10:10 wide.jpg:800:600 tall.png:300:1000 thin.png:1:400 "
                                   "photo.jpg:40:30:150 plain.bmp:30:20 pages.tif:30:20 empty.png anim.gif still.gif "
                                   "large-anim.gif mid-anim.gif book.tif hostile");
    }
    static void TearDownTestSuite()
    {
        delete pictures_;
        pictures_ = nullptr;
    }

    std::string PathOf(const std::string& name) const
    {
        const std::string made = pictures_->path() + "/" + name;
        return std::ifstream(made).good() ? made : folder.path() + "/" + name;
    }

    // Opens `path` as the document and reads its page `asked`.
    KDWPage* Open(const std::string& path, uint32_t asked = 1)
    {
        EXPECT_EQ(checkDocumentFilename(path.c_str()), 1) << path;
        painter.filterMode = getFilterMode();
        return readPage_Painter(&painter, &asked, nullptr);
    }

    static std::vector<uint8_t> FileBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The document closed, as between two opens.
    void Close()
    {
        resetDoc_Painter(&painter);
        setCacheArray(&painter, 0);
    }

    // Every heap-pool request of `step` refused in turn (with `sticky` every request from the
    // refused one on), each run into a new document that `prepare` may open and that is closed
    // afterwards: `judge` is told whether the step made its page and whether a request was
    // refused; no run may leave a block. The runs that failed.
    int RefuseEveryRequestOf(const std::function<void()>& prepare, const std::function<bool()>& step,
                             const std::function<void(bool made, bool refused)>& judge, bool sticky)
    {
        int failed = 0;
        for (long n = 1;; ++n) {
            SCOPED_TRACE(n);
            Close();
            const long before = rt::HeapPoolBlocksInUse();
            painter.doc = KDWNew<KDWDoc>(BString());
            setTotalPages(0);
            g_FennikThreadAtom = FennikThreadAtom{};
            Tqcontext.fatalErrorPending = 0;
            prepare();
            rt::RefuseHeapPoolRequest(n, sticky);
            bool made = false;
            FennikEscapePoint(0, [&] {
                made = step();
                return 1;
            });
            const bool refused = !rt::HeapPoolRefusalPending();
            rt::RefuseHeapPoolRequest(0);
            failed += made ? 0 : 1;
            judge(made, refused);
            Close();
            EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
            if (!refused || ::testing::Test::HasFailure()) {
                break;
            }
        }
        g_FennikThreadAtom = FennikThreadAtom{};
        Tqcontext.fatalErrorPending = 0;
        return failed;
    }

    // Every heap-pool request of an open of `file` refused in turn: `made` judges a page the
    // run made (the loaders may answer a refused pixel block by decoding smaller); a run
    // without a page must have failed with -1 and left no page count.
    int RefuseEveryRequestOfAnOpen(const std::string& file, const std::function<void(const KDWPage*)>& made,
                                   bool sticky = false)
    {
        KDWPage* page = nullptr;
        const auto judge = [&](bool shown, bool refused) {
            if (shown) {
                made(page);
                return;
            }
            EXPECT_TRUE(refused);
            EXPECT_EQ(g_FennikThreadAtom.errorCode, -1);
            if (painter.page != nullptr) {
                // A page of several is stored once it is shown: a refused small block in the
                // store ends the open (the pool's rule), the page and its document whole.
                EXPECT_GE(painter.doc->property.pageCount, 2);
                EXPECT_EQ(getTotalPages(), static_cast<uint32_t>(painter.doc->property.pageCount));
                EXPECT_FALSE(HoldsPageStream(*CacheEntryOf(&painter, painter.curPage)));
                made(painter.page);
                return;
            }
            EXPECT_EQ(getTotalPages(), 0U);
        };
        const auto open = [&] {
            page = Open(PathOf(file));
            return page != nullptr;
        };
        return RefuseEveryRequestOf([&] { page = nullptr; }, open, judge, sticky);
    }

    // The page a cache entry holds, read back as its summary ("" when the entry holds none).
    std::string CachedSummary(uint32_t pageNumber)
    {
        const PageCacheEntry* entry = CacheEntryOf(&painter, pageNumber);
        if (entry == nullptr || !HoldsPageStream(*entry)) {
            return "";
        }
        KDWPage* page = ReadCachedPage(painter.doc, entry->stream);
        painter.doc->PageReSize(0);
        const std::string summary = page != nullptr ? painter_testing::Summary(page) : "unreadable";
        KDWDelete(page);
        return summary;
    }

    // The summary of a picture page shown at `shown` pixels.
    std::string PlacedSummary(const BSize& shown) const
    {
        const int32_t width = Device2twips(shown.width, 100, painter.dpiX);
        const int32_t height = Device2twips(shown.height, 100, painter.dpiX);
        return std::to_string(width) + "x" + std::to_string(height) + " m-1 56:0,0," + std::to_string(width) + "," +
               std::to_string(height);
    }

    static base_testing::ScratchFolder* pictures_;
    base_testing::ScratchFolder folder;
};

base_testing::ScratchFolder* PicturePage::pictures_ = nullptr;

TEST_F(PicturePage, PicturesOpenAsOnePageFittedToTheScreenWithTheirPixels)
{
    struct Row {
        const char* file;
        uint32_t asked;
        BSize shown;
        bool codec;         // the page's stream judged by the codec too
        long psnr;          // PNG pixels are judged exact, TIFF pixels as the TIFF decoder's tests judge them,
                            // other pictures by their PSNR x 100
        uint32_t read = 1;  // the page read
        int32_t pages = 1;  // the picture's pages
    } rows[] = {
        {"small.png", 1, {480, 480}, true, 0},
        {"tall.png", 1, {240, 800}, false, 0},
        // The gradient's blue channel wraps every 51 pixels: hard edges that a decode-time
        // reduction smooths otherwise than the judge's bicubic resize.
        {"wide.jpg", 1, {480, 360}, true, 2500},
        {"thin.png", 1, {5, 800}, false, 0},
        // The BMP reader rounds to RGB565 where the PNG reader truncates: judged as the image
        // tests judge a decode against its 8-bit source.
        {"plain.bmp", 1, {480, 320}, false, 3500},
        {"small.png", 7, {480, 480}, false, 0},  // a picture has one page, whatever was asked
        {"small.png", 0x7FFFFFFF, {480, 480}, false, 0},
        {"pages.tif", 1, {480, 320}, false, 0},
        // A TIFF of three pages of their own sizes; the pages asked past its ends are its first
        // and its last. Each page read is stored: the second read of page 2 is the cache's.
        {"book.tif", 2, {320, 800}, true, 0, 2, 3},
        {"book.tif", 0, {480, 320}, false, 0, 1, 3},
        {"book.tif", 0x7FFFFFFF, {480, 480}, false, 0, 3, 3},
        {"book.tif", 2, {320, 800}, true, 0, 2, 3},
    };
    JudgeTable judge("image_judge.py");
    std::vector<const Row*> judged;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.file) + " page " + std::to_string(r.asked));
        KDWPage* page = Open(PathOf(r.file), r.asked);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(g_FennikThreadAtom.errorCode, kNoError);
        EXPECT_EQ(g_FennikThreadAtom.loadResult, kNoError);
        EXPECT_EQ(painter.curPage, r.read);
        EXPECT_EQ(getTotalPages(), static_cast<uint32_t>(r.pages));
        EXPECT_GE(painter.pageCacheCount, r.pages);
        // Only a picture of several pages is cached.
        EXPECT_EQ(HoldsPageStream(*CacheEntryOf(&painter, r.read)), r.pages >= 2);
        const KDWDocProperty& doc = painter.doc->property;
        EXPECT_EQ(doc.type, 0);
        EXPECT_EQ(doc.pageCount, r.pages);
        EXPECT_EQ(doc.resolution, 96);
        EXPECT_TRUE(doc.charsetName == BString("KSC-5601"));
        const std::string placed = PlacedSummary(r.shown);
        EXPECT_EQ(painter_testing::Summary(page), placed);
        ASSERT_EQ(page->GetImageSize(), 1);
        const KDWImage* image = page->GetImage(0);
        EXPECT_EQ(image->imageType, kImageDib);
        const auto* dib = reinterpret_cast<const _tBITMAPINFOHEADER*>(image->data);
        EXPECT_EQ(static_cast<size_t>(image->length), DibBlockSize(dib));
        EXPECT_EQ(image->transparentColor, 0xFFFFFFFFu);
        if (IsTiff(r.file)) {
            // The TIFF decoder dithers colours into RGB565 (2 x 2): within two steps.
            judge.Add(Json({{"kind", Quoted("picture")},
                            {"steps", "2"},
                            {"file", Quoted(PathOf(r.file))},
                            {"page", std::to_string(r.read - 1)},
                            {"dib", DibJson(dib)}}));
        } else {
            judge.Add(Json({{"kind", Quoted(r.psnr == 0 ? "png_full" : "jpeg_psnr")},
                            {"file", Quoted(PathOf(r.file))},
                            {"dib", DibJson(dib)}}));
        }
        judged.push_back(&r);
        if (r.codec) {
            // The page as a stream, read back by the codec.
            int size = 0;
            page->GetSaveSize(size);
            KDWMemStream stream(nullptr, static_cast<uint32_t>(size) + 1024);
            ASSERT_GT(page->Write(&stream), 0);
            const std::string stored =
                folder.Write(std::string(r.file) + ".page", std::string(stream.GetDataBuf(), stream.Tell()));
            EXPECT_EQ(Judge("page '" + stored + "'"), placed + "\n");
        }
    }
    const auto answers = judge.Judge(folder.path());
    ASSERT_EQ(answers.size(), judged.size());
    for (size_t i = 0; i < answers.size(); ++i) {
        if (IsTiff(judged[i]->file)) {
            EXPECT_EQ(answers[i], (std::vector<long>{0})) << judged[i]->file << " page " << judged[i]->read;
        } else if (judged[i]->psnr == 0) {
            EXPECT_EQ(answers[i], (std::vector<long>{0, 0, 0})) << judged[i]->file << ": mismatched pixels";
        } else {
            ASSERT_EQ(answers[i].size(), 1U);
            EXPECT_GE(answers[i][0], judged[i]->psnr) << judged[i]->file << ": PSNR x 100";
        }
    }
}

TEST_F(PicturePage, AnOpenFromMemoryShowsTheBytesItWasGiven)
{
    const std::vector<uint8_t> bytes = FileBytes(PathOf("tall.png"));
    g_FennikThreadAtom.openFlags = 0x01;
    g_FennikThreadAtom.openBuffer = bytes.data();
    g_FennikThreadAtom.openLength = static_cast<int32_t>(bytes.size());
    // No such file: the picture can come only from the memory block.
    KDWPage* page = Open(PathOf("in-memory.png"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->property.width, Device2twips(240, 100, painter.dpiX));
    int32_t type = 0, width = 0, height = 0, dpiX = 0, dpiY = 0;
    EXPECT_EQ(getSizeInfo_Painter(&painter, &type, &width, &height, &dpiX, &dpiY), 1);
    EXPECT_EQ(type, kImagePng);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 1000);
    // Another source nibble reads the file, which is not there (a new open: no pages yet).
    g_FennikThreadAtom.openFlags = 0x02;
    setTotalPages(0);
    EXPECT_EQ(Open(PathOf("in-memory.png")), nullptr);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -4);
    // The pages of a TIFF in memory, each its own.
    Close();
    const std::vector<uint8_t> book = FileBytes(PathOf("book.tif"));
    g_FennikThreadAtom.openFlags = 0x01;
    g_FennikThreadAtom.openBuffer = book.data();
    g_FennikThreadAtom.openLength = static_cast<int32_t>(book.size());
    ASSERT_NE(Open(PathOf("in-memory.tif"), 3), nullptr);
    EXPECT_EQ(getTotalPages(), 3U);
    EXPECT_EQ(painter_testing::Summary(painter.page), PlacedSummary({480, 480}));
    uint32_t second = 2;
    ASSERT_NE(readPage_Painter(&painter, &second, nullptr), nullptr);
    EXPECT_EQ(painter_testing::Summary(painter.page), PlacedSummary({320, 800}));
    g_FennikThreadAtom = FennikThreadAtom{};
}

// A picture of several pages: each page read is stored, the read-ahead fills the window without
// touching the page shown, and a stored page is shown again without its file; a page neither
// stored nor readable ends the read; a single picture is never stored.
TEST_F(PicturePage, PagesOfAPictureOfSeveralPagesAreCachedAndShownAgainWithoutTheirFile)
{
    const std::vector<uint8_t> bytes = FileBytes(PathOf("book.tif"));
    const std::string book = folder.Write("copy.tif", std::string(bytes.begin(), bytes.end()));
    const BSize shown[] = {{480, 320}, {320, 800}, {480, 480}};
    Close();
    ASSERT_NE(Open(book, 1), nullptr);
    EXPECT_EQ(getTotalPages(), 3U);
    const KDWPage* first = painter.page;
    int answer = 0;
    for (int steps = 0; (answer = ReadCachePage(&painter)) == 2; ++steps) {
        ASSERT_LT(steps, 5);
    }
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(painter.page, first);
    EXPECT_EQ(painter.curPage, 1U);
    EXPECT_EQ(painter_testing::Summary(painter.page), PlacedSummary(shown[0]));
    EXPECT_EQ(g_FennikThreadAtom.loadState, kLoadEnded);
    EXPECT_EQ(painter.cacheReadingPage, 0);
    // Pages outside the picture are not read.
    EXPECT_EQ(readCachePage_Painter(&painter, 0, 1), 0);
    EXPECT_EQ(readCachePage_Painter(&painter, 4, 1), 0);
    // Every stored page reads back whole in the page model; one stored by the read-ahead in
    // the codec too.
    for (uint32_t n = 1; n <= 3; ++n) {
        EXPECT_EQ(CachedSummary(n), PlacedSummary(shown[n - 1])) << n;
    }
    ASSERT_TRUE(HoldsPageStream(*CacheEntryOf(&painter, 3)));
    const _OnePageCacheStream* block = CacheEntryOf(&painter, 3)->stream;
    const std::string stored = folder.Write("stored.page", std::string(PageStreamBytes(block), block->length));
    EXPECT_EQ(Judge("page '" + stored + "'"), PlacedSummary(shown[2]) + "\n");
    // The file gone, each page still shows from its stream with its page's pixels.
    ASSERT_EQ(std::remove(book.c_str()), 0);
    JudgeTable judge("image_judge.py");
    for (const uint32_t asked : {3U, 2U, 1U}) {
        SCOPED_TRACE(asked);
        uint32_t n = asked;
        KDWPage* page = readPage_Painter(&painter, &n, nullptr);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(n, asked);
        EXPECT_EQ(painter.curPage, asked);
        EXPECT_EQ(g_FennikThreadAtom.errorCode, kNoError);
        EXPECT_EQ(painter_testing::Summary(page), PlacedSummary(shown[asked - 1]));
        judge.Add(Json({{"kind", Quoted("picture")},
                        {"steps", "2"},
                        {"file", Quoted(PathOf("book.tif"))},
                        {"page", std::to_string(asked - 1)},
                        {"dib", DibJson(reinterpret_cast<const _tBITMAPINFOHEADER*>(page->GetImage(0)->data))}}));
    }
    for (const auto& a : judge.Judge(folder.path())) {
        EXPECT_EQ(a, std::vector<long>{0}) << "pixels unlike Pillow's page";
    }
    // A page no longer stored nor in its file ends the read-ahead, the page shown kept, and
    // ends a page read: the document's pages are known.
    DeleteThumbnailArray(&painter, 2, 0);
    const KDWPage* current = painter.page;
    EXPECT_EQ(FennikEscapePoint(7, [&] { return readCachePage_Painter(&painter, 2, 1); }), 7);
    EXPECT_EQ(painter.page, current);
    EXPECT_FALSE(HoldsPageStream(*CacheEntryOf(&painter, 2)));
    EXPECT_EQ(g_FennikThreadAtom.loadState, kLoadEnded);
    EXPECT_EQ(painter.cacheReadingPage, 0);
    uint32_t second = 2;
    EXPECT_EQ(FennikEscapePoint(7, [&] { return readPage_Painter(&painter, &second, nullptr) != nullptr ? 1 : 0; }), 7);
    EXPECT_EQ(painter.page, nullptr);
    EXPECT_EQ(getTotalPages(), 3U);
    // A single picture is never stored nor read ahead.
    Close();
    g_FennikThreadAtom = FennikThreadAtom{};
    Tqcontext.fatalErrorPending = 0;
    ASSERT_NE(Open(PathOf("pages.tif")), nullptr);
    EXPECT_FALSE(HoldsPageStream(*CacheEntryOf(&painter, 1)));
    EXPECT_EQ(readCachePage_Painter(&painter, 1, 1), 0);
    EXPECT_FALSE(HoldsPageStream(*CacheEntryOf(&painter, 1)));
    g_FennikThreadAtom = FennikThreadAtom{};
}

TEST_F(PicturePage, SizeInformationIsThePicturesOwn)
{
    ASSERT_NE(Open(PathOf("photo.jpg")), nullptr);
    int32_t type = 0, width = 0, height = 0, dpiX = 0, dpiY = 0;
    EXPECT_EQ(getSizeInfo_Painter(&painter, &type, &width, &height, &dpiX, &dpiY), 1);
    EXPECT_EQ(type, kImageJpeg);
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 30);
    EXPECT_EQ(dpiX, 150);
    EXPECT_EQ(dpiY, 150);
    // Only picture documents answer, and only while their picture can be read.
    painter.filterMode = kPageStreamMode;
    EXPECT_EQ(getSizeInfo_Painter(&painter, &type, &width, &height, &dpiX, &dpiY), 0);
    painter.filterMode = kPictureMode;
    ASSERT_EQ(checkDocumentFilename(PathOf("gone.png").c_str()), 1);
    EXPECT_EQ(getSizeInfo_Painter(&painter, &type, &width, &height, &dpiX, &dpiY), 0);
}

TEST_F(PicturePage, PicturesThatCannotBeShownFailWithTheirCodes)
{
    const std::vector<uint8_t> png = FileBytes(PathOf("small.png"));
    const std::vector<uint8_t> jpeg = FileBytes(PathOf("photo.jpg"));
    const std::vector<uint8_t> tiff = FileBytes(PathOf("pages.tif"));  // its pixels from byte 140 on
    struct Row {
        const char* name;
        std::string bytes;  // written unless empty
        int32_t code;
    } rows[] = {
        // The PNG reader refuses a header without pixels (-4) before any fit is tried.
        {"empty.png", "", -4},
        {"header-cut.png", std::string(png.begin(), png.begin() + 40), -4},
        {"pixels-cut.png", std::string(png.begin(), png.end() - 30), -1},
        {"pixels-cut.jpg", std::string(jpeg.begin(), jpeg.begin() + jpeg.size() / 2), -1},
        {"words.png", "this is not a picture at all", -4},
        {"words.jpg", "this is not a picture at all", -1},
        // TIFFs the decoder cannot read: a damaged header (its directory cut, or pointing past
        // the end) is refused as the PNG reader refuses one; pixels cut short cannot be decoded.
        {"directory-cut.tif", std::string(tiff.begin(), tiff.begin() + 60), -4},
        {"directory-gone.tif", std::string("II*\0\0\0\1\0", 8), -4},
        {"pixels-cut.tif", std::string(tiff.begin(), tiff.begin() + 1000), -1},
        {"words.tif", "this is not a picture at all", -4},
        {"gone.jpg", "", -4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        if (!r.bytes.empty()) {
            folder.Write(r.name, r.bytes);
        }
        setTotalPages(0);
        EXPECT_EQ(Open(PathOf(r.name)), nullptr);
        EXPECT_EQ(g_FennikThreadAtom.errorCode, r.code);
        EXPECT_EQ(g_FennikThreadAtom.loadResult, r.code);
        EXPECT_EQ(painter.page, nullptr);
        EXPECT_EQ(getTotalPages(), 0U);
    }
}

// Every heap-pool request of an open refused in turn. The loaders may answer a refused
// pixel block by decoding smaller; otherwise the open fails with -1 and leaves nothing.
TEST_F(PicturePage, HeapPoolRefusalsWhileAPictureIsBuiltLeakNothing)
{
    for (const char* file : {"small.png", "photo.jpg", "book.tif"}) {
        SCOPED_TRACE(file);
        EXPECT_GT(RefuseEveryRequestOfAnOpen(file,
                                             [&](const KDWPage* page) {
                                                 EXPECT_EQ(page->GetImageSize(), 1);
                                                 EXPECT_EQ(page->GetDataSize(), 1);
                                                 EXPECT_EQ(getTotalPages(), IsTiff(file) ? 3U : 1U);
                                             }),
                  3);
    }
    // A later page of a picture of several pages, read on its own and by the read-ahead, each
    // request refused in turn and every request from one on: the page read and stored whole, or
    // a failure; the stored first page and the page count as they were.
    // The read-ahead stores the page's stream and then renders its thumbnail; a read that
    // ends in the render has stored the page whole. Without the render (the page's thumbnail
    // given up) a failed read-ahead stores nothing.
    struct Sweep {
        bool readAhead;
        bool thumbnail;
    };
    for (const bool sticky : {false, true}) {
        for (const Sweep sweep : {Sweep{false, true}, Sweep{true, true}, Sweep{true, false}}) {
            const bool readAhead = sweep.readAhead;
            SCOPED_TRACE(std::string(readAhead ? "read ahead" : "read") +
                         (sweep.thumbnail ? "" : " without thumbnail") + (sticky ? ", lasting" : ""));
            const KDWPage* shownBefore = nullptr;
            EXPECT_GT(RefuseEveryRequestOf(
                          [&] {
                              shownBefore = Open(PathOf("book.tif"), 1);
                              EXPECT_NE(shownBefore, nullptr);
                              if (!sweep.thumbnail) {
                                  ASSERT_NE(CacheEntryOf(&painter, 3), nullptr);
                                  CacheEntryOf(&painter, 3)->thumbFailures = 2;
                              }
                          },
                          [&] {
                              if (readAhead) {
                                  return readCachePage_Painter(&painter, 3, 1) == 1;
                              }
                              uint32_t third = 3;
                              return readPage_Painter(&painter, &third, nullptr) != nullptr;
                          },
                          [&](bool made, bool refused) {
                              EXPECT_EQ(getTotalPages(), 3U);
                              EXPECT_EQ(CachedSummary(1), PlacedSummary({480, 320}));
                              const std::string stored = CachedSummary(3);
                              EXPECT_TRUE(stored.empty() || stored == PlacedSummary({480, 480})) << stored;
                              if (readAhead) {
                                  EXPECT_EQ(painter.page, shownBefore);
                                  EXPECT_EQ(painter.curPage, 1U);
                                  EXPECT_TRUE(!made || !stored.empty());
                                  if (!made && !stored.empty()) {
                                      // Ended in the thumbnail's render, after the store.
                                      EXPECT_TRUE(sweep.thumbnail);
                                      EXPECT_TRUE(refused);
                                      EXPECT_EQ(CacheEntryOf(&painter, 3)->thumbnail, nullptr);
                                  }
                                  EXPECT_EQ(g_FennikThreadAtom.loadState, kLoadEnded);
                                  EXPECT_EQ(painter.cacheReadingPage, 0);
                              } else if (made) {
                                  EXPECT_EQ(painter_testing::Summary(painter.page), PlacedSummary({480, 480}));
                                  EXPECT_EQ(painter.curPage, 3U);
                              } else {
                                  EXPECT_TRUE(refused);
                                  EXPECT_EQ(g_FennikThreadAtom.errorCode, -1);
                                  EXPECT_TRUE(stored.empty());
                                  if (painter.page != nullptr) {
                                      // Ended in the store, after the page was shown: whole.
                                      EXPECT_EQ(painter_testing::Summary(painter.page), PlacedSummary({480, 480}));
                                      EXPECT_EQ(painter.curPage, 3U);
                                  }
                              }
                          },
                          sticky),
                      0);
        }
    }
}

// An animated picture: each frame composed over the ones before it as its disposal method
// asks, judged by Pillow's own composition; the placement steps through them.
TEST_F(PicturePage, AnimatedPicturesKeepEveryFrameComposed)
{
    Tqcontext.container.animationFlag = 0;
    KDWPage* page = Open(PathOf("anim.gif"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, kNoError);
    EXPECT_EQ(Tqcontext.container.animationFlag, 1);
    EXPECT_EQ(painter.animatedGif, 1);
    EXPECT_EQ(getTotalPages(), 1U);
    EXPECT_EQ(painter.doc->property.resolution, 96);
    // 20 x 10 pixels shown at the screen width, kept at their own size.
    const int32_t width = Device2twips(480, 100, painter.dpiX);
    const int32_t height = Device2twips(240, 100, painter.dpiX);
    EXPECT_EQ(painter_testing::Summary(page), std::to_string(width) + "x" + std::to_string(height) + " m-1 56:0,0," +
                                                  std::to_string(width) + "," + std::to_string(height));
    const auto* placement = static_cast<const KDWImageInfo*>(page->dataObjects[0]);
    EXPECT_EQ(placement->imageId, 0);
    EXPECT_EQ(placement->firstFrame, 0);
    EXPECT_EQ(placement->lastFrame, 2);
    ASSERT_EQ(page->GetImageSize(), 3);
    const int32_t delays[] = {10, 20, 30};
    const int32_t disposals[] = {1, 2, 0};
    std::string dibs = "[";
    for (int i = 0; i < 3; ++i) {
        const KDWImage* frame = page->GetImage(i);
        const auto* dib = reinterpret_cast<const _tBITMAPINFOHEADER*>(frame->data);
        EXPECT_EQ(DibWidth(dib), 20) << i;
        EXPECT_EQ(DibHeight(dib), 10) << i;
        EXPECT_EQ(static_cast<size_t>(frame->length), DibBlockSize(dib)) << i;
        EXPECT_EQ(frame->frame.delay, delays[i]) << i;
        EXPECT_EQ(frame->frame.disposal, disposals[i]) << i;
        EXPECT_EQ(frame->frame.notComposed, 0) << i;
        dibs += (i != 0 ? ", " : "") + DibJson(dib);
    }
    const std::string cases = folder.Write("frames.json", dibs + "]");
    EXPECT_EQ(base_testing::CheckedShell(std::string(VORN_SYSTEM_PYTHON) + " '" + PAINTER_TESTS_DIR +
                                         "/pictures.py' frames '" + PathOf("anim.gif") + "' '" + cases + "'"),
              "0\n0\n0\n");
    // The placement steps through the frames and round again.
    auto* stepping = static_cast<KDWImageInfo*>(page->dataObjects[0]);
    EXPECT_EQ(stepping->SetNextImageAGIF(), 1);
    EXPECT_EQ(stepping->SetNextImageAGIF(), 2);
    EXPECT_EQ(stepping->SetNextImageAGIF(), 0);

    // From memory the same frames come.
    const std::vector<uint8_t> bytes = FileBytes(PathOf("anim.gif"));
    g_FennikThreadAtom.openFlags = 0x01;
    g_FennikThreadAtom.openBuffer = bytes.data();
    g_FennikThreadAtom.openLength = static_cast<int32_t>(bytes.size());
    ASSERT_NE(Open(PathOf("in-memory.gif")), nullptr);
    EXPECT_EQ(painter.page->GetImageSize(), 3);
    g_FennikThreadAtom.openFlags = 0;

    // A large animation's frames are kept shrunk to the screen, a frame reaching past the
    // picture's corner cut there.
    page = Open(PathOf("large-anim.gif"));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetImageSize(), 2);
    EXPECT_EQ(page->property.width, Device2twips(480, 100, painter.dpiX));
    EXPECT_EQ(page->property.height, Device2twips(240, 100, painter.dpiX));
    for (int i = 0; i < 2; ++i) {
        const auto* dib = reinterpret_cast<const _tBITMAPINFOHEADER*>(page->GetImage(i)->data);
        ASSERT_EQ(DibWidth(dib), 480) << i;
        ASSERT_EQ(DibHeight(dib), 240) << i;
        EXPECT_EQ(LoadPixel16(DibPixelAddress(dib, 0, 0)), 0xF800) << i;
        EXPECT_EQ(LoadPixel16(DibPixelAddress(dib, 479, 239)), i == 0 ? 0xF800 : 0x07E0) << i;
    }

    // A GIF of one image is an ordinary picture, and clears the flag.
    page = Open(PathOf("still.gif"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Tqcontext.container.animationFlag, 0);
    EXPECT_EQ(painter.animatedGif, 0);
    EXPECT_EQ(page->GetImageSize(), 1);
    EXPECT_EQ(static_cast<const KDWImageInfo*>(page->dataObjects[0])->lastFrame, -1);
}

// A cut animation keeps the frames that decode; refused heap-pool requests leave either a
// page of whole frames or a failure with -1, and nothing behind.
TEST_F(PicturePage, AnimatedPicturesUnderRefusalsAndCutsLeakNothing)
{
    const std::vector<uint8_t> bytes = FileBytes(PathOf("anim.gif"));
    const auto expectWholeFrames = [](const KDWPage* page) {
        EXPECT_GE(page->GetImageSize(), 1);
        for (int i = 0; i < page->GetImageSize(); ++i) {
            EXPECT_EQ(page->GetImage(i)->frame.notComposed, 0);
        }
    };
    for (size_t cut = 40; cut < bytes.size(); cut += 7) {
        SCOPED_TRACE(cut);
        folder.Write("cut.gif", std::string(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
        Close();
        const long before = rt::HeapPoolBlocksInUse();
        painter.doc = KDWNew<KDWDoc>(BString());
        setTotalPages(0);
        if (KDWPage* page = Open(PathOf("cut.gif")); page != nullptr) {
            expectWholeFrames(page);
        } else {
            EXPECT_NE(g_FennikThreadAtom.errorCode, kNoError);
        }
        Close();
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
    }
    EXPECT_GT(RefuseEveryRequestOfAnOpen("anim.gif", expectWholeFrames), 3);
    // Composed frames of 80 x 70 pixels are large blocks, which a refusal only withholds: the
    // frames behind are dropped to make room, and the page keeps the ones composed. (A
    // refusal while the file is told an animation may leave it a still picture.)
    int shortened = 0;
    const auto expectFramesPlaced = [&](const KDWPage* page) {
        expectWholeFrames(page);
        const auto* placement = static_cast<const KDWImageInfo*>(page->dataObjects[0]);
        if (placement->lastFrame != -1) {
            EXPECT_EQ(placement->lastFrame, page->GetImageSize() - 1);
            shortened += page->GetImageSize() < 3 ? 1 : 0;
        }
    };
    EXPECT_GT(RefuseEveryRequestOfAnOpen("mid-anim.gif", expectFramesPlaced), 3);
    EXPECT_GT(shortened, 0) << "no refusal reached a composed frame";
}

// Animations whose fields lie at their limits: a screen without pixels or past what a
// canvas can hold, frames outside the screen or without pixels, more frames than a 16-bit
// index reaches. Each gives a page of the frames that can be shown, or fails with -1; the
// placement always steps through the frames kept; nothing is left behind.
TEST_F(PicturePage, HostileAnimationsGiveTheFramesTheyCanShowOrFail)
{
    struct Row {
        const char* file;
        int frames;  // 0: the open fails with -1
    } rows[] = {
        {"zero-screen.gif", 0},  // nothing lies inside a screen of no pixels
        {"huge-screen.gif", 0},  // a canvas of 65535 x 65535 cannot be had
        {"outside.gif", 0},      // both frames beyond the screen's edges
        {"one-inside.gif", 1},   // told an animation, one frame to show: still
        {"empty-frame.gif", 2},  // the frame of no pixels skipped
        // Frames past a 16-bit index left out: some 8 s under the sanitizers, so CI leaves
        // it out unless VORN_PICTURE_FRAME_LIMIT=1.
        {"many-frames.gif", 32768},
    };
    const char* frameLimit = std::getenv("VORN_PICTURE_FRAME_LIMIT");
    const bool wholeTable = frameLimit != nullptr && std::string(frameLimit) == "1";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        if (!wholeTable && r.frames == 32768) {
            continue;
        }
        Close();
        const long before = rt::HeapPoolBlocksInUse();
        painter.doc = KDWNew<KDWDoc>(BString());
        setTotalPages(0);
        g_FennikThreadAtom = FennikThreadAtom{};
        Tqcontext.container.animationFlag = 1;
        KDWPage* page = Open(PathOf(r.file));
        if (r.frames == 0) {
            EXPECT_EQ(page, nullptr);
            EXPECT_EQ(g_FennikThreadAtom.errorCode, -1);
            EXPECT_EQ(getTotalPages(), 0U);
        } else if (page != nullptr) {
            EXPECT_EQ(page->GetImageSize(), r.frames);
            EXPECT_EQ(Tqcontext.container.animationFlag, r.frames >= 2 ? 1 : 0);
            auto* placement = static_cast<KDWImageInfo*>(page->dataObjects[0]);
            EXPECT_EQ(placement->lastFrame, page->GetImageSize() - 1);
            if (r.frames >= 2) {
                EXPECT_EQ(placement->SetNextImageAGIF(), 1);
            }
        } else {
            ADD_FAILURE() << "no page, error " << g_FennikThreadAtom.errorCode;
        }
        Close();
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
    }
    g_FennikThreadAtom = FennikThreadAtom{};
}

// Still pictures whose sides lie at their limits: none, negative, one pixel, or more than a
// bitmap can hold (their data cut short). Each shows fitted to the screen or fails with the
// code of its kind; nothing is left behind.
TEST_F(PicturePage, StillPicturesAtTheirLimitsShowFittedOrFail)
{
    struct Row {
        const char* file;
        int32_t code;  // kNoError: shown at `shown`
        BSize shown;
    } rows[] = {
        {"one-pixel.png", kNoError, {480, 480}},
        // Decoded reduced to the screen: what the data holds, the rest the loader's fill.
        {"huge-still.gif", kNoError, {480, 480}},
        {"huge.bmp", kNoError, {480, 480}},
        {"huge.png", -1, {}},
        {"zero-wide.bmp", -4, {}},
        {"zero-high.bmp", -4, {}},
        {"negative-wide.bmp", -4, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        Close();
        const long before = rt::HeapPoolBlocksInUse();
        painter.doc = KDWNew<KDWDoc>(BString());
        setTotalPages(0);
        g_FennikThreadAtom = FennikThreadAtom{};
        KDWPage* page = Open(PathOf(r.file));
        EXPECT_EQ(g_FennikThreadAtom.errorCode, r.code);
        if (r.code == kNoError) {
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->property.width, Device2twips(r.shown.width, 100, painter.dpiX));
            EXPECT_EQ(page->property.height, Device2twips(r.shown.height, 100, painter.dpiX));
        } else {
            EXPECT_EQ(page, nullptr);
            EXPECT_EQ(getTotalPages(), 0U);
        }
        Close();
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
    }
    g_FennikThreadAtom = FennikThreadAtom{};
}

// Every request from one on refused: the open gives up at each step of a still picture and
// of an animation (a composed frame's block among them) with -1, leaving nothing.
TEST_F(PicturePage, RefusalsThatLastFailEveryStepCleanly)
{
    for (const char* file : {"small.png", "photo.jpg", "book.tif", "anim.gif", "mid-anim.gif"}) {
        SCOPED_TRACE(file);
        EXPECT_GT(RefuseEveryRequestOfAnOpen(
                      file,
                      [](const KDWPage* page) {
                          EXPECT_GE(page->GetImageSize(), 1);
                          for (int i = 0; i < page->GetImageSize(); ++i) {
                              EXPECT_EQ(page->GetImage(i)->frame.notComposed, 0);
                          }
                      },
                      true),
                  3);
    }
}

}  // namespace
