// The Painter and the idle state, the viewer properties record, and the text search in a
// file.
#include "engine/engine_properties.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>

#include "common/porting.h"
#include "engine/gui_event_builders.h"
#include "fonts/fennik_font.h"
#include "painter/zoom.h"
#include "rt/engine_context.h"
#include "rt/engine_hooks.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_layout.h"

FennikPropertyHooks gFennikPropertyHooks{};

namespace {

// The engine's start values of the properties the Painter keeps; the fields that come
// from the engine start (bookmark type, page-turn kind, swapped pixels) are read from the
// context instead.
_tagEV_PROPERTIES StartProperties()
{
    _tagEV_PROPERTIES p{};
    p.pageGap = 4;
    p.pageShadow = 1;
    p.backgroundColour = 0xDCDCDC;
    p.pageFrameColour = 0x787878;
    p.pageFrameColour2 = 0xBEBEBE;
    p.pageMapAreaColour = 0x808080;
    p.pageMapBorderColour = 0x975300;
    p.thumbnailMaximum = 100;
    p.pageMapPercent = 25;
    p.fillBackground = 1;
    p.intermediateImages = 1;
    p.viewValue82 = 180;
    p.viewValue84 = 100;
    p.viewValue86 = 3;
    p.bookClipMaximum = 100;
    p.margin = 4;
    p.viewFlag113 = 1;
    return p;
}

_tagEV_PROPERTIES gProperties = StartProperties();

// The UI's number of zoom levels, and the Painter's zoom step between them.
void SetZoomLevels(int32_t levels)
{
    Tqcontext.viewer.zoomStepCount = levels;
    if (gpPaint != nullptr && gpPaint->doc != nullptr && levels > 0) {
        int32_t lowest = 0;
        int32_t highest = 0;
        getMinMaxZoom_Painter(gpPaint, &lowest, &highest);
        gpPaint->zoomStep = static_cast<int16_t>((highest - lowest) / levels + 1);
    }
}

bool EngineAndFontsRunning() { return gpMemPool != nullptr && gpFontManager != nullptr; }

constexpr uint32_t kColourLimit = 0x10000000;

uint32_t Colour(uint32_t value, uint32_t fallback) { return value >= kColourLimit ? fallback : value; }
uint8_t OnlyOne(uint8_t value) { return value == 1 ? 1 : 0; }
uint8_t Boolean(uint32_t value) { return value != 0 ? 1 : 0; }

uint8_t PageGap(uint8_t gap)
{
    if (gap == 0) {
        return 0;
    }
    return gap <= 2 ? 2 : 4;
}

bool MarginFits(int32_t margin)
{
    const int shorter =
        std::min(CallEngineHook(gFennikEngineHooks.screenWidth, 0), CallEngineHook(gFennikEngineHooks.screenHeight, 0));
    return margin >= 0 && margin < shorter / 2;
}

// A case-blind search of `text` in the first `length` bytes of `buffer`.
bool ContainsNoCase(const char* buffer, size_t length, const char* text)
{
    const size_t textLength = std::strlen(text);
    if (textLength == 0) {
        return true;
    }
    for (size_t at = 0; at + textLength <= length; ++at) {
        size_t i = 0;
        while (i < textLength && std::tolower(static_cast<unsigned char>(buffer[at + i])) ==
                                     std::tolower(static_cast<unsigned char>(text[i]))) {
            ++i;
        }
        if (i == textLength) {
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" {

Painter* getPainter() { return gpPaint; }

int IsViewerIdleMode()
{
    if (g_FennikThreadAtom.viewerSuspended != 0 || gpPaint == nullptr) {
        return 0;
    }
    return CallEngineHook(gFennikBuilderHooks.documentShown, 0) != 0 ? 1 : 0;
}

void TqGetImageInfo(int* width, int* height, int* third)
{
    if (gpPaint == nullptr || getFilterType(nullptr) != kFilterImage || gFennikPropertyHooks.imageInfo == nullptr) {
        return;
    }
    int values[3] = {};
    if (gFennikPropertyHooks.imageInfo(&values[0], &values[1], &values[2]) == 0) {
        return;
    }
    if (width != nullptr) {
        *width = values[0];
    }
    if (height != nullptr) {
        *height = values[1];
    }
    if (third != nullptr) {
        *third = values[2];
    }
}

_tagEV_PROPERTIES* TqGetViewerProperties(_tagEV_PROPERTIES* properties)
{
    if (properties == nullptr || !EngineAndFontsRunning()) {
        return properties;
    }
    *properties = gProperties;
    properties->rememberPositions = Tqcontext.container.bookmarkInfoSaving;
    properties->bookmarkType = static_cast<uint8_t>(Tqcontext.container.bookmarkType);
    properties->pageTurnKind = Tqcontext.container.scrollType;
    properties->swappedOutputPixels = Boolean(static_cast<uint32_t>(g_FennikThreadAtom.settings.swappedOutputPixels));
    properties->reserved36 = 0;
    return properties;
}

int TqSetViewerProperties(const _tagEV_PROPERTIES* in)
{
    if (in == nullptr) {
        return 0;
    }
    if (!EngineAndFontsRunning()) {
        return 1;
    }
    _tagEV_PROPERTIES& p = gProperties;
    p.pageGap = PageGap(in->pageGap);
    p.pagePlacement = std::min<uint8_t>(in->pagePlacement, 3);
    p.pageShadow = in->pageShadow;
    p.backgroundColour = Colour(in->backgroundColour, 0xDCDCDC);
    p.pageFrameColour = Colour(in->pageFrameColour, 0x787878);
    p.pageFrameColour2 = Colour(in->pageFrameColour2, 0xBEBEBE);
    p.pageMapAreaColour = Colour(in->pageMapAreaColour, 0x808080);
    p.pageMapBorderColour = Colour(in->pageMapBorderColour, 0x975300);
    Tqcontext.container.bookmarkInfoSaving = Boolean(in->rememberPositions);
    Tqcontext.container.bookmarkType = in->bookmarkType;
    Tqcontext.container.scrollType = in->pageTurnKind;
    g_FennikThreadAtom.settings.swappedOutputPixels = in->swappedOutputPixels;
    p.thumbnailsEnabled = in->thumbnailsEnabled;
    // The painter's switch of the page thumbnails (the store, the slide images made from it).
    Tqcontext.viewer.makeThumbnails = Boolean(in->thumbnailsEnabled);
    // Read as unsigned, a negative maximum is above 100 too.
    p.thumbnailMaximum = std::min<uint32_t>(in->thumbnailMaximum, 100);
    p.zoomTo1000 = OnlyOne(in->zoomTo1000);
    p.fixedWidthWeb = OnlyOne(in->fixedWidthWeb);
    p.pageMapPercent = (in->pageMapPercent >= 1 && in->pageMapPercent <= 99) ? in->pageMapPercent : 25;
    p.fillBackground = Boolean(static_cast<uint32_t>(in->fillBackground));
    p.intermediateImages = Boolean(in->intermediateImages);
    p.viewOption56 = in->viewOption56 & 0xFF;
    p.sharpen = in->sharpen & 0xFF;
    p.viewValue64 = in->viewValue64 & 0xFFFF;
    p.viewValue68 = in->viewValue68 & 0xFFFF;
    p.singlePageCache = 0;
    p.zoomSteps = in->zoomSteps;
    SetZoomLevels(static_cast<int32_t>(std::min<uint32_t>(in->zoomSteps, 1000)));
    p.highlightColourMode = in->highlightColourMode;
    p.viewValue82 = in->viewValue82;
    p.viewValue84 = in->viewValue84;
    p.viewValue86 = in->viewValue86;
    p.viewValue88 = in->viewValue88;
    p.viewValue92 = in->viewValue92;
    std::copy(std::begin(in->viewValues96), std::end(in->viewValues96), std::begin(p.viewValues96));
    p.bookClipMaximum = in->bookClipMaximum;
    if (MarginFits(in->margin)) {
        p.margin = in->margin;
    }
    p.viewFlag112 = OnlyOne(in->viewFlag112);
    p.viewFlag113 = OnlyOne(in->viewFlag113);
    p.viewFlag114 = OnlyOne(in->viewFlag114);
    p.thumbnailOwnSize = in->thumbnailOwnSize;
    p.thumbnailSizeOption = in->thumbnailSizeOption;
    return 1;
}

int checkStringAtFile(const char* path, const char* text)
{
    // The searched text keeps to a 32-byte area: a longer one is not searched at all.
    constexpr size_t kTextArea = 32;
    constexpr int kEmptyFileReadSize = 4096;
    if (path == nullptr || text == nullptr || strnlen(text, kTextArea) >= kTextArea) {
        return 0;
    }
    int size = 0;
    int time = 0;
    BGetFileInfo(path, &size, &time);
    if (size <= 0) {
        size = kEmptyFileReadSize;
    }
    BFileObject* file = BFopen(path, "rb");
    if (file == nullptr) {
        return 0;
    }
    auto* buffer = static_cast<char*>(BMalloc(size));
    int found = 0;
    if (buffer != nullptr) {
        const int read = BFread(buffer, 1, size, file);
        found = read > 0 && ContainsNoCase(buffer, static_cast<size_t>(read), text) ? 1 : 0;
        BFree(buffer);
    }
    BFclose(file);
    return found;
}

}  // extern "C"
