// Three small services of the viewer for the UI: the user's underlines (stored in page twips,
// reported back, drawn over every frame), the media objects of the current page, and the
// notes of the slides read so far.
#pragma once

#include <cstdint>

#include "ebase/tq_dib.h"
#include "painter/painter.h"
#include "rt/event_queue.h"

// The engine hands a report to the UI's callback: request id, result type, value, payload.
using PainterReportCall = void (*)(FennikResultCallback callback, uint32_t request, uint32_t type, uint32_t value,
                                   const void* payload);
void RegisterPainterReport(PainterReportCall call);
// Hands one report (value 0) to the registered hook; nothing without one.
void SendPainterReport(FennikResultCallback callback, uint32_t request, uint32_t type, const void* payload);

constexpr uint32_t kUnderlineReportRequest = 71;
constexpr uint32_t kUnderlineReportType = 50;
constexpr uint32_t kMediaLinkReportRequest = 59;
constexpr uint32_t kMediaLinkReportType = 29;

// One media object of the page as the UI gets it: twips rectangle, its text in UTF-8 (null
// when the buffer could not be had), kind.
struct _tagMEDIALINK {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    char* text;
    int32_t kind;
};

// x1, y, x2 in screen pixels. 0 when nothing was added; else 1, or 0 when bits 8 to 11 of
// the mode are 1. Mode & 0xF0 == 0x10 (word mode) keeps the values and sends no report.
int setUnderline_Painter(Painter* painter, int mode, int32_t x1, int32_t y, int32_t x2, int32_t unused, int32_t width,
                         int32_t kind, uint32_t colour, FennikResultCallback callback);
// The current page's underlines over the frame (nothing while the view is turned).
void drawUnderline_Painter(Painter* painter, _tBITMAPINFOHEADER* target);
// Reports the current page's media objects (a null array and 0 without any); 1.
int sendMediaLink_Painter(Painter* painter, FennikResultCallback callback);

// The engine's calls of the two: only while the viewer is idle, under an escape point (0
// when an engine stop ends them); their results. `values`: mode, x1, y, x2, a word not
// read, width, line kind, colour, as setUnderline_Painter takes them.
int B_DrawUnderline(Painter* painter, const int32_t* values, FennikResultCallback callback);
int B_SendMediaLink(Painter* painter, FennikResultCallback callback);

// The underlines and slide notes go with the Painter.
void freeUnderlinesAndNotes(Painter* painter);
// The page model's slide-note hook: notes go to the open document's Painter.
void InstallPainterModelHooks();
