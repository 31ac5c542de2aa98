#include "model/kdw_sheet.h"

#include <algorithm>

#include "kdw_lists.h"

using kdw::CountOf;

namespace {

// The format of cells no range gives one.
constexpr int kNoRangeFormat = 15;

// Writes an empty sub-record of a kind: it stands for an empty row, cell or list.
void WriteEmpty(KDWStream* stream, uint8_t kind) { stream->WriteCommonHeader(kind, 0); }

// Reads the sub-records of a body one by one: the reader is handed each one's kind and
// declared length (clipped to the body) at its content, and the stream is then moved to
// its declared end.
template <class Each>
uint32_t ForEachSubRecord(KDWStream* stream, uint32_t length, Each&& each)
{
    KDWBodyReader body(stream, length);
    while (body.Left() >= kKDWCommonHeaderSize) {
        uint32_t header = 0;
        body >> header;
        auto kind = static_cast<uint8_t>(header >> 24);
        uint32_t subLength = std::min(header & kKDWMaxRecordLength, body.Left());
        each(kind, subLength, body.Left() - subLength);
        body.Skip(subLength);
    }
    return body.Finish();
}

}  // namespace

// ---- ranges

int KDWRCInfo::Read(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    body >> isRow >> first >> last >> size16 >> formatId >> hidden;
    size = size16;
    if (body.More()) {
        body >> size;
    }
    return static_cast<int>(body.Finish());
}

int KDWRCInfo::Write(KDWStream* stream) const
{
    *stream << isRow << first << last << size16 << formatId << hidden << size;
    return 18;
}

// ---- cells

void KDWCell::GetSaveSize(int& total)
{
    total += 11 + 2 * static_cast<int>(text.length()) + 4 * static_cast<int>(runs != nullptr ? runs->count() : 0) + 2;
}

int KDWCell::Read(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    body >> formatWord >> charCount >> numeric;
    uint32_t n = body.Fits(CountOf(charCount), 2) ? CountOf(charCount) : body.Left() / 2;
    text = BString();
    body.Text(text, n);
    charCount = static_cast<int16_t>(n);
    KDWDelete(runs);
    runs = nullptr;
    if (body.More()) {
        int32_t runCount = 0;
        body >> runCount;
        uint32_t m = body.Fits(CountOf(runCount), 4) ? CountOf(runCount) : body.Left() / 4;
        if (m > 0 && (runs = KDWNew<BArray<KDWCellFontRun>>()) != nullptr && runs->resize(m) == 0) {
            KDWDelete(runs);
            runs = nullptr;
        }
        for (uint32_t i = 0; i < m; ++i) {
            KDWCellFontRun run{};
            body >> run.fontId >> run.end;
            if (runs != nullptr) {
                (*runs)[i] = run;
            }
        }
    }
    if (body.More()) {
        body >> cellValue;
    }
    return static_cast<int>(body.Finish());
}

int KDWCell::Write(KDWStream* stream)
{
    charCount = static_cast<int16_t>(std::min<uint32_t>(text.length(), INT16_MAX));
    auto runCount = static_cast<int32_t>(runs != nullptr ? runs->count() : 0);
    *stream << formatWord << charCount << numeric;
    stream->Write(text, static_cast<uint32_t>(charCount));
    *stream << runCount;
    for (int32_t i = 0; i < runCount; ++i) {
        *stream << (*runs)[i].fontId << (*runs)[i].end;
    }
    *stream << cellValue;
    return 11 + 2 * charCount + 4 * runCount;
}

void KDWCell::ResetFindMark()
{
    hits.resize(0);
    currentFirst = -1;
    currentLast = -1;
}

void KDWCell::AddSearchIndex(int32_t start, int32_t end) { hits.Add(_SearchIndex{start, end}); }

void KDWCell::SetSearchIndex(int32_t start, int32_t end)
{
    currentFirst = start;
    currentLast = end;
}

bool KDWCell::InSearchRange(int32_t i) const
{
    for (uint32_t h = 0; h < hits.count(); ++h) {
        if (i >= hits[h].start && i <= hits[h].end) {
            return true;
        }
    }
    return false;
}

// ---- rows

void KDWRow::GetSaveSize(int& total)
{
    total += 2;
    for (uint32_t i = 0; i < cells.count(); ++i) {
        if (cells[i] != nullptr) {
            cells[i]->GetSaveSize(total);
        }
        total += 4;
    }
}

int KDWRow::CellReSize(int16_t n)
{
    uint32_t count = CountOf(n);
    for (uint32_t i = count; i < cells.count(); ++i) {
        KDWDelete(cells[i]);
        cells[i] = nullptr;
    }
    return cells.resize(count);
}

void KDWRow::ResetFindMark()
{
    for (uint32_t i = 0; i < cells.count(); ++i) {
        if (cells[i] != nullptr) {
            cells[i]->ResetFindMark();
        }
    }
}

int KDWRow::Read(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    CellReSize(0);
    int16_t n = 0;
    body >> n;
    uint32_t slots = std::min(CountOf(n), body.Left() / kKDWCommonHeaderSize);
    for (uint32_t i = 0; i < slots && body.Left() >= kKDWCommonHeaderSize; ++i) {
        uint32_t at = stream->Tell();
        uint8_t kind = 0;
        uint32_t cellLength = 0;
        stream->ReadCommonHeader(kind, cellLength);
        if (kind != kKDWCell) {
            stream->Seek(at);
            break;
        }
        cellLength = std::min(cellLength, body.Left() - kKDWCommonHeaderSize);
        KDWCell* cell = nullptr;
        if (cellLength > 0 && (cell = KDWNew<KDWCell>()) != nullptr) {
            cell->Read(stream, cellLength);
        }
        if (cells.Add(cell) == nullptr) {
            KDWDelete(cell);
            break;
        }
        body.Skip(kKDWCommonHeaderSize + cellLength);
    }
    return static_cast<int>(body.Finish());
}

int KDWRow::Write(KDWStream* stream)
{
    auto n = static_cast<int16_t>(std::min<uint32_t>(cells.count(), INT16_MAX));
    int written = 2;
    *stream << n;
    for (int i = 0; i < n; ++i) {
        if (cells[i] == nullptr) {
            WriteEmpty(stream, kKDWCell);
            written += 4;
        } else {
            written += KDWWriteFramed(stream, kKDWCell, [&] { cells[i]->Write(stream); });
        }
    }
    return written;
}

// ---- merged ranges

int KDWMergedCell::Read(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    body >> firstCol >> firstRow >> lastCol >> lastRow;
    return static_cast<int>(body.Finish());
}

int KDWMergedCell::Write(KDWStream* stream) const
{
    *stream << firstCol << firstRow << lastCol << lastRow;
    return 16;
}

KDWMergeCellsManage::~KDWMergeCellsManage()
{
    ReSize(0);
    FreeTable();
}

void KDWMergeCellsManage::FreeTable()
{
    TqFree(table);
    table = nullptr;
}

int KDWMergeCellsManage::ReSize(uint32_t n)
{
    for (uint32_t i = n; i < ranges.count(); ++i) {
        KDWDelete(ranges[i]);
        ranges[i] = nullptr;
    }
    sorted = 0;
    return ranges.resize(n);
}

int KDWMergeCellsManage::Add(KDWMergedCell* range)
{
    if (range == nullptr || ranges.Add(range) == nullptr) {
        return 0;
    }
    sorted = 0;
    return 1;
}

void KDWMergeCellsManage::SortMergedCells()
{
    if (sorted != 0) {
        return;
    }
    FreeTable();
    listMode = 1;
    // Insertion by (firstRow, firstCol); equal keys keep their order. Null slots go.
    BArray<KDWMergedCell*> order;
    for (uint32_t i = 0; i < ranges.count(); ++i) {
        KDWMergedCell* r = ranges[i];
        if (r == nullptr) {
            continue;
        }
        uint32_t at = order.count();
        while (at > 0 && (order[at - 1]->firstRow > r->firstRow ||
                          (order[at - 1]->firstRow == r->firstRow && order[at - 1]->firstCol > r->firstCol))) {
            --at;
        }
        if (order.InsertAt(at, r) == 0) {
            return;  // memory failed: the ranges stay as they were, unsorted
        }
    }
    if (order.count() == 0) {
        minRow = maxRow = minCol = maxCol = 0;
        return;
    }
    ranges.resize(order.count());
    minRow = minCol = INT32_MAX;
    maxRow = maxCol = INT32_MIN;
    for (uint32_t i = 0; i < order.count(); ++i) {
        ranges[i] = order[i];
        minRow = std::min(minRow, order[i]->firstRow);
        minCol = std::min(minCol, order[i]->firstCol);
        maxRow = std::max(maxRow, order[i]->lastRow);
        maxCol = std::max(maxCol, order[i]->lastCol);
    }
    BuildTable();
    sorted = 1;
}

// The table covers the bounds of all ranges with one pointer per cell. Its size is counted
// in 64 bits from the file's values and taken only under the limit; a range whose first
// exceeds its last holds no cell and is left out. Merged ranges never overlap, so together
// they cover no more cells than the table has: ranges that do (a forged sheet repeating one
// range) would make filling the table cost far more than the table, and stay in list mode.
void KDWMergeCellsManage::BuildTable()
{
    int64_t cols = static_cast<int64_t>(maxCol) - minCol + 1;
    int64_t rowsSpan = static_cast<int64_t>(maxRow) - minRow + 1;
    // Each side is checked first: two sides of 2^32 multiply to 0 in 64 bits.
    auto fits = [](int64_t w, int64_t h, int64_t limit) {
        return w > 0 && h > 0 && w < limit && h < limit && w * h < limit;
    };
    const auto limit = static_cast<int64_t>(kMaxTableEntries);
    if (!fits(cols, rowsSpan, limit)) {
        return;
    }
    auto entries = static_cast<uint32_t>(cols * rowsSpan);
    int64_t covered = 0;
    for (uint32_t i = 0; i < ranges.count(); ++i) {
        const KDWMergedCell* r = ranges[i];
        int64_t w = static_cast<int64_t>(r->lastCol) - r->firstCol + 1;
        int64_t h = static_cast<int64_t>(r->lastRow) - r->firstRow + 1;
        covered += w > 0 && h > 0 ? w * h : 0;
        if (covered > entries) {
            return;
        }
    }
    table = static_cast<KDWMergedCell**>(TqCalloc(static_cast<int>(entries), static_cast<int>(sizeof(KDWMergedCell*))));
    if (table == nullptr) {
        return;
    }
    listMode = 0;
    for (uint32_t i = 0; i < ranges.count(); ++i) {
        KDWMergedCell* r = ranges[i];
        for (int64_t row = r->firstRow; row <= r->lastRow; ++row) {
            for (int64_t col = r->firstCol; col <= r->lastCol; ++col) {
                table[(row - minRow) * cols + (col - minCol)] = r;
            }
        }
    }
}

KDWMergedCell* KDWMergeCellsManage::GetMergedCells(int32_t row, int32_t col) const
{
    uint32_t n = ranges.count();
    if (n == 0) {
        return nullptr;
    }
    if (listMode == 0 && table != nullptr) {
        if (!InBound(row, col)) {
            return nullptr;
        }
        int64_t cols = static_cast<int64_t>(maxCol) - minCol + 1;
        return table[(static_cast<int64_t>(row) - minRow) * cols + (col - minCol)];
    }
    int start = static_cast<int>(n) - 1;
    if (n >= 3) {
        if (!InBound(row, col)) {
            return nullptr;
        }
        int lo = 0;
        int hi = static_cast<int>(n) - 1;
        int mid = static_cast<int>(0.5 + hi * 0.5);
        while (mid != hi && mid != lo) {
            int32_t key = ranges[mid]->firstRow;
            if (row < key) {
                hi = mid;
                mid = lo + static_cast<int>((mid - lo) * 0.5);
            } else if (row > key) {
                lo = mid;
                mid = static_cast<int>(0.5 + (mid + hi) * 0.5);
            } else {
                while (mid + 1 < static_cast<int>(n) && ranges[mid + 1]->firstRow == key &&
                       ranges[mid + 1]->firstCol <= col) {
                    ++mid;
                }
                break;
            }
        }
        start = mid;
    }
    for (int i = start; i >= 0; --i) {
        KDWMergedCell* r = ranges[i];
        if (r != nullptr && r->firstRow <= row && r->Contains(row, col)) {
            return r;
        }
    }
    return nullptr;
}

// ---- the sheet

KDWSheet::~KDWSheet()
{
    RowReSize(0);
    RCInfoReSize(0);
}

int KDWSheet::RowReSize(uint32_t n)
{
    for (uint32_t i = rows.count(); i-- > n;) {
        KDWDelete(rows[i]);
        rows[i] = nullptr;
    }
    if (rows.resize(n) == 0) {
        rowCount = rows.count();
        return 0;
    }
    rowCount = n;
    return 1;
}

int KDWSheet::RCInfoReSize(uint32_t n)
{
    for (uint32_t i = n; i < rcInfos.count(); ++i) {
        KDWDelete(rcInfos[i]);
        rcInfos[i] = nullptr;
    }
    return rcInfos.resize(n);
}

void KDWSheet::setMargin(int32_t left, int32_t right, int32_t top, int32_t bottom, int32_t header, int32_t footer)
{
    print.leftMargin = left;
    print.rightMargin = right;
    print.topMargin = top;
    print.bottomMargin = bottom;
    print.headerMargin = header;
    print.footerMargin = footer;
}

void KDWSheet::setHeader(const BString& text)
{
    print.header = text;
    print.headerLength = static_cast<uint16_t>(std::min<uint32_t>(text.length(), UINT16_MAX));
}

void KDWSheet::setFooter(const BString& text)
{
    print.footer = text;
    print.footerLength = static_cast<uint16_t>(std::min<uint32_t>(text.length(), UINT16_MAX));
}

KDWRCInfo* KDWSheet::GetRCInfo(uint32_t index, bool isRow) const
{
    for (uint32_t i = 0; i < rcInfos.count(); ++i) {
        KDWRCInfo* r = rcInfos[i];
        if (r == nullptr || (r->isRow != 0) != isRow) {
            continue;
        }
        if (index < r->first) {
            return nullptr;
        }
        if (r->last >= index) {
            return r;
        }
    }
    return nullptr;
}

int KDWSheet::GetTmpFormat(uint32_t row, uint32_t col) const
{
    const KDWRCInfo* rowRange = GetRCInfo(row, true);
    const KDWRCInfo* colRange = GetRCInfo(col, false);
    int r = rowRange != nullptr ? rowRange->formatId : kNoRangeFormat;
    if (colRange != nullptr) {
        int c = colRange->formatId;
        if (c != kNoRangeFormat && (r == c || r == kNoRangeFormat)) {
            return c;
        }
    }
    return r;
}

int KDWSheet::GetFormat(uint32_t row, uint32_t col) const
{
    if (row < rowCount && row < rows.count() && rows[row] != nullptr) {
        const KDWRow* r = rows[row];
        if (col < r->cells.count() && r->cells[col] != nullptr) {
            return r->cells[col]->formatWord & 0x0FFF;
        }
    }
    return GetTmpFormat(row, col);
}

void KDWSheet::ResetFindMark()
{
    for (uint32_t i = 0; i < rowCount && i < rows.count(); ++i) {
        if (rows[i] != nullptr) {
            rows[i]->ResetFindMark();
        }
    }
}

int KDWSheet::ReadSheetInfo(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    body >> defaultColWidth >> defaultRowHeight >> showGridLines >> view1 >> view2 >> view3 >> view4 >> rowCount;
    if (body.More()) {
        body >> viewFlag;
    }
    if (body.More()) {
        body >> sheetFlag;
    }
    if (body.More()) {
        body >> print.printGridLines >> print.leftMargin >> print.rightMargin >> print.topMargin >>
            print.bottomMargin >> print.headerMargin >> print.footerMargin;
        uint16_t n = 0;
        body >> n;
        BString text;
        body.Text(text, body.Fits(n, 2) ? n : 0);
        setHeader(text);
        body >> n;
        text = BString();
        body.Text(text, body.Fits(n, 2) ? n : 0);
        setFooter(text);
    }
    return static_cast<int>(body.Finish());
}

int KDWSheet::WriteSheetInfo(KDWStream* stream)
{
    return KDWWriteFramed(stream, kKDWSheetInfo, [&] {
        *stream << defaultColWidth << defaultRowHeight << showGridLines << view1 << view2 << view3 << view4 << rowCount;
        *stream << viewFlag << sheetFlag << print.printGridLines << print.leftMargin << print.rightMargin
                << print.topMargin << print.bottomMargin << print.headerMargin << print.footerMargin;
        auto headerLength = static_cast<uint16_t>(std::min<uint32_t>(print.header.length(), UINT16_MAX));
        auto footerLength = static_cast<uint16_t>(std::min<uint32_t>(print.footer.length(), UINT16_MAX));
        *stream << headerLength;
        stream->Write(print.header, headerLength);
        *stream << footerLength;
        stream->Write(print.footer, footerLength);
    });
}

int KDWSheet::ReadRCInfo(KDWStream* stream, uint32_t length)
{
    KDWRCInfo* range = KDWNew<KDWRCInfo>();
    if (range == nullptr) {
        return 0;
    }
    int n = range->Read(stream, length);
    if (rcInfos.Add(range) == nullptr) {
        KDWDelete(range);
    }
    return n;
}

int KDWSheet::WriteRCInfo(KDWStream* stream)
{
    int written = 0;
    for (uint32_t i = 0; i < rcInfos.count(); ++i) {
        if (rcInfos[i] != nullptr) {
            written += KDWWriteFramed(stream, kKDWRCInfo, [&] { rcInfos[i]->Write(stream); });
        }
    }
    if (written == 0) {
        WriteEmpty(stream, kKDWRCInfo);
        written = 4;
    }
    return written;
}

int KDWSheet::ReadRow(KDWStream* stream, uint32_t length)
{
    if (rowCursor < 0 || static_cast<uint32_t>(rowCursor) >= rows.count()) {
        return 0;
    }
    KDWRow* row = nullptr;
    int n = 0;
    if (length > 0 && (row = KDWNew<KDWRow>()) != nullptr) {
        n = row->Read(stream, length);
    }
    KDWDelete(rows[rowCursor]);
    rows[rowCursor] = row;
    ++rowCursor;
    return n;
}

int KDWSheet::WriteRows(KDWStream* stream)
{
    int written = 0;
    for (uint32_t i = 0; i < rowCount; ++i) {
        KDWRow* row = i < rows.count() ? rows[i] : nullptr;
        if (row == nullptr) {
            WriteEmpty(stream, kKDWRow);
            written += 4;
        } else {
            written += KDWWriteFramed(stream, kKDWRow, [&] { row->Write(stream); });
        }
    }
    return written;
}

int KDWSheet::ReadMergedCell(KDWStream* stream, uint32_t length)
{
    KDWMergedCell* range = KDWNew<KDWMergedCell>();
    if (range == nullptr) {
        return 0;
    }
    int n = range->Read(stream, length);
    if (AddMergeCell(range) == 0) {
        KDWDelete(range);
    }
    return n;
}

int KDWSheet::WriteMergedCells(KDWStream* stream)
{
    int written = 0;
    for (uint32_t i = 0; i < merged.ranges.count(); ++i) {
        if (merged.ranges[i] != nullptr) {
            written += KDWWriteFramed(stream, kKDWMergedCell, [&] { merged.ranges[i]->Write(stream); });
        }
    }
    if (written == 0) {
        WriteEmpty(stream, kKDWMergedCell);
        written = 4;
    }
    return written;
}

int KDWSheet::Read(KDWStream* stream, uint32_t length)
{
    rowCursor = 0;
    uint32_t consumed = ForEachSubRecord(stream, length, [&](uint8_t kind, uint32_t subLength, uint32_t after) {
        switch (kind) {
            case kKDWSheetInfo:
                if (subLength > 0) {
                    ReadSheetInfo(stream, subLength);
                }
                // Every row slot takes at least its 4-byte header: more slots than the body
                // can hold are not made.
                RowReSize(std::min(rowCount, after / kKDWCommonHeaderSize));
                break;
            case kKDWRCInfo:
                if (subLength > 0) {
                    ReadRCInfo(stream, subLength);
                }
                break;
            case kKDWRow: ReadRow(stream, subLength); break;
            case kKDWMergedCell:
                if (subLength > 0) {
                    ReadMergedCell(stream, subLength);
                }
                break;
            default: break;
        }
    });
    rowCursor = 0;
    SortMergedCells();
    return static_cast<int>(consumed);
}

int KDWSheet::Write(KDWStream* stream)
{
    return KDWWriteFramed(stream, kKDWSheet, [&] {
        WriteSheetInfo(stream);
        WriteRCInfo(stream);
        WriteRows(stream);
        WriteMergedCells(stream);
    });
}

void KDWSheet::GetSaveSizeSheetInfo(int& total)
{
    total += 4 + 17 + 2 + 25 + 4 + 2 * static_cast<int>(print.header.length() + print.footer.length());
}

void KDWSheet::GetSaveSizeRCInfo(int& total) { total += 4 + 22 * static_cast<int>(rcInfos.count()); }

void KDWSheet::GetSaveSizeRows(int& total)
{
    for (uint32_t i = 0; i < rowCount && i < rows.count(); ++i) {
        total += 4;
        if (rows[i] != nullptr) {
            rows[i]->GetSaveSize(total);
        }
    }
}

void KDWSheet::GetSaveSizeMergedCells(int& total) { total += 4 + 20 * static_cast<int>(merged.ranges.count()); }

void KDWSheet::GetSaveSize(int& total)
{
    GetSaveSizeSheetInfo(total);
    GetSaveSizeRCInfo(total);
    GetSaveSizeRows(total);
    GetSaveSizeMergedCells(total);
    total += 4;
}
