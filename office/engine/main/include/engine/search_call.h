// The engine's text search: a search event handed to the viewer's find, its outcome kept as
// the status record's search result for the UI.
#pragma once

#include "rt/event_queue.h"

extern "C" {

// Runs one find-next or find-previous of the event's text (a search event of request 45):
// the options stored in the Painter, the find state reset when the text, the case or the
// whole-word option changed, then the next hit shown; in the sheet editor its find, replace
// or replace all over the workbook's sheets. 1 always; the outcome is the search result (0
// also when refused: no document, the text player on, the viewer suspended).
int B_Search(const _tagBASEEVENTTYPE* event);
// 1 when the search event asks that nothing be redrawn after it (its fourth option 2), else 0.
int SearchAsksForNoRedraw(const _tagBASEEVENTTYPE* event);
// The search result while the viewer is idle, else 0.
int B_GetSearchResult();

}  // extern "C"
