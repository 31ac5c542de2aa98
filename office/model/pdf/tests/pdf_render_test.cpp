// Direct draw against pdftocairo -png of the same region (the composed page against pdftoppm
// too), read back with libpng; and the pixel copy's conversion and clipping.
#include <png.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/tq_dc.h"
#include "model/kdw_doc.h"
#include "painter/document_globals.h"
#include "painter/page_cache.h"
#include "painter/page_composition.h"
#include "painter/page_layout.h"
#include "painter/painter.h"
#include "painter/screen_buffers.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_filter.h"
#include "pdf/pdf_painter_queries.h"
#include "pdf/pdf_render.h"
#include "pdf_fixture.h"
#include "pdf_render_calls.h"
#include "porting/host_seams.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "painter/screen_rect.h"

extern int32_t gnLCDWidth;
extern int32_t gnLCDHeight;

namespace pdf_testing {
namespace {

// The RGB565 (red high) of each pixel of an 8-bit RGB PNG, as pdftocairo and pdftoppm write
// them, in row order; empty (a failure) when the file is no such PNG.
std::vector<uint16_t> JudgedPixels(const std::string& png)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, png.c_str()) == 0) {
        ADD_FAILURE() << png << ": " << image.message;
        return {};
    }
    if (image.format != PNG_FORMAT_RGB) {
        ADD_FAILURE() << png << " is not an 8-bit RGB PNG (format " << image.format << ")";
        png_image_free(&image);
        return {};
    }
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
        ADD_FAILURE() << png << ": " << image.message;
        return {};
    }
    std::vector<uint16_t> pixels;
    pixels.reserve(rgb.size() / 3);
    for (size_t at = 0; at + 2 < rgb.size(); at += 3) {
        pixels.push_back(static_cast<uint16_t>((rgb[at] >> 3) << 11 | (rgb[at + 1] >> 2) << 5 | rgb[at + 2] >> 3));
    }
    return pixels;
}

int Step(uint16_t a, uint16_t b, int shift, int mask) { return std::abs((a >> shift & mask) - (b >> shift & mask)); }

// The w x h bitmap against pdftocairo's rendering of the same region of the page at `dpi`:
// every channel within 2 steps, 99 % of the pixels equal.
void ExpectMatchesPdftocairo(const _tBITMAPINFOHEADER* bitmap, const std::string& path, int page, double dpi, int left,
                             int top, const std::string& png)
{
    const int w = DibWidth(bitmap);
    const int h = DibHeight(bitmap);
    const std::string number = std::to_string(page);
    CheckedShell("pdftocairo -png -singlefile -f " + number + " -l " + number + " -r " + std::to_string(dpi) + " -x " +
                 std::to_string(left) + " -y " + std::to_string(top) + " -W " + std::to_string(w) + " -H " +
                 std::to_string(h) + " '" + path + "' '" + png + "'");
    const std::vector<uint16_t> judged = JudgedPixels(png + ".png");
    ASSERT_EQ(judged.size(), static_cast<size_t>(w) * h);
    int equal = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint16_t ours = LoadPixel16(DibPixelAddress(bitmap, x, y));
            const uint16_t theirs = judged[static_cast<size_t>(y) * w + x];
            equal += ours == theirs;
            ASSERT_LE(Step(ours, theirs, 11, 31), 2) << x << "," << y;
            ASSERT_LE(Step(ours, theirs, 5, 63), 2) << x << "," << y;
            ASSERT_LE(Step(ours, theirs, 0, 31), 2) << x << "," << y;
        }
    }
    EXPECT_GE(equal * 100, 99 * w * h);
}

// Whether any channel of the judged pixels around (x, y), one pixel each way, spans more
// than 2 steps: an edge that two rasterisers may place a pixel apart.
bool NearAnEdge(const std::vector<uint16_t>& judged, int w, int h, int x, int y)
{
    const struct {
        int shift, mask;
    } channels[] = {{11, 31}, {5, 63}, {0, 31}};
    for (const auto& c : channels) {
        int low = c.mask;
        int high = 0;
        for (int v = std::max(0, y - 1); v <= std::min(h - 1, y + 1); ++v) {
            for (int u = std::max(0, x - 1); u <= std::min(w - 1, x + 1); ++u) {
                const int value = judged[static_cast<size_t>(v) * w + u] >> c.shift & c.mask;
                low = std::min(low, value);
                high = std::max(high, value);
            }
        }
        if (high - low > 2) {
            return true;
        }
    }
    return false;
}

// The w x h bitmap against pdftoppm's rendering of the same region at `dpi`, another
// rasteriser than ours: 99 % of the pixels within 2 steps a channel, every other one within
// a pixel of an edge of pdftoppm's.
void ExpectMatchesPdftoppm(const _tBITMAPINFOHEADER* bitmap, const std::string& path, int page, double dpi, int left,
                           int top, const std::string& png)
{
    const int w = DibWidth(bitmap);
    const int h = DibHeight(bitmap);
    const std::string number = std::to_string(page);
    CheckedShell("pdftoppm -png -singlefile -f " + number + " -l " + number + " -r " + std::to_string(dpi) + " -x " +
                 std::to_string(left) + " -y " + std::to_string(top) + " -W " + std::to_string(w) + " -H " +
                 std::to_string(h) + " '" + path + "' '" + png + "'");
    const std::vector<uint16_t> judged = JudgedPixels(png + ".png");
    ASSERT_EQ(judged.size(), static_cast<size_t>(w) * h);
    int close = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint16_t ours = LoadPixel16(DibPixelAddress(bitmap, x, y));
            const uint16_t theirs = judged[static_cast<size_t>(y) * w + x];
            if (Step(ours, theirs, 11, 31) <= 2 && Step(ours, theirs, 5, 63) <= 2 && Step(ours, theirs, 0, 31) <= 2) {
                ++close;
                continue;
            }
            ASSERT_TRUE(NearAnEdge(judged, w, h, x, y))
                << "off by more than 2 steps away from an edge at " << x << "," << y;
        }
    }
    EXPECT_GE(close * 100, 99 * w * h);
}

// Page `page` of the open document drawn directly at `zoom` and `dpi` over the region
// `twips`, against pdftocairo's rendering of the same region of `path`.
void ExpectDirectDrawMatchesPdftocairo(const std::string& path, int page, int zoom, int dpi, BRect twips,
                                       const std::string& png)
{
    PdfPainterView view;
    view.zoom = static_cast<int16_t>(zoom);
    view.resolutionX = view.resolutionY = static_cast<int16_t>(dpi);
    const double scale = zoom * 72.0 / 100 * dpi / 96;
    const int left = static_cast<int>(twips.left * zoom * dpi / 144000.0 + 0.5);
    const int top = static_cast<int>(twips.top * zoom * dpi / 144000.0 + 0.5);
    const int right = static_cast<int>(twips.right * zoom * dpi / 144000.0 + 0.5);
    const int bottom = static_cast<int>(twips.bottom * zoom * dpi / 144000.0 + 0.5);
    view.bitmap = MakeDeviceDIB(right - left, bottom - top, 16);
    ASSERT_NE(view.bitmap, nullptr);
    view.originX = left;
    view.originY = top;
    EXPECT_EQ(DezizEvavido_DirectDraw_Pdf(&view, page, twips), 1);
    ExpectMatchesPdftocairo(view.bitmap, path, page, scale, left, top, png);
    TqFree(view.bitmap);
}

class PdfRenderTest : public PdfTest {};

TEST_F(PdfRenderTest, DirectDrawMatchesPdftocairo)
{
    const std::string path = MakePdf("text");
    FilterPageRequest request;
    ASSERT_EQ(DezizEvavido_GetPagePtr_Pdf(path.c_str(), 2, &request), 1);
    const struct {
        int zoom, dpi;
        BRect twips;
    } rows[] = {
        {100, 96, BRect(0, 0, 500 * 15, 300 * 15)},
        {50, 96, BRect(1500, 1500, 6000, 4500)},
        {200, 160, BRect(1500, 1500, 4500, 3000)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.zoom);
        ExpectDirectDrawMatchesPdftocairo(path, 2, row.zoom, row.dpi, row.twips, Scratch("judge"));
    }
    KDWDelete(request.page);
    KDWDelete(request.document);
}

// The layer's files as the phone's while it lives: a path is the platform's ("sdc://" and
// the name), which only the layer's open turns into a file of `folder`.
class PlatformPaths {
public:
    explicit PlatformPaths(const std::string& folder)
    {
        s_folder = folder;
        s_before = &files_.Before();
        files_.Calls().open = [](const char* path, const char* mode) -> BFileObject* {
            const std::string name(path);
            const std::string prefix = "sdc://";
            return name.rfind(prefix, 0) == 0
                       ? s_before->open((s_folder + "/" + name.substr(prefix.size())).c_str(), mode)
                       : nullptr;
        };
    }

private:
    static inline std::string s_folder;
    static inline const porting::FileBackEnd* s_before = nullptr;
    porting::FileBackEndOverride files_;
};

// A document named by a platform path opens, reads and draws through the engine's file
// layer: neither the adapter's document nor the rendering one opens the path itself.
TEST_F(PdfRenderTest, ADocumentAtAPlatformPathOpensAndDrawsThroughTheFileLayer)
{
    const std::filesystem::path path = MakePdf("text");
    PlatformPaths platform(path.parent_path().string());
    const std::string name = "sdc://" + path.filename().string();
    FilterPageRequest request;
    ASSERT_EQ(DezizEvavido_GetPagePtr_Pdf(name.c_str(), 2, &request), 1);
    ExpectDirectDrawMatchesPdftocairo(path.string(), 2, 100, 96, BRect(0, 0, 500 * 15, 300 * 15), Scratch("judge"));
    KDWDelete(request.page);
    KDWDelete(request.document);
    DezizEvavido_Close_Pdf();
}

// The adapter keeps the page it drew last: each draw shows the page, zoom and document it
// is asked for, whichever came before it.
TEST_F(PdfRenderTest, EachDrawShowsItsOwnPageZoomAndDocument)
{
    const BRect whole(0, 0, 200 * 15, 100 * 15);  // the pages of 200 x 100 points
    const std::string paged = MakePdf("pages4");
    const struct {
        int page, zoom;
    } rows[] = {{2, 100}, {1, 100}, {2, 200}, {2, 50}, {4, 100}, {2, 100}};
    FilterPageRequest request;
    ASSERT_EQ(DezizEvavido_GetPagePtr_Pdf(paged.c_str(), 1, &request), 1);
    for (const auto& row : rows) {
        SCOPED_TRACE("page " + std::to_string(row.page) + " at " + std::to_string(row.zoom));
        ExpectDirectDrawMatchesPdftocairo(paged, row.page, row.zoom, 96, whole, Scratch("judge"));
    }
    KDWDelete(request.page);
    KDWDelete(request.document);
    DezizEvavido_Close_Pdf();
    // Another document after it, at the page and zoom drawn last.
    const std::string other = MakePdf("text");
    ASSERT_EQ(DezizEvavido_GetPagePtr_Pdf(other.c_str(), 2, &request), 1);
    SCOPED_TRACE("another document");
    ExpectDirectDrawMatchesPdftocairo(other, 2, 100, 96, whole, Scratch("judge"));
    KDWDelete(request.page);
    KDWDelete(request.document);
}

// A PDF page as the painter composes it: its direct-draw record hands the page to the
// adapter at the Painter's zoom (the engine at 200 dpi), view origin and target, judged
// against pdftocairo at 1.5 × zoom dpi; the striped page catches a swap of channels.
TEST_F(PdfRenderTest, PainterComposesThePdfPageByDirectDraw)
{
    ASSERT_TRUE(RegisterPdfDocumentFilter());
    const struct {
        const char* kind;
        int page;
        int zoom;
        BPoint origin;
    } rows[] = {
        {"rgb", 1, 100, {0, 0}}, {"text", 2, 100, {20, 30}}, {"text", 2, 150, {60, 90}}, {"rgb", 1, 50, {5, 7}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.kind) + " at zoom " + std::to_string(row.zoom));
        const std::string path = MakePdf(row.kind);
        FilterPageRequest request;
        ASSERT_EQ(DezizEvavido_GetPagePtr_Pdf(path.c_str(), row.page, &request), 1);
        Painter painter{};
        painter.dpiX = painter.dpiY = 200;
        painter.zoom = static_cast<int16_t>(row.zoom);
        painter.doc = request.document;
        painter.page = request.page;
        painter.curPage = static_cast<uint32_t>(row.page);
        painter.ptView = row.origin;
        gpPaint = &painter;
        setDocType(12);
        const int w = 240;
        const int h = 200;
        painter.paintRect = BRect(0, 0, w, h);
        _tBITMAPINFOHEADER* bitmap = MakeDeviceDIB(w, h, 16);
        FillColorDDB(bitmap, 0x00FF00FF, 255);  // what the page does not cover shows
        ASSERT_EQ(bindContext(paintContext_Painter(&painter), bitmap), 1);
        makePagePixmap_Painter2(&painter, bitmap);
        ExpectMatchesPdftocairo(bitmap, path, row.page, 1.5 * row.zoom, row.origin.x, row.origin.y, Scratch("judge"));
        ExpectMatchesPdftoppm(bitmap, path, row.page, 1.5 * row.zoom, row.origin.x, row.origin.y, Scratch("ppm"));
        TqFree(bitmap);
        freeScreenBuffer_Painter(&painter);
        gpPaint = nullptr;
        KDWDelete(request.page);
        KDWDelete(request.document);
        DezizEvavido_Close_Pdf();
    }
}

// A 16-bit bitmap of `w` × `h` with every pixel `fill`: what a render leaves alone shows.
_tBITMAPINFOHEADER* FilledBitmap(int w, int h, uint16_t fill)
{
    _tBITMAPINFOHEADER* bitmap = MakeDeviceDIB(w, h, 16);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            StorePixel16(DibPixelAddress(bitmap, x, y), fill);
        }
    }
    return bitmap;
}

constexpr uint16_t kUntouched = 0x1234;

// Each pixel of the `w` × `h` bitmap holds the pixel of `whole` that `shownAt(x, y, px, py)`
// names when it returns true, and kUntouched where it returns false.
template <class ShownAt>
void ExpectShown(_tBITMAPINFOHEADER* bitmap, int w, int h, _tBITMAPINFOHEADER* whole, ShownAt shownAt)
{
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int32_t px = 0, py = 0;
            const uint16_t expected = shownAt(x, y, px, py) ? LoadPixel16(DibPixelAddress(whole, px, py)) : kUntouched;
            ASSERT_EQ(LoadPixel16(DibPixelAddress(bitmap, x, y)), expected) << x << "," << y;
        }
    }
}

// The screen bitmap is a window on the device page at the scroll origin: each of its pixels
// shows the page pixel under it when the drawn rectangle covers that, and keeps what it had
// everywhere else, whichever side (or none) of the window the rectangle reaches past.
TEST_F(PdfRenderTest, DirectDrawWritesOnlyWhereTheRectangleIsShown)
{
    const std::string path = MakePdf("text");
    FilterPageRequest request;
    ASSERT_EQ(DezizEvavido_GetPagePtr_Pdf(path.c_str(), 1, &request), 1);
    // At 100 % and 96 dpi a point is a pixel and 15 twips: the rectangle is device (0, 0)-(240, 180).
    constexpr int kRectW = 240, kRectH = 180, kW = 60, kH = 50;
    BRect rect(0, 0, kRectW * 15, kRectH * 15);
    PdfPainterView whole;
    whole.bitmap = FilledBitmap(kRectW, kRectH, kUntouched);
    DezizEvavido_DirectDraw_Pdf(&whole, 1, rect);
    int inked = 0;
    for (int y = 0; y < kRectH; ++y) {
        for (int x = 0; x < kRectW; ++x) {
            inked += LoadPixel16(DibPixelAddress(whole.bitmap, x, y)) != 0xFFFF;
        }
    }
    ASSERT_GT(inked, 100) << "the rectangle holds text, so a misplaced copy shows";
    const struct {
        int32_t originX, originY;
    } windows[] = {
        {-30, -20},                  // the rectangle starts inside the window
        {100, 70},                   // wholly inside the rectangle
        {kRectW - 20, kRectH - 10},  // the rectangle ends inside the window
        {-30, kRectH - 10},          // ...to the left and below
        {kRectW - 20, -20},          // ...to the right and above
        {-kW, 0},                    // the rectangle wholly right of the window
        {kRectW, 0},                 // wholly left
        {0, -kH},                    // wholly below
        {0, kRectH},                 // wholly above
        {INT32_MIN, INT32_MIN},
        {INT32_MAX, INT32_MAX},
        {INT32_MIN, 0},
        {0, INT32_MAX},
    };
    for (const auto& at : windows) {
        SCOPED_TRACE(testing::Message() << at.originX << "," << at.originY);
        PdfPainterView view;
        view.originX = at.originX;
        view.originY = at.originY;
        view.bitmap = FilledBitmap(kW, kH, kUntouched);
        EXPECT_EQ(DezizEvavido_DirectDraw_Pdf(&view, 1, rect), 1);
        ExpectShown(view.bitmap, kW, kH, whole.bitmap, [&](int x, int y, int32_t& px, int32_t& py) {
            const int64_t pageX = int64_t{x} + at.originX, pageY = int64_t{y} + at.originY;
            px = static_cast<int32_t>(pageX);
            py = static_cast<int32_t>(pageY);
            return pageX >= 0 && pageX < kRectW && pageY >= 0 && pageY < kRectH;
        });
        TqFree(view.bitmap);
    }
    TqFree(whole.bitmap);
    KDWDelete(request.page);
    KDWDelete(request.document);
}

// With a clip rectangle the page is drawn a second time under it, wherever the drawn
// rectangle lies, and only where the clip lies inside the bitmap.
TEST_F(PdfRenderTest, DirectDrawRendersTheClipRectangleToo)
{
    const std::string path = MakePdf("text");
    FilterPageRequest request;
    ASSERT_EQ(DezizEvavido_GetPagePtr_Pdf(path.c_str(), 1, &request), 1);
    constexpr int kW = 120, kH = 90;
    PdfPainterView whole;
    whole.bitmap = FilledBitmap(kW, kH, kUntouched);
    BRect all(0, 0, kW * 15, kH * 15);
    DezizEvavido_DirectDraw_Pdf(&whole, 1, all);
    const struct {
        _TqRect clip;
        int32_t originX = 0, originY = 0;  // a scroll origin that moves the clip past the int range
    } rows[] = {
        {{20, 30, 90, 50}},     // inside
        {{-10, -10, 30, 20}},   // over the top left corner
        {{100, 70, 200, 150}},  // over the bottom right corner
        {{200, 0, 260, 40}},    // wholly right of the bitmap
        {{20, 30, 90, 50}, INT32_MAX - 40, 0},
        {{20, 30, 90, 50}, 0, INT32_MAX - 40},
        {{-10, -10, 30, 20}, INT32_MIN + 5, INT32_MIN + 5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.clip.left << "," << row.clip.top << " from " << row.originX << ","
                                        << row.originY);
        PdfPainterView view;
        view.bitmap = FilledBitmap(kW, kH, kUntouched);
        view.hasClip = true;
        view.clip = row.clip;
        view.originX = row.originX;
        view.originY = row.originY;
        const bool moved = row.originX != 0 || row.originY != 0;
        BRect nothing(0, 0, 15, 15);  // the top left pixel
        EXPECT_EQ(DezizEvavido_DirectDraw_Pdf(&view, 1, nothing), 1);
        // A clip moved past the range is skipped, and the pixel lies far off the window.
        ExpectShown(view.bitmap, kW, kH, whole.bitmap, [&](int x, int y, int32_t& px, int32_t& py) {
            px = x;
            py = y;
            return !moved && ((x == 0 && y == 0) ||
                              (x >= row.clip.left && x < row.clip.right && y >= row.clip.top && y < row.clip.bottom));
        });
        TqFree(view.bitmap);
    }
    TqFree(whole.bitmap);
    KDWDelete(request.page);
    KDWDelete(request.document);
}

// Page numbers outside the document, and rectangles with no area or beyond any image, draw
// nothing and still answer 1.
TEST_F(PdfRenderTest, DirectDrawOfNoPageOrNoAreaDrawsNothing)
{
    const std::string path = MakePdf("pages3");
    FilterPageRequest request;
    ASSERT_EQ(DezizEvavido_GetPagePtr_Pdf(path.c_str(), 1, &request), 1);
    const struct {
        int page;
        BRect twips;
    } rows[] = {
        {0, BRect(0, 0, 1500, 1500)},
        {4, BRect(0, 0, 1500, 1500)},
        {INT32_MIN, BRect(0, 0, 1500, 1500)},
        {INT32_MAX, BRect(0, 0, 1500, 1500)},
        {1, BRect(1500, 1500, 0, 0)},     // right of its left, above its top
        {1, BRect(1500, 0, 1500, 1500)},  // no width
        {1, BRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.page);
        PdfPainterView view;
        view.bitmap = FilledBitmap(8, 8, kUntouched);
        BRect twips = row.twips;
        EXPECT_EQ(DezizEvavido_DirectDraw_Pdf(&view, row.page, twips), 1);
        ExpectShown(view.bitmap, 8, 8, nullptr, [](int, int, int32_t&, int32_t&) { return false; });
        TqFree(view.bitmap);
    }
    KDWDelete(request.page);
    KDWDelete(request.document);
}

// The rendering library is loaded on the first draw. A draw that cannot load it (no such
// file, or a library without its calls) draws nothing and leaves nothing half loaded: the
// same document's next draw that can load it draws the page as if none had failed. A
// document opened before the library is forgotten draws and closes with the calls it has.
TEST_F(PdfRenderTest, ADrawThatCannotLoadTheRenderingLibraryDrawsNothing)
{
    const std::string path = MakePdf("text");
    const BRect whole(0, 0, 500 * 15, 300 * 15);
    auto drawsNothing = [] {
        PdfPainterView view;
        view.bitmap = FilledBitmap(8, 8, kUntouched);
        BRect twips(0, 0, 1500, 1500);
        EXPECT_EQ(DezizEvavido_DirectDraw_Pdf(&view, 2, twips), 1);
        ExpectShown(view.bitmap, 8, 8, nullptr, [](int, int, int32_t&, int32_t&) { return false; });
        TqFree(view.bitmap);
    };
    auto withDocument = [&](auto body) {
        FilterPageRequest request;
        ASSERT_EQ(DezizEvavido_GetPagePtr_Pdf(path.c_str(), 2, &request), 1);
        body();
        KDWDelete(request.page);
        KDWDelete(request.document);
        DezizEvavido_Close_Pdf();
    };
    const char* const refused[] = {"libvorn-no-such-library.so", "libz.so.1"};
    for (const char* file : refused) {
        SCOPED_TRACE(file);
        ForgetRenderLibrary();
        SetRenderLibraryFile(file);
        withDocument([&] {
            drawsNothing();
            drawsNothing();  // tried again, refused again
            EXPECT_EQ(PdfRenderLibrary(), nullptr);
            SetRenderLibraryFile("");
            ExpectDirectDrawMatchesPdftocairo(path, 2, 100, 96, whole, Scratch("judge"));
        });
    }
    SCOPED_TRACE("forgotten while a document holds its calls");
    withDocument([&] {
        ExpectDirectDrawMatchesPdftocairo(path, 2, 100, 96, whole, Scratch("judge"));
        ForgetRenderLibrary();
        SetRenderLibraryFile("libvorn-no-such-library.so");
        ExpectDirectDrawMatchesPdftocairo(path, 2, 50, 96, whole, Scratch("judge"));
    });
    withDocument(drawsNothing);
    SetRenderLibraryFile("");
    withDocument([&] { ExpectDirectDrawMatchesPdftocairo(path, 2, 100, 96, whole, Scratch("judge")); });
}

TEST_F(PdfRenderTest, PixelConversion)
{
    EXPECT_EQ(ARGBToRGB565(0xFF808080u), 0x8410);
    EXPECT_EQ(ARGBToRGB565(0xFF0000FFu), 0x001F) << "pure blue is low";
    EXPECT_EQ(ARGBToRGB565(0xFFFF0000u), 0xF800) << "pure red is high, as the engine's RGB565";
    EXPECT_EQ(ARGBToRGB565(0x00FFFFFFu), 0xFFFF) << "alpha is ignored";
    EXPECT_EQ(ARGBToRGB565(0xFFFF0000u), ColorWordTo565(0x000000FF));
    // In place: four pixels convert into the buffer's upper half.
    uint32_t buffer[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF808080u};
    RGB24To16BitRev(buffer, buffer, 2, 2);
    uint16_t out[4];
    std::memcpy(out, reinterpret_cast<uint8_t*>(buffer) + 8, sizeof out);
    EXPECT_EQ(out[0], 0xF800);
    EXPECT_EQ(out[1], 0x07E0);
    EXPECT_EQ(out[2], 0x001F);
    EXPECT_EQ(out[3], 0x8410);
}

TEST_F(PdfRenderTest, CopiesOnlyWhatLiesInsideTheBitmap)
{
    // A 3×3 image of nine different pixels placed at each corner and side of a 4×4 black
    // bitmap, and beyond it: each bitmap pixel under the image holds the image pixel over it.
    uint32_t image[9];
    for (int i = 0; i < 9; ++i) {
        image[i] = 0xFF000000u | static_cast<uint32_t>(i + 1) << 19 | static_cast<uint32_t>(i + 1) << 3;
    }
    const struct {
        int x, y;
    } places[] = {{-2, -2}, {3, 3},   {-1, 2},  {2, -1},        {0, 0},         {1, 1},         {-5, 0},
                  {4, 0},   {0, 100}, {-3, -3}, {INT32_MIN, 0}, {0, INT32_MIN}, {INT32_MAX, 0}, {0, INT32_MAX}};
    for (const auto& at : places) {
        _tBITMAPINFOHEADER* bitmap = MakeDeviceDIB(4, 4, 16);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                StorePixel16(DibPixelAddress(bitmap, x, y), 0);
            }
        }
        RGB24To16Bit(bitmap, at.x, at.y, image, 3, 3);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                const int64_t column = int64_t{x} - at.x, row = int64_t{y} - at.y;
                const bool inside = column >= 0 && column < 3 && row >= 0 && row < 3;
                EXPECT_EQ(LoadPixel16(DibPixelAddress(bitmap, x, y)),
                          inside ? ARGBToRGB565(image[row * 3 + column]) : 0)
                    << at.x << "," << at.y << " pixel " << x << "," << y;
            }
        }
        TqFree(bitmap);
    }
    RGB24To16Bit(nullptr, 0, 0, image, 3, 3);  // no bitmap: nothing
}

// The column of a PDF, rendered and composed after each step of a drag to its end: every
// page shown matches pdftoppm's rendering of that page where the frame shows it, and a
// destination puts its line at the top of the screen.
TEST_F(PdfRenderTest, ColumnFramesMatchPdftoppmPageByPage)
{
    ASSERT_TRUE(RegisterPdfDocumentFilter());
    constexpr int kPages = 8;
    const std::string path = MakePdf("pages8");
    FilterPageRequest request;
    ASSERT_EQ(DezizEvavido_GetPagePtr_Pdf(path.c_str(), 1, &request), 1);
    gnLCDWidth = 480;
    gnLCDHeight = 800;
    Painter painter{};
    painter.dpiX = painter.dpiY = 200;
    painter.zoom = 100;
    painter.doc = request.document;
    painter.page = request.page;
    painter.curPage = 1;
    gpPaint = &painter;
    setDocType(12);
    setTotalPages(kPages);
    PageLayoutManager layout(&painter, &Tqcontext);
    painter.layout = &layout;
    ASSERT_EQ(setCacheArray(&painter, kPages), 1);
    const BSize twips(request.page->property.width, request.page->property.height);
    for (uint32_t n = 1; n <= kPages; ++n) {
        CacheEntryOf(&painter, n)->pageWidth = twips.width;
        CacheEntryOf(&painter, n)->pageHeight = twips.height;
    }
    layout.docSize.SetMaxDocSize(twips, {200, 200});
    ASSERT_EQ(layout.SetDisplayMode(kContinuousMode), kDisplayModeSet);
    layout.CntSetpage(1, 1);

    const auto shownPagesMatch = [&](const std::string& step) {
        SCOPED_TRACE(step);
        for (int32_t i = 0; i < layout.pages.count(); ++i) {
            PagePainter* p = layout.pages.GetPagePainter(i);
            if (p->page == nullptr) {
                FilterPageRequest more;
                ASSERT_EQ(DezizEvavido_GetPagePtr_Pdf(path.c_str(), p->pageNo, &more), 1);
                p->page = more.page;
            }
            if (Overlaps(p->screenRect, layout.screenRect)) {
                ASSERT_TRUE(layout.CntMakePagePixmapWithPageMap_Painter2(p, true, layout.screenRect, nullptr));
            }
        }
        ASSERT_EQ(setScreenBuffer(&painter, 1, 0, 0), 1);
        int32_t fw = 0;
        int32_t fh = 0;
        const uint8_t* frame = GetImageBufferFrame_Painter(&painter, 0, &fw, &fh);
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(fw, 480);
        int compared = 0;
        for (int32_t i = 0; i < layout.pages.count(); ++i) {
            const PagePainter* p = layout.pages.GetPagePainter(i);
            // Two pixels inside the page, clear of its edge.
            const BRect r = Intersection(p->screenRect, layout.screenRect);
            if (IsEmpty(r) || r.right - r.left <= 4 || r.bottom - r.top <= 4) {
                continue;
            }
            SCOPED_TRACE(p->pageNo);
            const BRect inner(r.left + 2, r.top + 2, r.right - 2, r.bottom - 2);
            _tBITMAPINFOHEADER* shown = MakeDeviceDIB(inner.right - inner.left, inner.bottom - inner.top, 16);
            for (int32_t y = inner.top; y < inner.bottom; ++y) {
                for (int32_t x = inner.left; x < inner.right; ++x) {
                    const size_t at = (static_cast<size_t>(y) * fw + x) * 2;
                    StorePixel16(DibPixelAddress(shown, x - inner.left, y - inner.top),
                                 static_cast<uint16_t>(frame[at] | (frame[at + 1] << 8)));
                }
            }
            ExpectMatchesPdftoppm(shown, path, p->pageNo, 1.5 * painter.zoom, inner.left - p->screenRect.left,
                                  inner.top - p->screenRect.top, Scratch("column"));
            TqFree(shown);
            ++compared;
        }
        EXPECT_GE(compared, 3) << "pages on the screen";
    };
    shownPagesMatch("top");
    for (int step = 0; step < 20; ++step) {
        const BPoint d = layout.GetAvailScrollOffset(BPoint(0, 700));
        if (d.y == 0) {
            break;
        }
        layout.CntScroll(d.x, d.y);
        layout.pages.RemovPageScreenOver(layout.GetDrawingScreenRect());
        layout.SetCurrentPageCount();
    }
    EXPECT_EQ(layout.pages(kPages)->screenRect.bottom, 800) << "the last page rests on the bottom";
    shownPagesMatch("end");

    const int32_t h = layout.pages(kPages)->screenRect.bottom - layout.pages(kPages)->screenRect.top;
    const auto height = static_cast<int32_t>(GetPDFPageHeight(2));
    layout.CntSetpage(3, 1, BPoint(3, height));
    EXPECT_EQ(layout.pages(3)->screenRect.top, 0);
    layout.CntSetpage(3, 1, BPoint(3, height / 2));
    EXPECT_EQ(layout.pages(3)->screenRect.top, -h / 2);
    shownPagesMatch("destination");

    layout.pages.Clear();
    painter.layout = nullptr;
    setCacheArray(&painter, 0);
    freeScreenBuffer_Painter(&painter);
    gpPaint = nullptr;
    KDWDelete(painter.page);
    KDWDelete(request.document);
    DezizEvavido_Close_Pdf();
    gContinuousLayoutHooks = ContinuousLayoutHooks{};
}

}  // namespace
}  // namespace pdf_testing
