#include "painter/printing.h"

#include "painter/sheet_painting.h"
#include "painter/sheet_printing.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "ebase/tq_file.h"
#include "ebase/tq_paths.h"
#include "ebase/tq_units.h"
#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "images/jpeg_codec.h"
#include "images/png_codec.h"
#include "model/kdw_data.h"
#include "model/kdw_doc.h"
#include "painter/document_globals.h"
#include "painter/page_bitmap_ext.h"
#include "painter/page_composition.h"
#include "painter/page_reading.h"
#include "painter/painter_life.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/thread_manager.h"

namespace {

constexpr uint32_t kPrintResultRequest = 40;
constexpr uint32_t kPrintResultType = 16;
constexpr uint32_t kWrittenFlag = 0x10000;
constexpr uint32_t kNotLastFlag = 0x100000;
constexpr int kNumberDigits = 15;
constexpr float kDefaultMarginScale = 1.07F;
constexpr double kInchesPerMetre = 39.37;
constexpr uint32_t kNoTransparentColour = 0xFFFFFFFF;
// The longest name an image gets inside the folder: "/printimg_" four digits and ".png".
constexpr size_t kImageNameLength = sizeof("/printimg_0000.png") - 1;
// Image names have four digits: a job never makes more images than that.
constexpr int32_t kUnknownCountPageLimit = 9999;

struct ResultRecord {
    uint32_t request;
    uint32_t type;
    uint32_t detail;
    const void* payload;
};

struct Delivery {
    FennikResultCallback callback;
    ResultRecord* record;
    static void Run(void* self)
    {
        auto* delivery = static_cast<Delivery*>(self);
        delivery->callback(delivery->record);
    }
};

// The UI takes every result on its main fiber, also those of a print on an engine fiber.
void Deliver(FennikResultCallback callback, const void* payload)
{
    if (callback == nullptr) {
        return;
    }
    ResultRecord record{kPrintResultRequest, kPrintResultType, 0, payload};
    Delivery delivery{callback, &record};
    FennikCallOnMainThread(&Delivery::Run, &delivery);
}

// The page-range text's number buffer: 15 digits; the digits of a longer run past them are
// dropped, and what is read saturates instead of overflowing.
struct NumberBuffer {
    char digits[kNumberDigits + 1] = {};
    int count = 0;
    bool saturated = false;

    void Collect(char c)
    {
        if (count < kNumberDigits) {
            digits[count++] = c;
        } else {
            saturated = true;
        }
    }
    bool Empty() const { return count == 0; }
    int32_t Take()
    {
        long long value = 0;
        for (int i = 0; i < count; ++i) {
            value = value * 10 + (digits[i] - '0');
        }
        const int32_t number = saturated || value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
        *this = NumberBuffer{};
        return number;
    }
};

// Appends s..n, no page past the limit; false when the list cannot grow.
bool AppendRange(BArray<int>& list, int32_t first, int32_t last, int32_t limit)
{
    if (last > limit) {
        last = limit;
    }
    for (int64_t page = first; page <= last; ++page) {
        if (list.Add(static_cast<int>(page)) == nullptr) {
            return false;
        }
    }
    return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The folder the images go to: the given one, else the temporary folder (made when missing);
// null when it cannot be had.
const char* PrintFolder(const char* folder)
{
    if (folder != nullptr && folder[0] != '\0') {
        return folder;
    }
    const char* temporary = TqGetTempPath();
    if (temporary == nullptr || (TqFileExist(temporary) == 0 && TqMakeDirectory(temporary) == 0)) {
        return nullptr;
    }
    return temporary;
}

// The margin's scale from bits 16 to 23 of the options: 1.07 outside 100 to 150 %.
float MarginScale(int32_t options)
{
    const float scale = static_cast<float>((options >> 16) & 0xFF) / 100.0F;
    return scale < 1.0F || scale > 1.5F ? kDefaultMarginScale : scale;
}

// The frame centred on a white canvas grown by the margin scale; null when the canvas cannot
// be made (the frame is used as it is).
_tBITMAPINFOHEADER* WithMargin(const _tBITMAPINFOHEADER* frame, int32_t options)
{
    const float scale = MarginScale(options);
    const int32_t w = DibWidth(frame);
    const int32_t h = DibHeight(frame);
    const auto canvasWidth = static_cast<int32_t>(static_cast<float>(w) * scale);
    const auto canvasHeight = static_cast<int32_t>(static_cast<float>(h) * scale);
    _tBITMAPINFOHEADER* canvas = MakeDeviceDIB(canvasWidth, canvasHeight, gnBits);
    if (canvas == nullptr) {
        return nullptr;
    }
    FillColorDDB(canvas, 0xFFFFFF, 255);
    BitBltDDB_Faster(canvas, (canvasWidth - w) / 2, (canvasHeight - h) / 2, frame, 0, 0, w, h);
    return canvas;
}

// Saves the image as the job's next numbered file; false (nothing written that counts) when
// the name does not fit or the writer fails.
bool SaveImage(char* path, const char* folder, int32_t counter, bool png, _tBITMAPINFOHEADER* image)
{
    const int length = std::snprintf(path, kPrintPathBufferSize, png ? "%s/printimg_%04d.png" : "%s/printimg_%04d.jpg",
                                     folder, counter);
    if (length < 0 || length >= kPrintPathBufferSize) {
        path[0] = '\0';
        return false;
    }
    const auto perMetre = static_cast<int32_t>(static_cast<int16_t>(getResolution()) * kInchesPerMetre);
    image->biXPelsPerMeter = perMetre;
    image->biYPelsPerMeter = perMetre;
    return (png ? SavePNG(path, image, kNoTransparentColour) : SaveJPG(path, image)) != 0;
}

void CountPrinted(int32_t* printed, int32_t* extensions)
{
    if (*extensions != 0) {
        ++*extensions;
    } else {
        ++*printed;
    }
}

struct OwnedPageList {
    BArray<int>* list = nullptr;
    ~OwnedPageList() { KDWDelete(list); }
};

struct OwnedPathBuffer {
    char* path = static_cast<char*>(TqMalloc(kPrintPathBufferSize));
    ~OwnedPathBuffer() { TqFree(path); }
};

// The pages of the span drawn and handed on, until the list or the document ends.
void PrintPages(Painter* painter, BArray<int>* list, char* path, const char* folder, FennikResultCallback callback,
                bool toEnd, int32_t& printed)
{
    FennikThreadAtom& atom = g_FennikThreadAtom;
    do {
        painter->zoom = 100;
        TqFree(painter->outputBitmap);
        painter->outputBitmap = nullptr;
        const int page = getPrintingPage(list);
        painter->curPage = static_cast<uint32_t>(page);
        if (page <= 0) {
            break;
        }
        uint32_t number = static_cast<uint32_t>(page);
        KDWPage* read = readPage_Painter(painter, &number, nullptr);
        if (painter->doc == nullptr || painter->page == nullptr) {
            break;
        }
        if (toEnd) {
            atom.printLastPage = static_cast<int32_t>(getTotalPages());
        }
        if (read == nullptr) {
            continue;
        }
        // A page past the document's end reads as its last page. A span ends there (its last
        // page was printed once); a list goes on with the pages it names after this one.
        if (number != static_cast<uint32_t>(page)) {
            if (list == nullptr) {
                break;
            }
            continue;
        }
        // The read fits the page to the view as it does for the viewer; a print is at 100.
        painter->zoom = 100;
        painter->ptView = BPoint{0, 0};
        if (painter->bitmapExtMap != nullptr) {
            painter->bitmapExtMap->ReleaseDrawComplete();
            // No print page reuses the one before it: its tiles make room for the next one's
            // at print resolution.
            painter->bitmapExtMap->ReleaseBitmap();
        }
        int32_t extensions = 0;
        // A workbook of the frame is cut into pages once the frame answers for its sheet.
        if (IsPaintedSheetPage(painter) || (IsWorkbookOfSheetFrame(painter) && SheetPrintHooksSet())) {
            if (PrintSheet_Painter(painter, callback, path, folder, &printed, page, &extensions) == -1) {
                break;
            }
            continue;
        }
        // A page whose tiles could not be drawn is reported unprinted, never as the page before.
        if (makePagePixmapWithPageMap_Painter2(painter) == 0) {
            Send_FennikPrintResult(nullptr, 0, page, 1, callback);
            continue;
        }
        if (makePrintImage(painter, callback, path, folder, &printed, page, &extensions) == -1) {
            break;
        }
    } while (atom.printCurrentPage <= atom.printLastPage);
}

}  // namespace

extern "C" {

void Send_FennikPrintResult(const char* path, int written, int32_t page, int last, FennikResultCallback callback)
{
    FennikPrintImagePayload payload{};
    if (page != 0) {
        payload.flags = static_cast<uint32_t>(page) & 0xFFFF;
    }
    if (written != 0) {
        payload.flags |= kWrittenFlag;
    }
    if (last == 0) {
        payload.flags |= kNotLastFlag;
    }
    payload.path = path;
    Deliver(callback, &payload);
}

BArray<int>* getPrintPageIndexArray(const char* text, int32_t pageLimit)
{
    auto* list = KDWNew<BArray<int>>();
    if (list == nullptr) {
        return nullptr;
    }
    NumberBuffer number;
    int32_t rangeStart = 0;
    bool skip = false;
    bool grown = true;
    // A number ends the range pending or stands alone.
    const auto endNumber = [&] {
        if (number.Empty()) {
            return;
        }
        const int32_t n = number.Take();
        grown = rangeStart != 0 ? AppendRange(*list, rangeStart, n, pageLimit) : AppendRange(*list, n, n, pageLimit);
        rangeStart = 0;
    };
    for (const char* c = text != nullptr ? text : ""; *c != '\0' && grown; ++c) {
        if (IsDigit(*c)) {
            if (!skip) {
                number.Collect(*c);
            }
        } else if (*c == ',') {
            endNumber();
            skip = false;
        } else if (*c == '-') {
            if (!number.Empty()) {
                const int32_t n = number.Take();
                if (rangeStart == 0) {
                    rangeStart = n;
                }
            }
            skip = false;
        } else {
            skip = true;
        }
    }
    if (grown) {
        endNumber();
    }
    if (!grown) {
        KDWDelete(list);
        return nullptr;
    }
    return list;
}

int getPrintingPage(BArray<int>* list)
{
    int32_t& counter = g_FennikThreadAtom.printCurrentPage;
    const int32_t c = counter;
    if (c == INT32_MAX) {
        return 0;
    }
    counter = c + 1;
    if (list == nullptr) {
        return c;
    }
    if (c >= 1 && static_cast<uint32_t>(c) <= list->count()) {
        return (*list)[static_cast<uint32_t>(c - 1)];
    }
    counter = c;
    return 0;
}

int makePrintImage(Painter* painter, FennikResultCallback callback, char* path, const char* folder, int32_t* printed,
                   int32_t page, int32_t* extensions)
{
    FennikThreadAtom& atom = g_FennikThreadAtom;
    const int32_t kind = atom.printOption & kPrintOutputMask;
    const bool toFile = kind == kPrintOutputJpeg || kind == kPrintOutputPng;
    int32_t width = 0;
    int32_t height = 0;
    // The UI may want its pixels byte-swapped; a file's writer reads the engine's own order.
    const int swap = !toFile && atom.settings.swappedOutputPixels != 0 ? 1 : 0;
    _tBITMAPINFOHEADER* frame = GetImageBufferFramePrint_Painter(painter, swap, &width, &height);
    if (frame == nullptr) {
        Send_FennikPrintResult(nullptr, 0, page, 1, callback);
        return 0;
    }
    ++atom.printImageCount;
    _tBITMAPINFOHEADER* enlarged =
        (atom.printOption & kPrintMargin) != 0 ? WithMargin(frame, atom.printOption) : nullptr;
    struct FreeEnlarged {
        _tBITMAPINFOHEADER* dib;
        ~FreeEnlarged() { TqFree(dib); }
    } owned{enlarged};
    _tBITMAPINFOHEADER* image = enlarged != nullptr ? enlarged : frame;
    if (toFile) {
        const char* target = PrintFolder(folder);
        if (target == nullptr || !SaveImage(path, target, atom.printImageCount, kind == kPrintOutputPng, image)) {
            Send_FennikPrintResult(nullptr, 0, page, 1, callback);
            --atom.printImageCount;
            return 0;
        }
        Send_FennikPrintResult(path, 1, page, 1, callback);
        std::memcpy(atom.printSourcePath, path, std::strlen(path) + 1);
        CountPrinted(printed, extensions);
        return 1;
    }
    const FennikPrintPixelReport report{page, 0, DibPixels(image), DibWidth(image), DibHeight(image)};
    Deliver(callback, &report);
    FennikThreadYield(Tqcontext);
    // A page handed over is printed as much as a page saved.
    CountPrinted(printed, extensions);
    return 1;
}

int sendPrint_Painter(Painter* painter, const char* ranges, const char* folder, FennikResultCallback callback)
{
    const char* target = PrintFolder(folder);
    // Every image name is made in the 256-byte path buffer: a folder that leaves no room for
    // one would have each name cut to another file's.
    if (target == nullptr || std::strlen(target) + kImageNameLength >= kPrintPathBufferSize) {
        return 0;
    }
    FennikThreadAtom& atom = g_FennikThreadAtom;
    if (docInitialize_Painter(painter, atom.printSourcePath,
                              static_cast<int>(strnlen(atom.printSourcePath, kEnginePathLength))) == 0) {
        return 0;
    }
    if (painter->doc == nullptr && (painter->doc = KDWNew<KDWDoc>(BString())) == nullptr) {
        return 0;
    }
    OwnedPageList pages;
    if (ranges != nullptr && ranges[0] != '\0') {
        // A document still counting its pages is bounded by what one job can name.
        const uint32_t known = getTotalPages();
        const int32_t limit = known > 0 && known < static_cast<uint32_t>(INT32_MAX) ? static_cast<int32_t>(known)
                                                                                    : kUnknownCountPageLimit;
        if ((pages.list = getPrintPageIndexArray(ranges, limit)) == nullptr) {
            return 0;
        }
    }
    initPages_Painter(painter);
    readMasterPage_Painter(painter);
    OwnedPathBuffer buffer;
    if (buffer.path == nullptr) {
        return 0;
    }
    atom.printImageCount = 0;
    const bool toEnd = atom.printLastPage == 0;
    if (atom.printCurrentPage == 0) {
        atom.printCurrentPage = 1;
    }
    int32_t printed = 0;
    PrintPages(painter, pages.list, buffer.path, folder, callback, toEnd, printed);
    return static_cast<int64_t>(printed) == static_cast<int64_t>(atom.printLastPage) - atom.printFirstPage + 1 ? 1 : 0;
}

}  // extern "C"
