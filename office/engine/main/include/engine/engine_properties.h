// Small engine queries and services: the Painter and the idle state, the filter type of a
// path, the TV-out rule, the viewer properties record, the version image, the porting
// layer's self-test and a text search in a file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rt/event_queue.h"

struct Painter;

// Filter types: one bit per document family.
enum : uint32_t {
    kFilterNone = 0,
    kFilterWord = 1,
    kFilterSheet = 2,
    kFilterSlide = 4,
    kFilterPdf = 8,
    kFilterImage = 16,
    kFilterSheetXml = 0x1002,
    kFilterSlideXml = 0x1004,
};

// The viewer properties the UI reads and writes (IGetProperties, ISetProperties).
struct _tagEV_PROPERTIES {
    uint8_t pageGap;
    uint8_t pagePlacement;
    uint8_t pageShadow;
    uint32_t backgroundColour;
    uint32_t pageFrameColour;
    uint32_t pageFrameColour2;
    uint32_t pageMapAreaColour;
    uint32_t pageMapBorderColour;
    uint8_t rememberPositions;
    uint8_t bookmarkType;
    uint16_t pageTurnKind;
    uint8_t swappedOutputPixels;
    uint8_t thumbnailsEnabled;
    uint32_t thumbnailMaximum;
    int32_t reserved36;
    uint8_t zoomTo1000;
    uint8_t fixedWidthWeb;
    int32_t pageMapPercent;
    int32_t fillBackground;
    uint8_t intermediateImages;
    uint32_t viewOption56;
    uint32_t sharpen;
    uint32_t viewValue64;
    uint32_t viewValue68;
    uint8_t singlePageCache;
    uint32_t zoomSteps;
    uint16_t highlightColourMode;
    int16_t viewValue82;
    int16_t viewValue84;
    int16_t viewValue86;
    int16_t viewValue88;
    int32_t viewValue92;
    uint16_t viewValues96[4];
    int16_t bookClipMaximum;
    int32_t margin;
    uint8_t viewFlag112;
    uint8_t viewFlag113;
    uint8_t viewFlag114;
    uint8_t unused115[5];
    uint8_t thumbnailOwnSize;
    uint8_t thumbnailSizeOption;
};

// The UI copies the record whole (124 bytes) and finds each property at its position.
static_assert(sizeof(_tagEV_PROPERTIES) == 124);
static_assert(offsetof(_tagEV_PROPERTIES, backgroundColour) == 4);
static_assert(offsetof(_tagEV_PROPERTIES, pageTurnKind) == 26);
static_assert(offsetof(_tagEV_PROPERTIES, thumbnailMaximum) == 32);
static_assert(offsetof(_tagEV_PROPERTIES, pageMapPercent) == 44);
static_assert(offsetof(_tagEV_PROPERTIES, zoomSteps) == 76);
static_assert(offsetof(_tagEV_PROPERTIES, viewValue92) == 92);
static_assert(offsetof(_tagEV_PROPERTIES, margin) == 108);
static_assert(offsetof(_tagEV_PROPERTIES, thumbnailOwnSize) == 120);

// The payload of the version result (result code 8): the Painter's version image.
struct FennikVersionInfo {
    const void* pixels;
    int32_t width;
    int32_t height;
    int32_t one;
    int32_t reserved[2];
};

// What these services need of the Painter, which sits above them; the page painter fills
// these. Null hooks (the stand-in Painter's) answer as when the Painter has nothing to give.
struct FennikPropertyHooks {
    // The Painter's image information (getSizeInfo_Painter): width, height, third value (image
    // documents only).
    int (*imageInfo)(int* width, int* height, int* third);
    // The Painter's version-information image (GetImageBufferFrameVersioninfo_Painter);
    // null when it has none.
    const void* (*versionImage)(int* width, int* height);
};

extern FennikPropertyHooks gFennikPropertyHooks;
// The engine's TV-out word: 1 while the TV-out mode is on.
extern int gFennikTvOutMode;

extern "C" {

Painter* getPainter();
int IsViewerIdleMode();
void TqGetImageInfo(int* width, int* height, int* third);
uint32_t getFilterType(const char* path);
int BlockEvent_in_tvoutmode(int request);
_tagEV_PROPERTIES* TqGetViewerProperties(_tagEV_PROPERTIES* properties);
int TqSetViewerProperties(const _tagEV_PROPERTIES* properties);
// Sends the version image to `callback` (result code 8, type 0); 1 when sent, 0 when the
// viewer is not idle or the Painter has no image.
int TqShowVersionInfo(FennikResultCallback callback);
void TqLibraryDiagnosis(const char* testFile);
int checkStringAtFile(const char* path, const char* text);

}  // extern "C"
