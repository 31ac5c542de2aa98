// Body text that flows from page to page, across edits that reorder or insert whole pages.
// Such an edit leaves room before a later page (a short page put before full ones, an empty
// page put in), and the layout fills room wherever it next lays out a page's last line; so
// the edit fills it at once, and its undo first hands every line back to the body frame it
// stood in before the room was filled. Without that, whatever step first laid out the seam
// would change pages that no undo of it gives back.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"

class CPageArray;
class FennikDoc;

namespace page_flow {

// The document's body text flows over its pages (not a slide, master or web page).
bool Flows(const FennikDoc* doc, const CPageArray& pages);
// Room in `lines` for a count per body frame of pages `first` on; 0 when refused.
int RoomForLines(BArray<int32_t>& lines, const CPageArray& pages, int first);
// The line count of each body frame of pages `first` on, into the room made for them.
void KeepLines(BArray<int32_t>& lines, const CPageArray& pages, int first);
// The body lines of pages `first` on, in their order, handed to those pages' body frames by
// the kept counts (what is left over goes to the last frame); every line moved is marked.
// Asks for no memory; the count of lines moved.
int GiveLinesBack(const BArray<int32_t>& lines, CPageArray& pages, int first);
// The room before each page from `first` on filled: a page with no body line takes the first
// line of a later page, and every page's last line (from the page before `first`) is laid
// out again, so that it pulls up what fits, as the layout does where it next reaches it.
void FillRoom(FennikDoc* doc, CPageArray& pages, int first);
// The same left to the next pass: the pulls and the marks, no layout and no request; the
// count of them.
int MarkRoom(CPageArray& pages, int first);
// The body lines from the page before `first` on that lost their positions (those the calls
// above moved or marked) laid out; a mark an earlier step left on a laid-out line stays. 1
// when none is left; 0 when a refused request left one to the next pass.
int LayOutMarked(FennikDoc* doc, CPageArray& pages, int first);

}  // namespace page_flow
