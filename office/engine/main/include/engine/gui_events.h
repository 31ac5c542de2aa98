// The records between the UI and the engine: the request records the UI hands to
// TqSetGUIEvent, and the engine's queued copies (_tagBASEEVENTTYPE and the records that
// extend it). All are in-memory structs: pointers stay pointers, sizes come from sizeof.
// A request record is owned by the UI and read only during the call; texts in requests
// are NUL-terminated pointers (null reads as empty), texts in events are fixed areas.
#pragma once

#include <cstdint>

#include "rt/event_queue.h"

// Builder results, also the results of TqSetGUIEvent.
enum : int {
    kGuiHandled = 1,
    kGuiNotHandled = 0,
    kGuiNotInitialised = -256,
    kGuiBusy = -257,
    kGuiSuspended = -258,
    kGuiUnsupported = -259,
    kGuiBlockedInTvOut = -260,
    kGuiNothingQueued = -261,
};

// Action key states of zoom and scroll requests.
enum EEV_KEY_TYPE : uint8_t { kKeySingleStep = 0, kKeyActionStart = 1, kKeyActionEnd = 2 };

// ---- Request records ------------------------------------------------------------------

// The first field of every request record.
struct FennikRequest {
    uint16_t requestCode;
};

// The common shape: a 16-bit value, then 32-bit words (word k is the Part's req+4+4k).
// Byte-wide parameters travel in the low byte of their word.
struct FennikWordsRequest {
    uint16_t requestCode;
    uint16_t value;
    int32_t words[15];
};

// Requests made of 16-bit values only (halves[k] is req+2+2k).
struct FennikHalvesRequest {
    uint16_t requestCode;
    uint16_t halves[15];
};

constexpr int kEnginePasswordLength = 256;

// Request 2.
struct FennikOpenRequest {
    uint16_t requestCode;
    uint16_t openFlags;
    const char* path;
    const void* buffer;  // the document in memory (source 1), owned by the UI
    int32_t length;
    int32_t pageRange[2];
    int32_t openParameters[5];
    int32_t screenWidth;
    int32_t screenHeight;
    uint8_t landscape;
    uint8_t viewerOption;
    int32_t passedOn;
};

// Request 3.
struct FennikOpenExRequest {
    uint16_t requestCode;
    const char* path;
    const char* password;
    uint8_t landscape;
};

// Request 261.
struct FennikNewDocumentRequest {
    uint16_t requestCode;
    const char* path;
    uint8_t templateKind;
    int32_t screenWidth;
    int32_t screenHeight;
    uint8_t landscape;
};

// Requests 12 to 20 and 29.
struct FennikScaleRequest {
    uint16_t requestCode;
    uint16_t zoomPercent;
    int32_t region[4];  // left, top, right, bottom (request 15)
    uint8_t clamp;
    uint8_t keyState;  // EEV_KEY_TYPE
    uint8_t pointGiven;
    uint32_t pointX;
    uint32_t pointY;
};

// Requests 21 to 27.
struct FennikScrollRequest {
    uint16_t requestCode;
    int32_t scrollFactor;
    int32_t x;
    int32_t y;
    uint8_t keyState;  // EEV_KEY_TYPE
};

// Request 54.
struct FennikThumbnailRequest {
    uint16_t requestCode;
    int32_t mode;
    int32_t count;
    int32_t value12;
    int32_t value16;
    int32_t page;
    int32_t value24;
    const char* text;
};

// Request 34 to 37.
struct FennikBookmarkRequest {
    uint16_t requestCode;
    int32_t on;  // 34: on or off; 35: 1 saves at once
    int32_t removeAll;
    const char* name;
};

// Request 45 comes in two layouts, a search and a spreadsheet's find and replace; each
// record says which it is, so that neither is ever read as the other.
enum : uint16_t { kSearchLayout = 0, kFindReplaceLayout = 1 };

// The start the two layouts share.
struct FennikSearchLayout {
    uint16_t requestCode;
    uint16_t layout;
};

// Request 45.
struct FennikSearchRequest {
    uint16_t requestCode;
    uint16_t layout = kSearchLayout;
    const char* text;
    uint16_t options[4];  // req+132, 136, 140, 144
    int32_t value148;
    uint8_t replaceMode;  // 0 search, 1 or 2 replace
    int32_t value156;
    int32_t value160;
    const char* replacement;
};

constexpr int kFindFormatLength = 108;

// Request 45 in a spreadsheet document.
struct FennikFindReplaceRequest {
    uint16_t requestCode;
    uint16_t layout = kFindReplaceLayout;
    const char* find;
    const char* replacement;
    uint8_t findFormat[kFindFormatLength];
    uint8_t replaceFormat[kFindFormatLength];
    int32_t value476;
};

// Request 60.
struct FennikBookClipRequest {
    uint16_t requestCode;
    const char* first;
    const char* second;
};

// Request 287 (the other edit commands carry no parameters).
struct FennikEditRequest {
    uint16_t requestCode;
    uint16_t clipboardFormat;
    uint16_t nativeFlag;
    uint16_t value6;
    const void* data;  // clipboard data, owned by the UI until the event is carried out
    int32_t length;
    int32_t value16;
    int32_t value20;
};

// Requests 289, 290, 306.
struct FennikFontRequest {
    uint16_t requestCode;
    const char* fontName;
    uint16_t value34;
    int32_t value36;
    int32_t value40;
    int32_t value44;
    int32_t value48;
    uint16_t value52;
    uint16_t value56;
    uint8_t apply;  // 306 only
};

// Request 262.
struct FennikSaveRequest {
    uint16_t requestCode;
    const char* path;
    uint8_t saveNow;       // req+1032
    uint16_t saveOptions;  // req+1026, read by the word processor's save
};

// Request 512.
struct FennikImageInsertRequest {
    uint16_t requestCode;
    const char* path;
    const void* data;  // a picture in memory; the path is used when null
    uint8_t format;
    int32_t values[4];
    uint8_t flag;
};

// Request 531.
struct FennikBookmarkEditorRequest {
    uint16_t requestCode;
    uint16_t mode;
    const char* name;
};

// Request 532.
struct FennikHyperlinkEditorRequest {
    uint16_t requestCode;
    const char* first;
    const char* second;
};

// Request 538.
struct FennikInsertStringRequest {
    uint16_t requestCode;
    const char* text;
    int32_t values[3];
};

// Request 773.
struct FennikSheetEditRequest {
    uint16_t requestCode;
    uint16_t kind;
    const char* text;
    uint16_t values[3];
    uint8_t flag;
};

// Requests 782, 783.
struct FennikRowColSizeRequest {
    uint16_t requestCode;
    uint16_t size;
    uint8_t value5;
};

// Request 790.
struct FennikChartRequest {
    uint16_t requestCode;
    uint16_t chartType;
    int32_t range[4];
    int32_t values[4];
    uint16_t value36;
    const char* title;
    const char* xTitle;
    const char* yTitle;
    uint16_t value320;
    uint16_t value322;
    uint8_t value324;
    uint8_t value325;
    uint16_t value326;
};

// Request 1031.
struct FennikSlideNoteRequest {
    uint16_t requestCode;
    int32_t count;  // UTF-16 characters at text
    int32_t slide;
    const uint16_t* text;
};

// ---- Engine event records -------------------------------------------------------------

// Events with no parameters: 17, 22, 28, 1023 and most editor commands.
struct FennikBareEvent {
    _tagBASEEVENTTYPE header;
};

// Events whose parameters are N 32-bit words.
template <int N>
struct FennikWordsEvent {
    _tagBASEEVENTTYPE header;
    int32_t values[N];
};

// Event 30, a flick (`_tagFLICKEVENTINFO`): the three words of the flick request, its start
// point values first (the velocity, x then y, snapped by the dispatcher), then a third.
using FennikFlickEvent = FennikWordsEvent<3>;

// Events with one 16-bit value.
struct FennikValueEvent {
    _tagBASEEVENTTYPE header;
    uint16_t value;
};

struct FennikOpenEvent {  // 0
    _tagBASEEVENTTYPE header;
    char path[kEnginePathLength];
    uint16_t openFlags;
    const void* buffer;
    int32_t length;
    int32_t openParameters[5];
    int32_t screenWidth;
    int32_t screenHeight;
    int32_t pageRange[2];
    int32_t passedOn;
};

struct FennikOpenExEvent {  // 1
    _tagBASEEVENTTYPE header;
    char path[kEnginePathLength];
    char password[kEnginePasswordLength];
};

struct FennikPageEvent {  // 3
    _tagBASEEVENTTYPE header;
    int32_t targetPage;
    int32_t constant64;
    uint16_t cacheValid;
    int32_t pageEndHint;  // 32 shown at its end, 8 shown at its start
};

struct FennikPageRequestEvent {  // 4 from a page move or the thumbnails
    _tagBASEEVENTTYPE header;
    int32_t page;
};

struct FennikScaleEvent {  // 5
    _tagBASEEVENTTYPE header;
    uint16_t zoomPercent;
    int16_t fitMode;    // -1 none
    uint16_t zoomKind;  // 2 percent, 1 page fit, 0 neither
    int32_t region[4];
};

struct FennikScrollEvent {  // 6
    _tagBASEEVENTTYPE header;
    uint16_t kind;       // 1 by step, 2 by offset
    uint16_t direction;  // 11 up, 12 down, 308 left, 309 right
    uint16_t pageStep;
    int32_t x;
    int32_t y;
};

struct FennikScreenEvent {  // 8: change screen and pivot screen
    _tagBASEEVENTTYPE header;
    int32_t width;
    int32_t height;
    uint16_t value12;
    uint16_t value16;
    int32_t value24;
};

struct FennikBgLoadEvent {  // 9
    _tagBASEEVENTTYPE header;
    int32_t page;
};

struct FennikPageMapEvent {  // 11
    _tagBASEEVENTTYPE header;
    uint8_t on;
    uint8_t value20;
    uint16_t position;
    uint16_t draw;
    uint16_t view;
    uint16_t leftRightMargin;
    uint16_t topBottomMargin;
    uint8_t fixedZoom;
};

constexpr int kBookmarkNameLength = 1026;

struct FennikBookmarkEvent {  // 12
    _tagBASEEVENTTYPE header;
    uint8_t on;
    uint8_t removeAll;
    char name[kBookmarkNameLength];
};

constexpr int kSearchFieldLength = 256;

struct FennikSearchEvent {  // 13, and 535 (search attributes)
    _tagBASEEVENTTYPE header;
    char text[kSearchFieldLength];
    uint16_t options[4];
    int32_t value148;
    uint8_t replaceMode;
    int32_t value156;
    int32_t value160;
    char replacement[kSearchFieldLength];
};

struct FennikFindReplaceEvent {  // 13 in a spreadsheet
    _tagBASEEVENTTYPE header;
    char find[kSearchFieldLength];
    char replacement[kSearchFieldLength];
    uint8_t findFormat[kFindFormatLength];
    uint8_t replaceFormat[kFindFormatLength];
    int32_t value476;
};

struct FennikPagemapScrollEvent {  // 19
    _tagBASEEVENTTYPE header;
    int32_t x;
    int32_t y;
};

struct FennikActionScaleEvent {  // 23
    _tagBASEEVENTTYPE header;
    uint16_t state;  // 1 step or start, 2 end
    uint16_t zoom;   // percent or acceleration
};

struct FennikActionScrollEvent {  // 24
    _tagBASEEVENTTYPE header;
    uint16_t kind;
    uint16_t direction;
    uint16_t pageStep;
    int16_t x;
    int16_t y;
    uint16_t state;
};

struct FennikInternalStringEvent {  // 26
    _tagBASEEVENTTYPE header;
    uint16_t options;
    int32_t values[6];
};

constexpr int kBookClipFirstLength = 256;
constexpr int kBookClipSecondLength = 1024;

struct FennikBookClipEvent {  // 29
    _tagBASEEVENTTYPE header;
    char first[kBookClipFirstLength];
    char second[kBookClipSecondLength];
};

struct FennikPdfPageJumpEvent {  // 52
    _tagBASEEVENTTYPE header;
    int32_t currentPage;
    int32_t targetPage;
};

struct FennikViewModeEvent {  // 256 to 260
    _tagBASEEVENTTYPE header;
    int32_t screenWidth;
    int32_t screenHeight;
    uint8_t drawAfter;
};

struct FennikNewDocumentEvent {  // 261
    _tagBASEEVENTTYPE header;
    char path[kEnginePathLength];
    uint8_t templateKind;
    int32_t screenWidth;
    int32_t screenHeight;
};

struct FennikInputCharEvent {  // 272 to 283
    _tagBASEEVENTTYPE header;
    uint16_t character;
    uint16_t value4;
    uint16_t value6;
    uint8_t value8;
    uint8_t value12;
};

struct FennikHidActionEvent {  // 284
    _tagBASEEVENTTYPE header;
    uint16_t action;
    int16_t x;
    int16_t y;
    uint16_t value16;
    int32_t reserved;
};

struct FennikEditEvent {  // 285 to 287
    _tagBASEEVENTTYPE header;
    uint16_t command;
    uint16_t clipboardFormat;
    uint16_t nativeFlag;
    uint16_t value6;
    const void* data;
    int32_t length;
    int32_t value16;
    int32_t value20;
};

constexpr int kFontNameLength = 32;

struct FennikFontEvent {  // 289, 290, 306
    _tagBASEEVENTTYPE header;
    uint16_t value34;
    int32_t value36;
    int32_t value40;
    char fontName[kFontNameLength];
    int32_t value44;
    int32_t value48;
    uint16_t value52;
    uint16_t value56;
    uint8_t apply;
};

// Events of N 32-bit words and an apply flag: object attributes (294, 308; 10 words) and
// borders (299, 309; 9 words).
template <int N>
struct FennikApplyWordsEvent {
    _tagBASEEVENTTYPE header;
    int32_t values[N];
    uint8_t apply;
};

struct FennikGradientEvent {  // 298
    _tagBASEEVENTTYPE header;
    uint16_t value;
    int32_t values[2];
};

struct FennikColorsEvent {  // 300, 544
    _tagBASEEVENTTYPE header;
    uint16_t value;
    int32_t values[2];
    uint8_t apply;
};

struct FennikInsertImageEvent {  // 512
    _tagBASEEVENTTYPE header;
    char path[kEnginePathLength];
    const void* data;
    uint8_t format;
    int32_t values[4];
    uint8_t flag;
};

struct FennikTableInsertEvent {  // 513
    _tagBASEEVENTTYPE header;
    uint16_t command;
    uint8_t rows;
    uint8_t columns;
    uint32_t option;
};

struct FennikSelectInfoEvent {  // 515 to 518
    _tagBASEEVENTTYPE header;
    uint16_t command;
    uint16_t value;
};

struct FennikBulletEvent {  // 520, 521
    _tagBASEEVENTTYPE header;
    uint16_t type;
    uint8_t numberingOption;  // 521 only
};

struct FennikCellFunctionEvent {  // 525 to 528
    _tagBASEEVENTTYPE header;
    uint16_t value4;
    uint16_t value6;
    uint16_t count;
};

constexpr int kEditorBookmarkNameLength = 130;

struct FennikBookmarkEditorEvent {  // 531
    _tagBASEEVENTTYPE header;
    uint16_t mode;
    char name[kEditorBookmarkNameLength];
};

constexpr int kHyperlinkFirstLength = 2083;
constexpr int kHyperlinkSecondLength = 2085;

struct FennikHyperlinkEditorEvent {  // 532
    _tagBASEEVENTTYPE header;
    char first[kHyperlinkFirstLength];
    char second[kHyperlinkSecondLength];
};

struct FennikPopupOffsetEvent {  // 533
    _tagBASEEVENTTYPE header;
    uint16_t on;
    uint16_t offsets[4];
};

struct FennikParaAttEvent {  // 534, 543
    _tagBASEEVENTTYPE header;
    int16_t values[10];
    uint8_t apply;
};

struct FennikDetailMarkEvent {  // 537
    _tagBASEEVENTTYPE header;
    uint8_t value;
    int32_t values[2];
};

constexpr int kInsertStringLength = 512;

struct FennikInsertStringEvent {  // 538
    _tagBASEEVENTTYPE header;
    char text[kInsertStringLength];
    int32_t values[3];
};

struct FennikCompBackColorEvent {  // 542
    _tagBASEEVENTTYPE header;
    int32_t values[6];
    uint8_t value28;
    uint8_t redraw;
    int32_t value36;
};

struct FennikSheetColorEvent {  // 768
    _tagBASEEVENTTYPE header;
    uint16_t target;
    int32_t colour;
};

// Events of N 16-bit values: 769 (2), 770 (8), 777 to 779 (2).
template <int N>
struct FennikHalvesEvent {
    _tagBASEEVENTTYPE header;
    uint16_t values[N];
};

constexpr int kSheetTextLength = 94;  // 93 characters and the terminator

struct FennikSheetEditEvent {  // 773
    _tagBASEEVENTTYPE header;
    uint16_t kind;
    char text[kSheetTextLength];
    uint16_t values[3];
    uint8_t flag;
};

struct FennikRowColSizeEvent {  // 782, 783
    _tagBASEEVENTTYPE header;
    uint16_t size;
    uint8_t value5;
};

struct FennikSheetSortEvent {  // 787
    _tagBASEEVENTTYPE header;
    uint8_t value;
    int32_t values[3];
};

struct FennikChartEvent {  // 790
    _tagBASEEVENTTYPE header;
    uint16_t chartType;
    int32_t range[4];
    int32_t values[4];
    uint16_t value36;
    char title[kSheetTextLength];
    char xTitle[kSheetTextLength];
    char yTitle[kSheetTextLength];
    uint16_t value320;
    uint16_t value322;
    uint8_t value324;
    uint8_t value325;
    uint16_t value326;
};

struct FennikSlideInDelEvent {  // 1024, 1025, 1027 to 1029, 1031
    _tagBASEEVENTTYPE header;
    int32_t slideIndex;
    uint8_t templateType;
};

constexpr int kSlideNoteUnits = 2048;  // 4,096 bytes: 2,047 characters and the terminator

struct FennikSlideNoteEvent {  // 1030
    _tagBASEEVENTTYPE header;
    int32_t count;
    int32_t slide;
    uint16_t text[kSlideNoteUnits];
};
