// The slide editor's own commands over the editable document (the word editor's work in the
// slide editor too): slides read on demand, added, deleted, duplicated and reordered with
// the page-number map of a partial import in step, the text-box tool, the slide show, the
// speaker notes, the landscape single-slide view, and the slide images the UI's slide
// strip, notes view and layout chooser show. Every off-screen image leaves the visible view
// as it was. Without a document every command answers 0 (the read count -1).
#pragma once

#include <cstdint>

#include "ebase/brect.h"
#include "ebase/tq_dib.h"
#include "painter/word_editor_rendering.h"

struct Painter;
struct KDWFilterInterfaceType;
class CPage;

// A slide image reported to the UI (after the `_tagFENNIKEVENTPROCESS` of the request): the
// 16-bit pixels (null for a placeholder), width, height, slide number, a zero word, and the
// slide's title as NUL-terminated UTF-16 (or null). Both are freed once the callback returns.
struct SlideImageReport {
    const void* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t slide = 0;
    int32_t zero = 0;
    const uint16_t* title = nullptr;
};
// Result types of the reports.
constexpr uint32_t kResultSlideImages = 1032;
constexpr uint32_t kResultSlideInserted = 1035;

// Codes of DezizEvavido_SlideAddMove_PPT_ZAD.
enum : uint16_t {
    kSlideAdd = 1024,
    kSlideDelete = 1025,
    kSlideMoveDown = 1027,
    kSlideMoveUp = 1028,
    kSlideMoveTo = 1029,
    kSlideDuplicate = 1031,
    kSlideAddWithImage = 1035,
};

// The presentation filters' page calls (97 format, and the zipped XML one), which fill the
// editing page at the record's index from the file's slide; each filter registers its own
// (a call left null keeps the one registered).
using SlideFilterCall = int (*)(KDWFilterInterfaceType* record, const char* fileName, int fileSlide,
                                uint32_t pageIndex);
struct SlideFilterCalls {
    SlideFilterCall DezizEvavido_GetPagePtr_Ppt = nullptr;
    SlideFilterCall DezizEvavido_GetPagePtr_PptX = nullptr;
};
void RegisterSlideFilters(const SlideFilterCalls& calls);

// The leading slides read (all when the document is fully loaded); -1 without a document.
int DezizEvavido_SlideReadNeedPage_PPT_ZAD();
// The slide read through its filter into the page at `pageIndex`; with `mapped` the number is
// the editor's and is first mapped to the file's. The page there afterwards; null when
// its filter fails or none is registered.
CPage* DezizEvavido_ReadSlide_PPT_ZAD(Painter* painter, int slide, uint32_t pageIndex, uint8_t mapped);
// The file's slide number of an editor slide.
int GetReadSlideNumber_PPTEditor(int slide);
// Slides added after (1024, 1035), deleted (1025), moved down (1027), up (1028) or the current
// one moved to `slide` (1029), duplicated (1031); slide 0 is the current one. 1 done, 0 refused.
int DezizEvavido_SlideAddMove_PPT_ZAD(Painter* painter, uint16_t code, int slide, int templateType);
// The text-box tool started; 1.
int DezizEvavido_TextBox_Insert_PPT_ZAD(Painter* painter, int32_t, int32_t, int32_t, int32_t);
// A blank slide inserted after `request.page` (0: current) and its image reported (1035).
int DezizEvavido_SlideObj_Insert_PPT_ZAD(Painter* painter, const PageThumbnailRequest& request);
// Every slide reported (1032): real images within 5 before and 10 after the current slide,
// placeholders of the slide's aspect elsewhere, then a closing record; 1.
int DezizEvavido_SlideObjStart_PPT_ZAD(Painter* painter, const PageThumbnailRequest& request);
// One slide's image reported (1032); a slide read only for it is unloaded again.
int DezizEvavido_SlideObjStartEx_PPT_ZAD(Painter* painter, const PageThumbnailRequest& request);
// A slide rendered whole with its layout's frames and reported (1032).
int DezizEvavido_GetMasterSlideImage_PPT_ZAD(Painter* painter, const PageThumbnailRequest& request);
// During a slide show, the slide rendered centred on the screen as a new bitmap (the caller's);
// `origin` (may be null) gets its top-left corner on screen. Null otherwise.
_tBITMAPINFOHEADER* DezizEvavido_GetSlideShowImage_PPT_ZAD(Painter* painter, BPoint* origin, int slide);
// The slide show started at `start` (1 for 0, the last slide beyond the count), or ended when
// one runs; positive sides replace the screen's. 1.
int DezizEvavido_SlideShow_PPT_ZAD(Painter* painter, int32_t width, int32_t height, int start);
// The slide's image for the notes view as a new bitmap in `out` (the caller's).
int DezizEvavido_SlideNote_PPT_ZAD(Painter* painter, _tBITMAPINFOHEADER** out, int32_t width, int32_t height,
                                   int slide);
// The slide's notes as UTF-16 with a terminator (a trailing CR LF dropped); `out` holds at least
// the length GetSlideNoteStringLen_PPTEditor gives plus one. 1 with text, 0 none.
int GetSlideNoteString_PPTEditor(uint16_t* out, int slide);
// The notes' length bound: each line's characters and one; 1 (0 without a document).
int GetSlideNoteStringLen_PPTEditor(int32_t* length, int slide);
// The slide's notes replaced by `count` units of `text`; 1 stored (also for a slide that cannot
// be read), 0 failed.
int DezizEvavido_SlideNoteInput_PPT_ZAD(Painter* painter, int slide, const uint16_t* text, int count);
// A re-layout the document asks for carried out and the screen sent with the event's words
// when it changed: 2, or 0 with none pending.
struct _tagBASEEVENTTYPE;
int DezizEvavido_ValidateScreen_PPT_ZAD(Painter* painter, const _tagBASEEVENTTYPE* event);
// On a landscape screen in continuous view, the single-slide view of `slide` (0: the first on
// screen); 0 on a portrait screen, 1 otherwise.
int updateLandscapeMode_PPT_ZAD(Painter* painter, int slide);
