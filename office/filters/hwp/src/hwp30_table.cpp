// HWP 3.0 boxes (special character 10): a head, a record per cell and a paragraph list per
// cell, made a table of cells or the text frame of a formula or hypertext; and the
// placement of a box, picture, drawing or line that does not flow with the text.
#include <algorithm>
#include <memory>
#include <new>
#include <set>
#include <utility>

#include "hwp/hwp30_import.h"
#include "hwp/hwp_common.h"
#include "hwp50_tags.h"
#include "hwp_frames.h"
#include "hwp30_units.h"
#include "hwp_line_marks.h"
#include "wordproc/char_set.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/imported_lines.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/section_info.h"
#include "wordproc/tables/cell_line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"

namespace hwp {

namespace {

// A box builds cells up to this many; the paragraphs of the others are read past.
constexpr size_t kMostCells = 4096;
constexpr uint16_t kFieldTextBit = 0x10;

}  // namespace

tagHwp30Placement tagHwp30Placement::read(const uint8_t* d)
{
    tagHwp30Placement place;
    place.position = d[8];
    place.wrap = d[9];
    place.x = CHwpCommon::GetShort(d, 10);
    place.y = CHwpCommon::GetShort(d, 12);
    place.width = CHwpCommon::GetWORD(d, 42);
    place.height = CHwpCommon::GetWORD(d, 44);
    return place;
}

tagHwp30BoxHead CHwpImport::readHwp30TableHead(const uint8_t* d)
{
    tagHwp30BoxHead head;
    static_cast<tagHwp30Placement&>(head) = tagHwp30Placement::read(d);
    head.flags = CHwpCommon::GetWORD(d, 14);
    // The outer margins as stored: left, right, top, bottom.
    for (int i = 0; i < 4; ++i) {
        head.outer[i] = CHwpCommon::GetWORD(d, 18 + 2 * static_cast<size_t>(i));
        head.inner[i] = CHwpCommon::GetWORD(d, 34 + 2 * static_cast<size_t>(i));
    }
    head.kind = CHwpCommon::GetWORD(d, 78);
    head.cells = CHwpCommon::GetWORD(d, 80);
    return head;
}

tagHwp30Cell CHwpImport::readHwp30CellInfo(const uint8_t* d)
{
    tagHwp30Cell cell;
    cell.colour = d[2];
    cell.x = CHwpCommon::GetWORD(d, 4);
    cell.y = CHwpCommon::GetWORD(d, 6);
    cell.width = CHwpCommon::GetWORD(d, 8);
    cell.height = CHwpCommon::GetWORD(d, 10);
    cell.heights[0] = CHwpCommon::GetWORD(d, 12);
    cell.heights[1] = CHwpCommon::GetWORD(d, 14);
    cell.layout = d[19];
    std::copy(d + 20, d + 24, cell.borders);
    cell.shade = d[24];
    cell.diagonal = d[25];
    return cell;
}

std::unique_ptr<CFrame> CHwpImport::processTable(bool skip, int64_t& counter)
{
    uint8_t data[tagHwp30BoxHead::kLength];
    if (readData(data, sizeof(data)) != sizeof(data)) {
        objectCut = true;
        return nullptr;
    }
    counter += sizeof(data);
    const tagHwp30BoxHead head = readHwp30TableHead(data);
    std::vector<tagHwp30Cell> cells;
    cells.reserve(std::min<size_t>(head.cells, kMostCells));
    for (uint16_t i = 0; i < head.cells; ++i) {
        uint8_t record[tagHwp30Cell::kLength];
        if (readData(record, sizeof(record)) != sizeof(record)) {
            objectCut = true;
            return nullptr;
        }
        counter += sizeof(record);
        cells.push_back(readHwp30CellInfo(record));
    }
    const int64_t height = runningHeight;
    const int paraId = currentParaId;
    const bool build = !skip && FirstPageReady(pageReady, sectionPending, [this] { return setFirstPage(); });
    std::unique_ptr<CFrame> frame;
    if (head.kind <= 1) {
        frame = createTable(head, cells, !build, counter);
    } else if (head.kind <= 3) {
        frame = createNumericalORHyper(head, cells, !build, counter);
    } else {
        // A kind this reader does not build: its cells' paragraphs are read past.
        for (size_t i = 0; i < cells.size() && !objectCut; ++i) {
            objectCut = !readBoxList(nullptr, true, 0, counter);
        }
    }
    runningHeight = height;
    currentParaId = paraId;
    if (frame == nullptr || objectCut || memoryShort) {
        return nullptr;
    }
    if (head.position != 0) {
        setFloatingInfo(*frame, head.wrap, head.position, head.x, head.y);
    }
    frame->m_rcDist =
        BRect(Twips30(head.outer[0]), Twips30(head.outer[2]), Twips30(head.outer[1]), Twips30(head.outer[3]));
    return frame;
}

bool CHwpImport::readBoxList(CLineList* lines, bool skip, int32_t columnWidth, int64_t& counter, bool field)
{
    if (skip || lines == nullptr) {
        return skipParaList(counter) != 0;
    }
    const int32_t outer = std::exchange(tableColumnWidth, columnWidth);
    const bool outerField = std::exchange(fieldText, field);
    const bool read = readListInto(lines, counter);
    tableColumnWidth = outer;
    fieldText = outerField;
    return read;
}

std::unique_ptr<CFrame> CHwpImport::createTable(const tagHwp30BoxHead& head, const std::vector<tagHwp30Cell>& cells,
                                                bool skip, int64_t& counter)
{
    const auto readPast = [&](size_t from) {
        for (size_t i = from; i < cells.size() && !objectCut; ++i) {
            objectCut = !readBoxList(nullptr, true, 0, counter);
        }
        return nullptr;
    };
    if (skip || cells.empty()) {
        return readPast(0);
    }
    std::unique_ptr<CFrame> frame = NewObjectFrame(
        *doc, CFrame::kTable, BRect(0, 0, Twips30(head.width), Twips30(head.height)), head.position == 0, false, false);
    CPage* firstPage = doc->bodyPages.getPage(1);
    auto* table = frame != nullptr && firstPage != nullptr ? new CBTable() : nullptr;
    if (table == nullptr) {
        memoryShort = true;
        return readPast(0);
    }
    frame->m_pContent = table;
    table->m_pFrame = frame.get();
    table->m_nTableID = doc->tableEngine.createNewTableID();
    if (head.position == 0) {
        // In the line as a table: the layout gives it the lines it takes.
        frame->m_flags[1] = static_cast<uint8_t>((frame->m_flags[1] & ~kAnchorMask) | kTableInLine);
    }
    // Rows by the cells' tops: a cell lower than the one before starts the next row.
    std::vector<size_t> rowStarts = {0};
    const size_t built = std::min(cells.size(), kMostCells);
    for (size_t i = 1; i < built; ++i) {
        if (cells[i].y > cells[i - 1].y) {
            rowStarts.push_back(i);
        }
    }
    // A top within one twip of an earlier cell's bottom meets it: no seam between the rows.
    std::set<int32_t> bottoms;
    int32_t largestRight = 0, largestBottom = 0;
    size_t index = 0;
    for (size_t r = 0; r < rowStarts.size(); ++r) {
        const size_t to = r + 1 < rowStarts.size() ? rowStarts[r + 1] : built;
        auto* row = new CCellList(table, static_cast<int>(to - rowStarts[r]));
        if (row == nullptr) {
            memoryShort = true;
            return readPast(index);
        }
        table->addCellList(row);
        CBCell* cell = row->getFirstCell();
        for (; index < to; ++index, cell = cell->m_pNext) {
            const tagHwp30Cell& c = cells[index];
            BRect box(Twips30(c.x), Twips30(c.y), Twips30(int64_t{c.x} + c.width), Twips30(int64_t{c.y} + c.height));
            if (const auto near = bottoms.lower_bound(box.top - 1); near != bottoms.end() && *near <= box.top + 1) {
                box.top = *near;
            }
            if (cell == nullptr || cell->createFrame(doc, firstPage, &box, nullptr) == nullptr) {
                memoryShort = true;
                return readPast(index);
            }
            CFrame& cellFrame = *cell->m_pFrame;
            cellFrame.m_rcFrame = box;
            cell->m_flags |= 0x02;
            setHwpCellInfo(*cell, c);
            setCellMargin(*cell, head);
            cellFrame.lineList()->removeAll();
            if (!readBoxList(cellFrame.lineList(), false, Clamped(Wide(box)), counter)) {
                objectCut = objectCut || !memoryShort;
                return readPast(index + 1);
            }
            if (cellFrame.lineList()->getFirst() == nullptr) {
                // A cell without paragraphs still holds an empty one.
                CLine* line = AppendImportedLine(cellFrame.lineList(), nullptr);
                CCharSetArray* chars = line != nullptr ? line->charSets() : nullptr;
                if (chars == nullptr || chars->Add(CCharSet(kParagraphEnd, 0, 0, 0)) == nullptr) {
                    memoryShort = true;
                    return readPast(index + 1);
                }
                line->setStatus(CLine::kParaPosition, 3);
            }
            bottoms.insert(box.bottom);
            largestRight = std::max(largestRight, box.right);
            largestBottom = std::max(largestBottom, box.bottom);
        }
    }
    readPast(built);
    // A right side of width 0 takes the next cell's left side, and at a row's end that of
    // the cell of any row starting where it ends.
    for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            CCellLine& right = cell->m_pen.lines[CCellPen::kRight];
            if (right.width != 0) {
                continue;
            }
            if (cell->m_pNext != nullptr) {
                if (const CCellLine& left = cell->m_pNext->m_pen.lines[CCellPen::kLeft]; left.width >= 1) {
                    right = left;
                }
                continue;
            }
            const int32_t edge = cell->m_pFrame->m_rcFrame.right;
            for (CCellList* other = table->getFirstCellList(); other != nullptr && edge != largestRight;
                 other = other->getNext()) {
                CBCell* opening = other->getFirstCell();
                if (opening != nullptr && opening->m_pFrame->m_rcFrame.left == edge &&
                    opening->m_pen.lines[CCellPen::kLeft].width > 0) {
                    right = opening->m_pen.lines[CCellPen::kLeft];
                    break;
                }
            }
        }
    }
    table->m_rcMax =
        BRect(0, 0, std::max(largestRight, frame->m_rcFrame.right), std::max(largestBottom, frame->m_rcFrame.bottom));
    return objectCut ? nullptr : std::move(frame);
}

bool CHwpImport::readCellBorderWidthType(uint8_t kind, int32_t& width, uint32_t& style)
{
    // Thin, thick, dotted and double, black.
    static constexpr int32_t kWidths[4] = {5, 30, 5, 40};
    static constexpr uint32_t kStyles[4] = {0x0101, 0x0101, 0x0104, 0x0201};
    if (kind < 1 || kind > 4) {
        return false;
    }
    width = kWidths[kind - 1];
    style = kStyles[kind - 1];
    return true;
}

void CHwpImport::setCellLineType(CCellLine& line, uint8_t kind)
{
    int32_t width = 0;
    uint32_t style = 0;
    if (readCellBorderWidthType(kind, width, style)) {
        line.setData(0, style, width);
    } else {
        line.setData(CCellLine::kNoColour, 0, 0);
    }
}

void CHwpImport::setHwpCellInfo(CBCell& cell, const tagHwp30Cell& record) const
{
    for (int side = 0; side < 4; ++side) {
        setCellLineType(cell.m_pen.lines[kPens[side]], record.borders[side]);
    }
    if (record.diagonal != 0) {
        CCrossLine cross;
        const uint32_t mask = record.diagonal & 3;
        cross.mask = mask != 0 ? mask : CCrossLine::kDownDiagonal | CCrossLine::kUpDiagonal;
        setCellLineType(cross.upLine, 1);
        setCellLineType(cross.downLine, 1);
        cell.setCrossLine(cross);
    }
    const int32_t shade = CHwpCommon::GetHwpColor(record.shade, record.colour);
    if (shade != -1 && (shade & 0xFFFFFF) != 0xFFFFFF) {
        if (cell.m_pFillShape == nullptr) {
            cell.m_pFillShape = new CCellFillShape();
        }
        if (cell.m_pFillShape != nullptr) {
            cell.m_pFillShape->brushType = CCellFillShape::kSolidBrush;
            cell.m_pFillShape->foreColor = cell.m_pFillShape->backColor = static_cast<uint32_t>(shade);
        }
    }
    // The cell's own height, or the larger of the two the record gives when it gives them.
    cell.m_nHeight = record.heights[1] != 0 ? Twips30(std::max(record.heights[0], record.heights[1]))
                                            : Clamped(High(cell.m_pFrame->m_rcFrame));
    if (record.layout != 0) {
        cell.m_pFrame->setVerticalAlign(1);  // the file's centred cell
    }
}

void CHwpImport::setCellMargin(CBCell& cell, const tagHwp30BoxHead& head)
{
    const uint16_t* m = head.inner;  // left, right, top, bottom
    cell.m_pFrame->m_rcInner = BRect(Twips30(m[0]), Twips30(m[2]), Twips30(m[1]), Twips30(m[3]));
}

std::unique_ptr<CFrame> CHwpImport::createNumericalORHyper(const tagHwp30BoxHead& head,
                                                           const std::vector<tagHwp30Cell>& cells, bool skip,
                                                           int64_t& counter)
{
    const auto readPast = [&](size_t from) {
        for (size_t i = from; i < cells.size() && !objectCut; ++i) {
            objectCut = !readBoxList(nullptr, true, 0, counter);
        }
    };
    if (skip || cells.empty()) {
        readPast(0);
        return nullptr;
    }
    const int32_t left = head.position != 0 && head.x > 0 ? Twips30(head.x) : 0;
    const int32_t top = head.position != 0 && head.y > 0 ? Twips30(head.y) : 0;
    const BRect rect(left, top, Clamped(int64_t{left} + Twips30(head.width)),
                     Clamped(int64_t{top} + Twips30(head.height)));
    std::unique_ptr<CFrame> frame = NewObjectFrame(*doc, CFrame::kTextBox, rect, head.position == 0, true, false);
    CShape* shape = frame != nullptr ? CShape::createShape(1, rect, false, false) : nullptr;
    if (shape == nullptr) {
        memoryShort = true;
        readPast(0);
        return nullptr;
    }
    frame->setShape(shape);
    frame->m_flags[3] |= kHasTextBox;
    const uint16_t* m = head.inner;
    frame->m_rcInner = BRect(Twips30(m[0]), Twips30(m[2]), Twips30(m[1]), Twips30(m[3]));
    const tagHwp30Cell& only = cells.front();
    if (only.layout != 0) {
        frame->setVerticalAlign(1);
    }
    const bool outlined = (head.flags & kFieldTextBit) != 0 && only.borders[0] != 0;
    shape->m_Pen.m_nColor = outlined ? 0 : CDrawObj::kNoColour;
    shape->m_Pen.m_nLineStyle = outlined ? 1 : 0;
    shape->m_Pen.m_nWidth = outlined ? 5 : 0;
    const int32_t fill = only.shade != 0 ? CHwpCommon::GetHwpColor(only.shade, only.colour) : -1;
    shape->m_Brush.m_nFillType = fill != -1 ? 1 : 0;
    shape->m_Brush.m_nForeColor = fill != -1 ? static_cast<uint32_t>(fill) : CDrawObj::kNoColour;
    frame->lineList()->removeAll();
    if (!readBoxList(frame->lineList(), false, Clamped(Wide(rect)), counter, (head.flags & kFieldTextBit) != 0)) {
        objectCut = objectCut || !memoryShort;
        readPast(1);
        return nullptr;
    }
    readPast(1);
    return objectCut ? nullptr : std::move(frame);
}

void CHwpImport::setFloatingInfo(CFrame& frame, uint8_t wrap, uint8_t kind, int16_t x, int16_t y) const
{
    static constexpr int8_t kWraps[3] = {2, 0, 1};  // by the file's wrap kinds 0, 1, 2
    if (wrap <= 2) {
        frame.m_flags[0] = static_cast<uint8_t>((frame.m_flags[0] & ~0x30) | (kWraps[wrap] << 4));
    }
    CSectionInfomation info;
    fillSection(info);
    const int64_t W = info.pageWidth, H = info.pageHeight, L = info.left, R = info.right, Tm = info.top,
                  B = info.bottom;
    const int64_t w = Wide(frame.m_rcFrame), h = High(frame.m_rcFrame);
    const auto place = [](int16_t v, int64_t far, int64_t own, int64_t centre) -> int64_t {
        return v == -2 ? far : v == -1 ? own : v == -3 ? centre : Twips30(v);
    };
    int64_t left = 0, top = 0;
    uint8_t reference = 0;
    if (kind == 2) {
        reference = 1;  // the margins
        left = place(x, W - L - R - w, frame.m_rcFrame.left, W / 2 - L - w / 2);
        top = place(y, H - B - Tm - h, frame.m_rcFrame.top, H / 2 - Tm - h / 2);
    } else if (kind == 3) {
        reference = 0;  // the paper
        left = place(x, W - w, frame.m_rcFrame.left, W / 2 - w / 2);
        top = place(y, H - h, frame.m_rcFrame.top, H / 2 - h / 2);
    } else if (kind == 1) {
        reference = 2;  // the paragraph
        left = place(x, W - L - R - w, frame.m_rcFrame.left, W / 2 - L - w / 2);
        top = Twips30(y);
    } else {
        return;
    }
    frame.m_flags[1] = static_cast<uint8_t>(frame.m_flags[1] & ~0x03);
    frame.m_nHorzRel = frame.m_nVertRel = reference;
    frame.m_nOffsetX = Clamped(int64_t{frame.m_nOffsetX} + left);
    frame.m_nOffsetY = Clamped(frame.m_nOffsetY != 0 ? int64_t{frame.m_nOffsetY} + top : top);
    frame.m_rcFrame =
        BRect(frame.m_nOffsetX, frame.m_nOffsetY, Clamped(frame.m_nOffsetX + w), Clamped(frame.m_nOffsetY + h));
}

}  // namespace hwp
