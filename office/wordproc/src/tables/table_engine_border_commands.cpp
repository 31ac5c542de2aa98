// The border dialog's command and queries, the quick line and fill commands, the graphic
// attributes of marked cells and dropping their formulas.
#include <memory>
#include <vector>

#include "wordproc/caret.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "table_engine_ops.h"

namespace {

constexpr uint32_t kLineBits = 0x3F;
constexpr uint32_t kSelectLines = 0x800;
constexpr uint32_t kSetStyles = 0x400;
constexpr uint32_t kSetColours = 0x200;
constexpr uint32_t kSetFill = 0x100;
constexpr uint32_t kColourBits = 0xFFFFFF;
constexpr int kManyStyles = 14;

// The 4-bit field of line i (left first) in a packed style word.
int FieldShift(int line) { return 20 - 4 * line; }

struct RecordDeleter {
    void operator()(CTableBorderInfo* info) const { delete info; }
};
using Record = std::unique_ptr<CTableBorderInfo, RecordDeleter>;

template <class Visit>
void ForEachMarkedCell(BVector<CFrameSet>& sets, Visit visit)
{
    for (uint32_t i = 0; i < sets.size(); ++i) {
        const CFrameSet* set = sets.at(i);
        for (const CElement* e = set != nullptr ? set->getFirst() : nullptr; e != nullptr; e = set->getNext(e)) {
            if (CBCell* cell = table_ops::CellOf(e->frame)) {
                visit(cell);
            }
        }
    }
}

// The cell style code of a uniform line's dash.
int CellStyleCode(const CCellLine& line)
{
    switch (line.lineStyle()) {
        case 1: return 15;
        case 2: return 4;
        case 4: return 3;
        case 5: return 9;
        case 9: return 11;
        default: return 0;
    }
}

}  // namespace

bool CTableEngine::markCaretCell()
{
    if (cellMarkState != 0 && markFrameSets.size() > 0) {
        return true;
    }
    CCaret* caret = getCaret();
    CBCell* cell = getCellOfCaret();
    if (caret == nullptr || cell == nullptr ||
        (caret->status != CCaret::kCaret && caret->status != CCaret::kSelection)) {
        return false;
    }
    if (markOneCell(cell) == 0) {
        return false;
    }
    caret->setCaretStatus(CCaret::kNone);
    return cellMarkState != 0;
}

int CTableEngine::withConcernedCells(const std::function<int(BVector<CFrameSet>&)>& ask)
{
    if (cellMarkState != 0 && markFrameSets.size() > 0) {
        return ask(markFrameSets);
    }
    CBCell* cell = getCellOfCaret();
    if (cell == nullptr || cell->m_pFrame == nullptr) {
        return 0;
    }
    BVector<CFrameSet> one;
    auto* set = new CFrameSet();
    if (set == nullptr || one.Add(set) == 0 || set->insertAtTail(cell->m_pFrame) == 0) {
        delete set;
        removeAllMarkingFrameSets(&one);
        return 0;
    }
    const int answer = ask(one);
    removeAllMarkingFrameSets(&one);
    return answer;
}

int CTableEngine::SetCellBorderProperty(uint32_t flags, uint32_t styles, uint32_t leftColour, uint32_t rightColour,
                                        uint32_t topColour, uint32_t bottomColour, uint32_t innerVerticalColour,
                                        uint32_t innerHorizontalColour, uint32_t fillColour)
{
    FennikDoc* doc = getDocument();
    CCharPos caretBefore;
    const bool caretOnly = !(cellMarkState != 0 && markFrameSets.size() > 0) && getCaret() != nullptr &&
                           getCaret()->status == CCaret::kCaret &&
                           caretBefore.setCharPos(doc, getCaret()->frame, getCaret()->line, getCaret()->column) != 0;
    if (doc == nullptr || !markCaretCell()) {
        return 0;
    }
    Record info(setCellBorderDlgParam(&markFrameSets));
    if (info == nullptr) {
        return 0;
    }
    if ((flags & kSelectLines) != 0) {
        info->lineMask = flags & kLineBits;
        info->styleFlag = 1;
        info->widthFlag = 1;
    }
    if (info->lineMask != 0) {
        if ((flags & kSetStyles) != 0) {
            for (int i = 0; i < CTableBorderInfo::kLineCount; ++i) {
                SetBorderLineStyle(info->lines[i], static_cast<int>((styles >> FieldShift(i)) & 0xF));
            }
        }
        if ((flags & kSetColours) != 0) {
            info->colourFlag = 1;
            if ((flags & kSetStyles) == 0) {
                info->styleFlag = 1;
                info->lineMask = kLineBits;
            }
            const uint32_t colours[] = {leftColour,   topColour,           rightColour,
                                        bottomColour, innerVerticalColour, innerHorizontalColour};
            for (int i = 0; i < CTableBorderInfo::kLineCount; ++i) {
                info->lines[i].color = colours[i];
            }
        }
    }
    if ((flags & kSetFill) != 0) {
        setCellColor(*info, fillColour);
    }
    table_ops::StoreBorderUndo(doc, caretOnly ? &caretBefore : nullptr);
    const int done = setAttCell(&markFrameSets, *info);
    if (done == 0) {
        table_ops::DropHistoryOfRefusedCommand(doc);
    }
    adjustVerticalRedrawTable(1, 0);
    relayoutTable(curTable);
    doc->setModifiedFlag(1);
    return done;
}

int CTableEngine::changeTableAttr(int kind, int32_t value)
{
    if (cellMarkState == 0 || markFrameSets.size() == 0) {
        return 0;
    }
    switch (kind) {
        case kQuickLineStyle:
        case kQuickLineWidth:
        case kQuickLineColour: return processAttOfCellLine(kind, value);
        case kQuickFillColour: return processColorOfCellFill(static_cast<uint32_t>(value));
        default: return 0;
    }
}

int CTableEngine::processAttOfCellLine(int kind, int32_t value)
{
    FennikDoc* doc = getDocument();
    Record info(setCellBorderDlgParam(&markFrameSets));
    if (doc == nullptr || info == nullptr) {
        return 0;
    }
    info->lineMask = kLineBits;
    const bool removeAll = kind == kQuickLineColour && value == -1;
    for (CCellLine& line : info->lines) {
        if (kind == kQuickLineStyle) {
            line.style = static_cast<uint32_t>(value);
        } else if (kind == kQuickLineWidth) {
            line.width = value;
        } else if (removeAll) {
            line.style = 0;
            line.width = 0;
        } else {
            line.color = static_cast<uint32_t>(value);
        }
    }
    info->styleFlag = kind == kQuickLineStyle || removeAll ? 1 : 0;
    info->widthFlag = kind == kQuickLineWidth || removeAll ? 1 : 0;
    info->colourFlag = kind == kQuickLineColour && !removeAll ? 1 : 0;
    info->diagonalColourFlag = info->colourFlag;
    info->diagonals.upLine.color = info->diagonals.downLine.color = static_cast<uint32_t>(value);
    table_ops::StoreBorderUndo(doc);
    const int done = setAttCell(&markFrameSets, *info);
    if (done == 0) {
        table_ops::DropHistoryOfRefusedCommand(doc);
    }
    if (removeAll) {
        ForEachMarkedCell(markFrameSets, [](CBCell* cell) {
            if (cell->m_pCrossLine != nullptr) {
                cell->m_pCrossLine->upLine.style = cell->m_pCrossLine->downLine.style = 0;
                cell->m_pCrossLine->upLine.width = cell->m_pCrossLine->downLine.width = 0;
            }
        });
    }
    doc->setModifiedFlag(1);
    return done;
}

int CTableEngine::processColorOfCellFill(uint32_t colour)
{
    FennikDoc* doc = getDocument();
    if (doc == nullptr || cellMarkState == 0) {
        return 0;
    }
    // The record keeps the cells as they are, without the fill shapes about to be made.
    table_ops::StoreBorderUndo(doc);
    std::vector<CBCell*> cells;
    ForEachMarkedCell(markFrameSets, [&](CBCell* cell) { cells.push_back(cell); });
    if (!table_ops::MakeLookParts(cells, colour != CCellLine::kNoColour, false)) {
        table_ops::DropHistoryOfRefusedCommand(doc);
        return 0;
    }
    int done = 1;
    for (CBCell* cell : cells) {
        done &= setCellFill(cell, colour);
    }
    doc->setModifiedFlag(1);
    return done;
}

int CTableEngine::getBorderProperty(_tagGUIBORDERINFO& gui)
{
    return withConcernedCells([&](BVector<CFrameSet>& sets) {
        Record info(getCellBorderDlgParam(&sets, gui.availability));
        if (info == nullptr) {
            return 0;
        }
        gui.style = 0;
        for (int i = 0; i < CTableBorderInfo::kLineCount; ++i) {
            const CCellLine& line = info->lines[i];
            const bool uniform = (info->lineMask & (1u << i)) != 0;
            const uint32_t code = uniform ? static_cast<uint32_t>(GetBorderLineStyle(line)) : 0u;
            gui.style |= (code & 0xF) << FieldShift(i);
            gui.colors[i] = uniform && line.lineKind() != 0 ? line.color & kColourBits : CCellLine::kNoColour;
        }
        gui.fillColor = info->fillFlag != 0 ? info->fillColor : CCellLine::kNoColour;
        return 1;
    });
}

int CTableEngine::getCellStyle(uint32_t& fill, uint32_t& colour, uint32_t&, uint32_t& availability, int& style)
{
    return withConcernedCells([&](BVector<CFrameSet>& sets) {
        Record info(getCellBorderDlgParam(&sets, availability));
        if (info == nullptr) {
            return 0;
        }
        fill = info->fillFlag != 0 ? info->fillColor : CCellLine::kNoColour;
        // The outer lines, and the inner ones that apply.
        uint32_t wanted = 0xF;
        wanted |= info->innerVertical != 0 ? 0x10u : 0u;
        wanted |= info->innerHorizontal != 0 ? 0x20u : 0u;
        bool sameColour = (info->lineMask & wanted) == wanted;
        bool sameStyle = sameColour;
        const CCellLine& left = info->lines[CTableBorderInfo::kOuterLeft];
        for (int i = 0; i < CTableBorderInfo::kLineCount; ++i) {
            if ((wanted & (1u << i)) != 0) {
                sameColour = sameColour && info->lines[i].color == left.color;
                sameStyle = sameStyle && info->lines[i].style == left.style;
            }
        }
        colour = sameColour && left.color != CCellLine::kNoColour ? left.color : CCellLine::kNoColour;
        if (sameStyle) {
            style = CellStyleCode(left);
        } else if (info->singleCell == 0) {
            style = kManyStyles;
        }
        return 1;
    });
}

void CTableEngine::setBorderLineStyle(CTableBorderInfo& info, const int32_t widths[6], uint32_t style, uint32_t colour)
{
    info.widthFlag = info.styleFlag = info.colourFlag = 1;
    info.diagonalFlag = info.diagonalColourFlag = 0;
    for (int i = 0; i < CTableBorderInfo::kLineCount; ++i) {
        info.lines[i].setData(colour, style, widths[i]);
    }
}

void CTableEngine::setBorderLineType(CTableBorderInfo& info, uint32_t bits)
{
    for (const uint32_t bit : {0x1u, 0x2u, 0x4u, 0x8u, 0x20u, 0x10u}) {
        if ((bits & bit) != 0) {
            info.lineMask |= bit;
            info.styleFlag = 1;
        }
    }
}

void CTableEngine::setCellColor(CTableBorderInfo& info, uint32_t colour)
{
    info.fillFlag = 1;
    info.fillColor = colour;
}

int CTableEngine::setGrapAttr(const CGrapAttrData* attributes, const CGrapAttrData*)
{
    if (attributes == nullptr || cellMarkState == 0 || markFrameSets.size() == 0) {
        return 0;
    }
    std::vector<CBCell*> cells;
    ForEachMarkedCell(markFrameSets, [&](CBCell* cell) { cells.push_back(cell); });
    if (!table_ops::MakeLookParts(cells, true, false)) {
        return 0;
    }
    int done = 1;
    for (CBCell* cell : cells) {
        done &= setCellFill(cell, attributes->m_nFillForeColor);
    }
    return done;
}

CGrapAttrData* CTableEngine::getGrapAttrData() const
{
    if (cellMarkState == 0 || markFrameSets.size() == 0 || markFrameSets.at(0) == nullptr) {
        return nullptr;
    }
    const CBCell* first = table_ops::CellOf(markFrameSets.at(0)->getFirstFrame());
    auto* data = first != nullptr ? new CGrapAttrData() : nullptr;
    if (data != nullptr && first->m_pFillShape != nullptr && first->m_pFillShape->isShown()) {
        data->m_nFillForeColor = first->m_pFillShape->foreColor;
    }
    return data;
}

int CTableEngine::clearMarkedCellEquation()
{
    if (cellMarkState == 0 || markFrameSets.size() == 0) {
        return 0;
    }
    ForEachMarkedCell(markFrameSets, [](CBCell* cell) {
        delete cell->m_pEquation;
        cell->m_pEquation = nullptr;
    });
    return 1;
}
