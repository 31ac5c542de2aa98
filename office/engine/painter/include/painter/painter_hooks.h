// Small entries the engine's C interface and the frame output call: the page count the UI
// shows, the progress of long operations, and the memo and snapshot hooks, which in this
// design do nothing or only acknowledge.
#pragma once

#include <cstdint>

struct Painter;

// The page count while a filter still reads pages in the background.
constexpr int32_t kPageCountUnknown = 0x7FFFFFFF;

// The page count the UI shows: kPageCountUnknown while the filter still loads pages.
int32_t getTotalPageCount_Painter(Painter* painter, int editing);
// The progress percentage of the running operation into `percent` (and the page printed
// into `value`): 1 when the percentage changed since it was last reported, else 0.
int GetProgressValue(int32_t* percent, int32_t* value);
// The decimal number at the start of `text` (white space skipped, an optional sign; 0 when
// there is none); the first 16 bytes of the buffer (it holds at least 16) are then cleared
// and `count` set to 0.
int32_t getNumber(char* text, int32_t* count);
int isUseMemo_Painter(Painter* painter);
int getUseMemo_Painter(Painter* painter);
int setPageMemo_Painter(Painter* painter);
int scrollMemo_Painter(Painter* painter, int key);
void initMemoIcon(Painter* painter);
int drawMemo_Painter(Painter* painter);
// Redraw requests: they do no work, a page being drawn when the UI asks for a frame.
void makePagePixmap_Painter(Painter* painter, int flag);
void makePagePixmapWithPageMap_Painter(Painter* painter, int flag);
// The PDF filter's snapshot callback: it only acknowledges.
int ProcessGetSnapShotImageCB(void* snapshot);
