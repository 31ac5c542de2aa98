// The Painter's creation and release, the opening of a document in it, and the switches
// between the normal, reflow and text-only views.
#pragma once

#include <cstdint>

#include "painter/painter.h"

// Fills a newly allocated record with its defaults and creates what it owns.
int init_Painter(Painter* painter);
// Releases everything the Painter owns; the values carried between documents go back to
// the status record.
void free_Painter(Painter* painter);
// Opens the document of `path` (checked by checkDocumentFilename) at its first page: 1, or 0
// with the error words of the failed step.
int OpenFilter_Painter(Painter* painter, int16_t ignored, const char* path, int length, void* callback);
void initPages_Painter(Painter* painter);
int addDefaultFont_Painter(Painter* painter);
// View-mode codes of setViewMode_Painter: 256 and 258 enter the editor that suits the
// document, 257 leaves it for the viewer (on the editor's page), 260 shows text only;
// other codes do nothing and answer 1.
enum : int {
    kViewModeEnterEditor = 256,
    kViewModeLeaveEditor = 257,
    kViewModeEnterWebEditor = 258,
    kViewModeEditorTextOnly = 260,
};
int setViewMode_Painter(Painter* painter, int mode, int redraw);
// Codes 258 (into the web view) and 259 (back to the pages) of the word and slide editors:
// the editor re-lays its document and the editing page is drawn again. 1, or 0 outside an
// editor or when the editor refuses the switch.
enum : int { kWebModeEnter = 258, kWebModeLeave = 259 };
int setWebMode_Painter(Painter* painter, int code);
int SetTextOnlyMode_Painter(Painter* painter);
int SetReflowMode_Painter(Painter* painter);
