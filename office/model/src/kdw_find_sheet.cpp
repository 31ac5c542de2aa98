// Find on spreadsheet pages: the sheet grid walked cell by cell, and a sheet laid out as
// text lines walked one line at a time.
#include "kdw_find_lines.h"

#include "model/kdw_sheet.h"

using kdw_find::Match;
using kdw_find::SearchedLine;

namespace {

KDWCell* CellAt(const KDWSheet* sheet, int row, int column)
{
    if (row < 0 || static_cast<uint32_t>(row) >= sheet->rows.count() || sheet->rows[row] == nullptr) {
        return nullptr;
    }
    const KDWRow* cells = sheet->rows[row];
    return column >= 0 && static_cast<uint32_t>(column) < cells->cells.count() ? cells->cells[column] : nullptr;
}

int CellCount(const KDWSheet* sheet, int row)
{
    KDWRow* cells = row >= 0 && static_cast<uint32_t>(row) < sheet->rows.count() ? sheet->rows[row] : nullptr;
    return cells != nullptr ? cells->GetCellSize() : 0;
}

}  // namespace

// The whole grid's occurrences go into the cells' hit lists, and are counted, on the first
// call of a search: the calls after it only move the current hit.
int KDWDoc::FindStrInGrid(const BString& text, bool wholeWord, bool caseSensitive, bool forward, KDWPage* page,
                          char counting)
{
    KDWSheet* sheet = page->GetSheet();
    int rows = static_cast<int>(sheet->rows.count());
    int length = static_cast<int>(text.length());
    int wanted = forward ? 1 : 0;
    KDWCell* hit = CellAt(sheet, hitLine, hitRun);
    bool hitHolds = hit != nullptr && hitPos >= 0 && static_cast<uint32_t>(hitPos) < hit->text.length();
    if (lastDirection >= 0 && lastDirection != wanted && hitHolds) {
        cellRow = hitLine;
        cellColumn = hitRun;
        searchPos = forward ? hitPos + 1 : (hitPos > 0 ? hitPos - 1 : -2);
    }
    // As on lines, a kept hit must still name units of a cell of this sheet.
    bool holds = cellRow >= 0 && cellRow < rows && cellColumn >= 0 &&
                 (cellColumn < CellCount(sheet, cellRow) || CellCount(sheet, cellRow) == 0) &&
                 (hitLine == -1 || hitHolds);
    if (lastDirection != -1 && !holds) {
        lastDirection = -1;
    }
    if (hit != nullptr) {
        hit->SetSearchIndex(-1, -1);
    }
    if (lastDirection == -1) {
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < CellCount(sheet, r); ++c) {
                KDWCell* cell = CellAt(sheet, r, c);
                if (cell == nullptr) {
                    continue;
                }
                cell->ResetFindMark();
                for (int at = Match(cell->text, text, 0, true, wholeWord, caseSensitive); at >= 0;
                     at = Match(cell->text, text, at + length, true, wholeWord, caseSensitive)) {
                    cell->AddSearchIndex(at, at + length - 1);
                    AddFindCount(counting);
                }
            }
        }
        cellRow = forward ? 0 : rows - 1;
        cellColumn = forward ? 0 : CellCount(sheet, cellRow) - 1;
        searchPos = -1;
        hitLine = hitRun = -1;
    }
    lastDirection = wanted;
    int startRow = cellRow;
    int startColumn = cellColumn;
    for (int r = startRow; r >= 0 && r < rows; r += forward ? 1 : -1) {
        int first = r == startRow ? startColumn : (forward ? 0 : CellCount(sheet, r) - 1);
        for (int c = first; c >= 0 && c < CellCount(sheet, r); c += forward ? 1 : -1) {
            KDWCell* cell = CellAt(sheet, r, c);
            // Only the cell the walk resumes in starts from the kept position.
            int from = r == startRow && c == startColumn ? searchPos : -1;
            if (cell == nullptr || from == -2) {
                continue;
            }
            int end = static_cast<int>(cell->text.length());
            int start = forward ? (from < 0 ? 0 : from) : (from == -1 ? end - 1 : from);
            int at = Match(cell->text, text, start, forward, wholeWord, caseSensitive);
            if (at >= 0) {
                cell->SetSearchIndex(at, at + length - 1);
                cellRow = hitLine = r;
                cellColumn = hitRun = c;
                hitPos = at;
                hitLength = length;
                searchPos = forward ? at + 1 : (at > 0 ? at - 1 : -2);
                return 1;
            }
        }
    }
    cellRow = forward ? rows : -1;
    return 0;
}

int KDWDoc::FindStrFromFixedXls(BString& text, bool wholeWord, bool caseSensitive, unsigned int direction,
                                KDWPage* page)
{
    BString wanted = kdw_find::ComposedSearchText(text);
    if (page == nullptr || wanted.isEmpty()) {
        return 0;
    }
    int n = page->GetDataSize();
    int length = static_cast<int>(wanted.length());
    bool forward = direction != 0;
    char counting = static_cast<char>(SetFindPage(1));
    if (page->searchPrepared == 0) {
        for (int i = 0; i < n; ++i) {
            SearchedLine line = SearchedLine::At(page, i, true, false);
            line.ClearMarks();
            BString lineText = line.Text();
            for (int at = Match(lineText, wanted, 0, true, wholeWord, caseSensitive); at >= 0;
                 at = Match(lineText, wanted, at + length, true, wholeWord, caseSensitive)) {
                line.Mark(at, at + length - 1, 1);
                AddFindCount(counting);
            }
        }
        page->searchPrepared = 1;
    }
    // The line cursor may come from another page: outside this one the walk starts over.
    if (lastDirection == -1 || cellRow < -1 || cellRow > n) {
        cellRow = forward ? -1 : n;
    }
    lastDirection = forward ? 1 : 0;
    BString lineText;
    SearchedLine::At(page, hitLine, true, false).ReadText(lineText, true);
    for (int i = cellRow + (forward ? 1 : -1); i >= 0 && i < n; i += forward ? 1 : -1) {
        SearchedLine line = SearchedLine::At(page, i, true, false);
        line.ReadText(lineText);
        int at = Match(lineText, wanted, forward ? 0 : static_cast<int>(lineText.length()) - 1, forward, wholeWord,
                       caseSensitive);
        if (at >= 0) {
            line.Mark(at, at + length - 1, 2);
            cellRow = hitLine = i;
            hitRun = 0;
            hitPos = at;
            hitLength = length;
            SetFindPage(0);
            return 1;
        }
    }
    cellRow = forward ? n : -1;
    hitLine = hitRun = -1;
    SetFindPage(0);
    return 0;
}
