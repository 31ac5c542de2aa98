// The engine's C API for the viewer: direct queries and commands on the open document
// (page moves, rotation, zoom, scrolling, the view snapshot, bookmarks and book clips,
// thumbnails sent to the UI and cached pages). Each checks the engine's state first and
// answers its refusal value (0, or -1 for angles, counts and indexes) when it may not run.
#pragma once

#include <cstdint>

#include "ebase/tq_geometry.h"
#include "painter/bookclip_file.h"
#include "painter/bookmark_file.h"
#include "rt/event_queue.h"

struct _tagEV_CONFIG_INFO;
struct _tagEV_SCREEN_INFO;

// Scroll kinds of B_Scroll.
enum : int { kScrollByKey = 1, kScrollByOffset = 2 };
// Zoom kinds of B_Zoom.
enum : int { kZoomToFit = 1, kZoomToPercent = 2 };
// Page-move modes of B_SetPage: 8 arrives at the top, 32 at the bottom of the page.
enum : int { kSetPageFromAbove = 8, kSetPageFromBelow = 32 };

struct FennikThumbnailState;
// The thumbnails' state the builders and B_SendThumbnail share; the feature flag and the
// maximum follow the viewer properties.
FennikThumbnailState* EngineThumbnailState();
void ResetEngineThumbnailState();

extern "C" {

// Page, rotation and screen.
int B_SetPage(int page, int mode, uint8_t keep, uint32_t* position);
int B_GetCurPage();
int B_ZoomInfo();
int B_GetRotateAngle();
int B_Rotate(int angle);
int B_RotateClockwise();
int B_RotateCounterClockwise();
int B_GetScrollMax(uint8_t axis);
int B_GetScrollInfo();
int B_IsImageFile();
// A new screen size: 1 when the Painter took it.
int B_SetScreenViewInfo(int width, int height, int mode);

// Bookmarks and book clips.
int TqIsSavedBookmarkInfo(const char* path);
int TqGetBookmarkCount(int value);
int TqGetBookmarkLabel(int index, _tagFENNIKBOOKMARKLABEL* label);
int TqSetBookmarkLabel(const _tagFENNIKBOOKMARKLABEL* label, int flag);
// The painter's book-clip calls while the viewer is idle; kBookClipBusy otherwise, which no
// caller takes for a clip written, read or deleted (the count is 0 then).
int TqSetBookClip(const _tagFENNIKBOOKCLIP* clip);
int TqGetBookClipName(int index, _tagFENNIKBOOKCLIP* clip);
int TqGetBookClipCount(const _tagFENNIKBOOKCLIP* clip);
int TqDeleteBookClip(const _tagFENNIKBOOKCLIP* clip);
// The clip `name` of the clip file `path` applied: a page move it makes is reported to the
// UI (then 0); otherwise the painter's result.
constexpr int kBookClipPageMoved = 6;
int B_BookClip(const char* path, const char* name, FennikResultCallback callback);
// A slide's note: into a UTF-16 buffer of at least its length + 1 units, or its length; as
// UTF-8 into `size` bytes (cut to fit). 1 when the note is not empty.
int TqGetSlideNoteString_Editor(uint16_t* buffer, int page);
int TqGetSlideNoteStringLen_editor(int32_t* length, int page);
int TqGetSlideNoteStringLength(int page);
int TqGetSlideNoteString(char* buffer, int size, int page);

// Screen capture: the page bitmap saved as a PNG file (1), or 0.
int TqSaveScreenCapture(const char* path, int32_t* width, int32_t* height);

// The view snapshot and the page's place on the screen.
int TqGetConfig(_tagEV_CONFIG_INFO* record);
void TqGetScreenPos(_tagEV_SCREEN_INFO* record);
int GetZoomLevel();

// Zoom and scroll; each leaves the view-change word of the status record.
int B_Zoom(int kind, int fit, int zoom, int release);
int B_Scroll(int kind, int direction, int step, int dx, int dy, BPoint* moved);
int B_ScrollByPageMapMove(int x, int y, int32_t* moved);
int TqScrollByPageMapMove(int x, int y);
// The arrow keys (276 up, 277 down, 278 left, 279 right) as the view's rotation turns them.
int B_InputCharMode(int key, int value, int count, uint8_t a, uint8_t b);

// The page map's settings (each answers 1, also when refused) and the view's modes.
int B_SetThumbnailLRMargin(int margin);
int B_SetThumbnailTBMargin(int margin);
int B_SetThumbnailPos(int position);
int B_SetThumbnailDraw(int draw);
int B_FiexdZoomInThumbnail(int flag);
int B_IsReflowMode();
int B_IsTextOnlyMode();
// 1 when width x height is the device screen.
int B_CheckScreenViewInfo(int width, int height);
// Page caching: the last page move ended (its argument back), and whether pages may be cached.
int B_SetPageMoveEnd(int value);
int B_CheckPageCaching();
// Progress and results of load, print and save.
int B_GetLoadPercent();
int B_GetOpenResult();
int B_GetSaveResult();
int B_GetPrintResult();
int B_GetPrintPercent(int32_t* page);
int B_SaveMemo();
// Bookmarks by kind or path, and book clips of other files.
int B_SetBookmark();
int B_ApplyBookmark(FennikResultCallback callback);
int B_RemoveBookmark(uint8_t kind, const char* path);
int TqDeleteBookmarkLable(uint8_t kind, const char* path);
int TqDeleteBookclipforFile(const _tagFENNIKBOOKCLIP* clip, const char* file);
int TqMoveBookclipforFile(const _tagFENNIKBOOKCLIP* clip, const char* from, const char* to);
int TqCopyBookclipforFile(const _tagFENNIKBOOKCLIP* clip, const char* from, const char* to);
// Memos are not offered: each answers 0 or does nothing.
int B_InsertMemo();
int B_AddMemo();
int B_ViewMemo();
int B_DeleteMemo();
int B_EditMemo();
int B_IsChangeMemoPosition();
int TqIsPenDataForSlideShow();
void TqDeletePenDataForSlideShow();

// Thumbnails sent to the UI: page `page`, or (0) the run of the thumbnail state.
void B_SendThumbnail(int page, FennikResultCallback callback);

// View modes, the region zoom and the page map: 2 when the view now shows the mode, 1 when
// it left it (the mode changes); refused while the screen is captured.
int B_ChangeReflowMode();
int B_ChangeTextOnly();
int B_SetRegionZoom(int left, int top, int right, int bottom);
int B_ViewThumbnail(int mode);
int B_StartAutomap();
// The screen capture: on, the view is kept; off, it comes back as it was (redrawn only when
// it changed meanwhile).
int B_SetScreenCapture(uint8_t on);
uint8_t* B_GetScreenCaptureImage();
int TqSaveScreenCaptureEx(const char* path, int format, int left, int top, int right, int bottom);
// Links: a tap at the screen point. The caller's buffers hold the link's target and text:
// at least kHyperLinkTargetArea and kHyperLinkTextArea bytes (either may be null).
constexpr int kHyperLinkTargetArea = 1024;
constexpr int kHyperLinkTextArea = 256;
int B_SetHyperLink(uint8_t optionA, uint8_t optionB);
int B_HyperLink(int x, int y, int* index, char* target, char* text, uint8_t* kind);
// B_HyperLink that asks the UI to redraw when the selected link changed.
int TqGetHyperLinkInfo(int x, int y, int* index, char* target, char* text, uint8_t* kind,
                       FennikResultCallback callback);
// The word at a screen point picked and given back: into `text` (at least kTouchStringArea
// bytes, cut at a character boundary), the UI asked to redraw; 1 when a word was picked.
constexpr int kTouchStringArea = 256;
int TqGetTouchStringInfo(int x, int y, char* text, FennikResultCallback callback);
// The text given back to the UI (the shared empty text when none or refused).
void B_InitReturnString();
const char* B_ReturnString(int32_t* length);
int B_EndSearchMode();
int B_PivotScreen(int a, int b);
uint8_t* B_GetImageBufferFrame_Temp(int32_t* width, int32_t* height);
// The frames of a scroll (moved by dx, dy) or zoom (at `zoom`) gesture; null when refused.
uint8_t* B_GetImageBufferActionScrollFrame(int32_t dx, int32_t dy, int32_t* width, int32_t* height);
uint8_t* B_GetImageBufferActionZoomFrame(int32_t zoom, int32_t* width, int32_t* height, uint8_t flag);
int B_HidePlayText();
// The save's progress over its parts; `page` receives the part being saved.
int B_GetSavePercent(int32_t* page);
int TqPlayAniGif(int on, FennikResultCallback callback);
// A point between screen pixels and page twips: bits 0 to 3 of `mode` non-zero from the
// screen to the page (refused off the page unless bit 4 is set), zero the other way; `page`
// receives the page. 1 when converted.
constexpr int kTouchToPage = 0x0F;
constexpr int kTouchWiden = 0x10;
int TqGetTouchInfo(int32_t* x, int32_t* y, int32_t* page, int mode);
// Kept for the callers; they do nothing.
int B_GetImageBufferFrameProgress_Painter();
void tq_OpenFP();
void tq_CloseFP();
void tq_Trace1(const char* text);
void tq_Trace2(const char* text, int a);
void tq_Trace3(const char* text, int a, int b);

}  // extern "C"
