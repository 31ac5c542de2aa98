// The text search, page by page: from where the last hit was, through the pages in the
// chosen direction with wrap-around, to the next hit shown; the search's state between
// requests; the end of the search mode.
#pragma once

#include "painter/painter.h"

// Result codes of FindAndGo_Painter.
enum : int {
    kFindNothing = 0,  // no hit, or the search ended without showing one
    kFindShown = 1,
    kFindBackAtStart = 16,  // the search came back to its start after showing hits
};
// Search-result words of the notices: before each page of a counted search, after an
// engine error ended the search.
constexpr int kFindNoticePage = 32;
constexpr int kFindNoticeError = 17;
constexpr uint16_t kCountedSearchRequest = 45;

// The engine's notice to the UI (search result word already set): the request's head and
// the code. None registered: no notices.
using SearchNoticeCall = void (*)(const _tagBASEEVENTTYPE& head, int code);
void RegisterSearchNotice(SearchNoticeCall call);

// Shows the next hit of `text` (UTF-8, else the system code page): 1 shown, 16 back at the
// start after hits, 0 nothing (also for empty text, no document or a picture document).
// An engine error restores the view, sends notice 17 and goes on to the caller.
int FindAndGo_Painter(Painter* painter, const char* text, char matchCase, char wholeWord, char backward,
                      const FindRequest* request);
// The document's find state back to "no hit"; with `full` also the Painter's counts, the
// last hit's position and text.
void resetFindEvent(Painter* painter, int full);
// A page read again while a search shows a hit gets its hits marked again (the search
// itself stays where it is); nothing without a search or in the editors.
void ResearchCurrentPage(Painter* painter);
// Leaves the search mode: the marks cleared and a redraw asked for. 1, or 0 in the viewer
// without a document or page.
int endSearchMode_Painter(Painter* painter);
// The search's page list emptied, made when `make` and missing; false when it could not be
// made.
bool emptyFindPages_Painter(Painter* painter, bool make);
void freeFindPages_Painter(Painter* painter);
// The page model counts its hits into the Painter's search (gKDWPainterHooks).
void InstallFindModelHooks();
