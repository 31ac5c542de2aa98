// Find over the text lines of a page: the walk from the kept position, the marks, the
// painter's count, and the whole-page pass of a search's first call.
#include <algorithm>

#include "kdw_find_lines.h"

#include "model/kdw_painter_hooks.h"
#include "model/kdw_sheet.h"
#include "rt/engine_context.h"

using kdw_find::IsFixedLayout;
using kdw_find::IsGridPage;
using kdw_find::Match;
using kdw_find::SearchedLine;

void KDWDoc::AddFindCount(char counting)
{
    if (counting != 0 && gKDWPainterHooks.findHitCount != nullptr) {
        ++*gKDWPainterHooks.findHitCount();
    }
}

int KDWDoc::SetFindPage(char done)
{
    BArray<int>* counted = gKDWPainterHooks.countedFindPages != nullptr ? gKDWPainterHooks.countedFindPages() : nullptr;
    if (counted == nullptr) {
        return done != 0 ? 1 : 0;
    }
    int page = kdw_find::SearchedPageNumber();
    // From the end: the page searched again and again is the one listed last.
    bool listed = false;
    for (uint32_t i = counted->count(); i > 0 && !listed; --i) {
        listed = (*counted)[i - 1] == page;
    }
    if (done != 0) {
        return listed ? 0 : 1;
    }
    if (listed) {
        return 0;
    }
    // The list's room grows by doubling: each request to the heap pool walks its blocks.
    uint32_t n = counted->count();
    if ((n + 1) * sizeof(int) > counted->capacity() && counted->resize(2 * n + 1) == 0) {
        return 0;
    }
    if (counted->resize(n + 1) != 0) {
        (*counted)[n] = page;
    }
    return 0;
}

int KDWDoc::ConsecutiveStrFind(const BString& lineText, const BString& text, const SearchedLine& line,
                               bool caseSensitive, unsigned int direction, int hit, char counting)
{
    if (!kdw_find::RepeatsItself(text, caseSensitive)) {
        return 0;
    }
    int length = static_cast<int>(text.length());
    int limit = static_cast<int>(lineText.length()) - length;
    int found = 0;
    for (int step = 1; step < length; ++step) {
        int at = direction != 0 ? hit + step : hit - step;
        if (at < 0 || at > limit || !kdw_find::OccursAt(lineText, at, text, caseSensitive)) {
            continue;
        }
        ++found;
        AddFindCount(counting);
        int edge = direction != 0 ? at + length - 1 : at;
        line.Mark(edge, edge, 1);
    }
    return found;
}

int KDWDoc::FindStr(BString& text, bool wholeWord, bool caseSensitive, unsigned int direction, KDWPage* page,
                    unsigned short flags)
{
    BString wanted = kdw_find::ComposedSearchText(text);
    // An empty text would match at every position without ever moving on.
    if (page == nullptr || wanted.isEmpty()) {
        return 0;
    }
    bool forward = direction != 0;
    char counting = static_cast<char>(SetFindPage(1));
    int found = IsGridPage(page, flags)
                    ? FindStrInGrid(wanted, wholeWord, caseSensitive, forward, page, counting)
                    : FindStrInLines(wanted, wholeWord, caseSensitive, forward, page, IsFixedLayout(flags), counting);
    SetFindPage(0);
    return found;
}

// A kept position may come from another page, or from this page before it was read again:
// it is used only while it still names a line of this page and a place inside it.
bool KDWDoc::LinePositionHolds(const KDWPage* page, bool fixedLayout) const
{
    if (lineIndex < 0 || lineIndex >= page->GetDataSize()) {
        return false;
    }
    SearchedLine line = SearchedLine::At(page, lineIndex, fixedLayout);
    if (line.Exists() && searchPos > line.Length()) {
        return false;
    }
    return hitLine == -1 || HitHolds(page, fixedLayout);
}

bool KDWDoc::HitHolds(const KDWPage* page, bool fixedLayout) const
{
    if (hitLine < 0 || hitLine >= page->GetDataSize()) {
        return false;
    }
    SearchedLine hit = SearchedLine::At(page, hitLine, fixedLayout);
    return hit.Exists() && hitPos >= 0 && hitLength >= 0 && int64_t{hitPos} + hitLength <= hit.Length();
}

// After a change of direction the walk starts next to the current hit: forward just after
// its first unit, backward just before it.
void KDWDoc::ContinueFromHit(bool forward)
{
    lineIndex = hitLine;
    searchPos = forward ? hitPos + 1 : (hitPos > 0 ? hitPos - 1 : -2);
}

int KDWDoc::FindStrInLines(const BString& text, bool wholeWord, bool caseSensitive, bool forward, KDWPage* page,
                           bool fixedLayout, char counting)
{
    int n = page->GetDataSize();
    int length = static_cast<int>(text.length());
    int wanted = forward ? 1 : 0;
    if (lastDirection >= 0 && lastDirection != wanted && HitHolds(page, fixedLayout)) {
        ContinueFromHit(forward);
    }
    if (lastDirection != -1 && !LinePositionHolds(page, fixedLayout)) {
        lastDirection = -1;
    }
    bool wholePage = lastDirection == -1;
    if (wholePage) {
        lineIndex = forward ? 0 : n - 1;
        searchPos = -1;
        runIndex = 0;
        hitLine = hitRun = -1;
    }
    lastDirection = wanted;

    bool found = false;
    int from = searchPos;
    BString& lineText = searchedLine_;
    for (int i = lineIndex; i >= 0 && i < n; i += forward ? 1 : -1, from = -1) {
        SearchedLine line = SearchedLine::At(page, i, fixedLayout);
        if (!line.Exists()) {
            continue;
        }
        line.ReadText(lineText, true);
        int end = static_cast<int>(lineText.length());
        int start = forward ? std::max(from, 0) : (from == -1 ? end - 1 : from);
        for (int at = Match(lineText, text, start, forward, wholeWord, caseSensitive); at >= 0;
             at = Match(lineText, text, forward ? at + length : at - length, forward, wholeWord, caseSensitive)) {
            AddFindCount(counting);
            if (found) {
                line.Mark(at, at + length - 1, 1);
            } else {
                found = true;
                line.Mark(at, at + length - 1, 2);
                lineIndex = hitLine = i;
                runIndex = hitRun = 0;
                hitPos = at;
                hitLength = length;
                searchPos = forward ? at + 1 : (at > 0 ? at - 1 : -2);
                if (!wholePage) {
                    return 1;
                }
            }
            if (!wholeWord) {
                ConsecutiveStrFind(lineText, text, line, caseSensitive, forward ? 1 : 0, at, counting);
            }
        }
    }
    if (found) {
        return 1;
    }
    // Past the page's last line in this direction: a further call starts the page over.
    lineIndex = forward ? n : -1;
    searchPos = hitPos - hitLength >= 0 ? hitPos - hitLength : -2;
    return 0;
}

void KDWDoc::PreFindStr(BString& text, bool wholeWord, bool caseSensitive, unsigned int /*direction*/, KDWPage* page,
                        unsigned short flags)
{
    BString wanted = kdw_find::ComposedSearchText(text);
    if (page == nullptr || wanted.isEmpty() || page->searchPrepared != 0) {
        return;
    }
    page->searchPrepared = 1;
    int length = static_cast<int>(wanted.length());
    if (IsGridPage(page, flags)) {
        KDWSheet* sheet = page->GetSheet();
        for (uint32_t r = 0; r < sheet->rows.count(); ++r) {
            KDWRow* row = sheet->rows[r];
            for (uint32_t c = 0; row != nullptr && c < row->cells.count(); ++c) {
                KDWCell* cell = row->cells[c];
                for (int at = cell != nullptr ? Match(cell->text, wanted, 0, true, wholeWord, caseSensitive) : -1;
                     at >= 0; at = Match(cell->text, wanted, at + length, true, wholeWord, caseSensitive)) {
                    cell->AddSearchIndex(at, at + length - 1);
                }
            }
        }
        return;
    }
    bool fixedLayout = IsFixedLayout(flags);
    if (fixedLayout) {
        for (int i = 0; i < page->GetDataSize(); ++i) {
            SearchedLine line = SearchedLine::At(page, i, true, false);
            BString lineText = line.Text();
            for (int at = Match(lineText, wanted, 0, true, wholeWord, caseSensitive); at >= 0;
                 at = Match(lineText, wanted, at + length, true, wholeWord, caseSensitive)) {
                line.Mark(at, at + length - 1, 1);
            }
        }
        return;
    }
    // The page's text joined in page order, each unit remembered with its line.
    BString joined;
    BArray<int> lineOf;
    BArray<int> lineStart;
    for (int i = 0; i < page->GetDataSize(); ++i) {
        SearchedLine line = SearchedLine::At(page, i, false);
        line.ClearMarks();
        BString lineText = line.Text();
        int start = static_cast<int>(joined.length());
        joined += lineText;
        for (uint32_t k = 0; k < lineText.length(); ++k) {
            lineOf.Add(i);
            lineStart.Add(start);
        }
    }
    // With the heap too full to remember every unit's line, the page is left unmarked and
    // unprepared, for a later call to try again.
    if (lineOf.count() != joined.length() || lineStart.count() != joined.length()) {
        page->searchPrepared = 0;
        return;
    }
    for (int at = Match(joined, wanted, 0, true, wholeWord, caseSensitive); at >= 0;
         at = Match(joined, wanted, at + 1, true, wholeWord, caseSensitive)) {
        for (int k = at; k < at + length; ++k) {
            SearchedLine::At(page, lineOf[k], false).Mark(k - lineStart[k], k - lineStart[k], 1);
        }
    }
}

int KDWDoc::ResetFindMark(KDWPage* page, char all)
{
    if (page == nullptr) {
        return 0;
    }
    page->searchPrepared = 0;
    const int32_t* kept = g_FennikThreadAtom.internalStringPositions;
    for (int i = 0; i < page->GetDataSize(); ++i) {
        SearchedLine line = SearchedLine::At(page, i, false);
        if (all != 0 || i < kept[0] || i > kept[1]) {
            line.ClearMarks();
            continue;
        }
        line.ClearMarks(
            [&](int run, int unit) { return run >= kept[2] && run < kept[3] && unit >= kept[4] && unit < kept[5]; });
    }
    if (KDWSheet* sheet = page->GetSheet()) {
        sheet->ResetFindMark();
        hitLine = hitRun = -1;
        // On a grid the selected word is its cell's current range.
        KDWRow* row =
            kept[0] >= 0 && static_cast<uint32_t>(kept[0]) < sheet->rows.count() ? sheet->rows[kept[0]] : nullptr;
        KDWCell* cell = row != nullptr && kept[2] >= 0 && static_cast<uint32_t>(kept[2]) < row->cells.count()
                            ? row->cells[kept[2]]
                            : nullptr;
        if (all == 0 && cell != nullptr && IsGridPage(page, 0)) {
            cell->SetSearchIndex(kept[4], kept[5] - 1);
        }
    }
    return 1;
}
