// New tables: one anchored in the text at the caret, or a free one in a drawn rectangle.
#include <algorithm>

#include "wordproc/app_config.h"
#include "wordproc/bookmark.h"
#include "wordproc/caret.h"
#include "wordproc/char_set.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/para_att.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_att.h"
#include "wordproc/text_proc.h"
#include "table_engine_ops.h"

namespace {

constexpr int kBadInput = 2;
constexpr int32_t kNotPlaced = -9999;
constexpr int kFindLimit = 2559;
constexpr uint16_t kParagraphEnd = 10;

// A text size the table's rows are made for: the caret's typing size, else 10 points.
int32_t TypingSize(const FennikDoc* doc)
{
    const int32_t size = doc->cmdEngine.caret.typingAttr.engSize;
    return size > 0 ? size : 200;
}

int32_t DefaultLineHeight(const FennikDoc* doc) { return TypingSize(doc) * 6 / 5; }

}  // namespace

const tagTableInitSet& CTableEngine::TableDefaults()
{
    static const tagTableInitSet fallback = [] {
        tagTableInitSet set;
        set.cellMargins = BRect(60, 60, 60, 60);
        return set;
    }();
    return g_pAppConfig != nullptr ? g_pAppConfig->tableSetting : fallback;
}

CFrame* CTableEngine::findTableFrame(int32_t id) const
{
    FennikDoc* doc = getDocument();
    int n = 0;
    for (CFrame* f = doc != nullptr ? doc->frameList.getFirst() : nullptr; f != nullptr && n < kFindLimit;
         f = doc->frameList.getNext(f), ++n) {
        const auto* table = f->m_nType == CFrame::kTable ? static_cast<const CBTable*>(f->m_pContent) : nullptr;
        if (table != nullptr && table->m_nTableID == id) {
            return f;
        }
    }
    return nullptr;
}

int CTableEngine::createTable(FennikDoc* doc, int status, int addLineBreak)
{
    CCaret* caret = getCaret();
    if (status != 0 || doc == nullptr || caret == nullptr || caret->status != CCaret::kCaret) {
        return 0;
    }
    CLocation at;
    at.setLocation(caret->line, caret->column, -1);
    if (!at.isValid()) {
        return kBadInput;
    }
    caret->setCaretStatus(CCaret::kNone);
    int addedBreak = addLineBreak;
    const int result = createAnchoredTable(doc, newTableId, newTableRows, newTableCols, newTableWidthMode,
                                           newTableHeightMode, newTableWidth, newTableHeight, at, addedBreak);
    if (result != 0) {
        return result;
    }
    CFrame* frame = findTableFrame(newTableId);
    if (frame != nullptr) {
        takeCaretAttributes(doc, static_cast<CBTable*>(frame->m_pContent));
    }
    CLine* anchor = frame != nullptr ? frame->m_pAnchorLine : nullptr;
    if (anchor != nullptr) {
        CTextProc::arrangeAndExpandFrame(doc, anchor, anchor, 0, 0);
        anchor = frame->m_pAnchorLine;
    }
    const auto* table = frame != nullptr ? static_cast<CBTable*>(frame->m_pContent) : nullptr;
    if (table != nullptr && anchor != nullptr && anchor->m_nBase != kNotPlaced && table->getFirstCell() != nullptr) {
        caretGotoCell(table->getFirstCell());
    }
    doc->setModifiedFlag(1);
    return 0;
}

void CTableEngine::takeCaretAttributes(FennikDoc* doc, CBTable* table)
{
    CCaret* caret = getCaret();
    if (table == nullptr || caret == nullptr || caret->line == nullptr) {
        return;
    }
    CParaAtt para;
    doc->paraAttArray.getAttr(para, caret->line->m_nParaAttrID);
    para.leftIndent = para.firstIndent = para.rightIndent = 0;
    const int id = doc->paraAttArray.getAttrID(para);  // a full table answers the nearest
    // The cells' empty paragraphs are typed on in the caret's character attributes.
    const bool takesCharacters = g_pAppConfig == nullptr || g_pAppConfig->engine.tablesTakeCaretAttr != 0;
    const auto character = static_cast<uint16_t>(caret->getTextAttID());
    table_ops::ForEachCell(table, [&](CBCell* cell) {
        for (CLine* line = cell->m_pFrame != nullptr ? cell->m_pFrame->getFirstLine() : nullptr; line != nullptr;
             line = line->getNextInFrame()) {
            line->m_nParaAttrID = id;
            for (int i = 0; takesCharacters && i < line->getCharNum(); ++i) {
                line->getCharSet(i)->attrId = character;
            }
            line->setStatus(CLine::kDirty, 1);
        }
    });
}

int CTableEngine::createAnchoredTable(FennikDoc* doc, int32_t id, int rows, int columns, int widthMode, int heightMode,
                                      int32_t width, int32_t height, CLocation& location, int& addLineBreak)
{
    CLine* line = location.line;
    CFrame* container = line != nullptr ? line->getFrame() : nullptr;
    CPage* page = container != nullptr ? container->m_pPage : nullptr;
    if (rows <= 0 || columns <= 0 || doc == nullptr || page == nullptr || location.index < 0 ||
        location.index > line->getCharNum()) {
        return kBadInput;
    }
    BRect box = container->m_rcFrame;
    if ((doc->viewFlags & FennikDoc::kWrapToWindow) != 0 && container->m_nType == CFrame::kBasic) {
        box.right = box.left + std::max(0, page->m_paper.m_nWidth - 2 * box.left);
    }
    CParaAtt para;
    doc->paraAttArray.getAttr(para, line->m_nParaAttrID);
    const int32_t lineTop = line->m_nBase != kNotPlaced ? line->m_nBase - line->m_nAscent : 0;
    BRect rect;
    rect.top = lineTop + box.top;
    rect.left = box.left + para.leftIndent + para.firstIndent + container->m_rcInner.left;
    switch (widthMode) {
        case 1: rect.right = rect.left + table_ops::WidthOf(box); break;
        case 2: rect.right = rect.left + width; break;
        default:
            rect.right = box.right - para.rightIndent - container->m_rcInner.right;
            if ((doc->viewFlags & FennikDoc::kWrapToWindow) != 0) {
                // As wide as the text of a printed page at most, however wide the window.
                if (const CPage* first = doc->getEditingPage(1); first != nullptr) {
                    const CColumn& margins = first->m_column;
                    rect.right =
                        std::min(rect.right, rect.left + first->m_paper.m_nWidth - margins.m_nLeft - margins.m_nRight);
                }
            }
            break;
    }
    const tagTableInitSet& defaults = TableDefaults();
    const int32_t rowHeight = defaults.cellMargins.top + defaults.cellMargins.bottom + para.spaceBefore +
                              para.spaceAfter + TypingSize(doc) + para.getLineSpace(line, false, false);
    rect.bottom = rect.top + rows * std::max(rowHeight, 1);
    if (heightMode == 1 && height > table_ops::HeightOf(rect)) {
        rect.bottom = rect.top + height;
    }
    rect.bottom = std::max(rect.bottom, rect.top);
    rect.right = std::max(rect.right, rect.left);
    int error = 0;
    CFrame* frame = CTableProc::createAnchoredTableFrame(doc, page, container, id, rect, rows, columns, 0, true, error);
    if (frame == nullptr) {
        return error != 0 ? error : kBadInput;
    }
    // The rows keep the height they were made with: a cell's set height is the height it
    // was given, which re-fitting its text may raise but never lower.
    auto* table = static_cast<CBTable*>(frame->m_pContent);
    table_ops::ForEachCell(table, [](CBCell* cell) { cell->m_nHeight = cell->height(); });
    CTableBorderInfo borders;
    CTableProc::tableInitValueToBorderInfo(borders, defaults);
    CTableProc::setAttToCellLines(table, borders);
    const CCharSet* after = line->getCharSet(location.index);
    const bool breakAfter = addLineBreak != 0 && after != nullptr && after->code == kParagraphEnd;
    const uint16_t attr = static_cast<uint16_t>(doc->cmdEngine.caret.getTextAttID());
    const CCharSet entries[] = {CCharSet(frame->anchorId(), attr, CCharSet::kAnchor, 0),
                                CCharSet(kParagraphEnd, attr, 0, 0)};
    frame->m_flags[1] = static_cast<uint8_t>(frame->m_flags[1] | 0x01);
    frame->m_pAnchorLine = line;
    frame->m_nAnchorPos = static_cast<uint16_t>(location.index);
    doc->frameList.insertAtTail(frame);
    CLocation end;
    if (CTextProc::insertCharSetArray(doc, line, location.index, entries, breakAfter ? 2 : 1, &end) == 0) {
        doc->frameList.remove(frame);
        return kBadInput;
    }
    line->setStatus(CLine::kAnchors, 1);
    addLineBreak = breakAfter ? 1 : 0;
    table_ops::StoreCreateAnchoredTableUndo(doc, frame, addLineBreak);
    line->setStatus(CLine::kDirty, 1);
    // Inside a line the table starts a line of its own, the text after it following it
    // there. When the heap refuses that line the table stays where it stands in this one.
    if (location.index > 0) {
        const int paragraph = line->getStatus(CLine::kParaPosition);
        if (CLine* own = CTextProc::moveToNextLine(line, location.index, nullptr); own != nullptr) {
            // One paragraph still: this line opens it, the new one ends it where this did.
            line->setStatus(CLine::kParaPosition, paragraph & 1);
            own->setStatus(CLine::kParaPosition, paragraph & 2);
            frame->m_pAnchorLine = own;
            frame->m_nAnchorPos = 0;
            own->setStatus(CLine::kAnchors, 1);
            own->setStatus(CLine::kDirty, 1);
        }
    }
    return 0;
}

CFrame* CTableEngine::createSpecialTableFrame(FennikDoc* doc, CPage* page, int32_t id, const BRect& drawn, int rows,
                                              int columns)
{
    if (doc == nullptr || page == nullptr || rows <= 0 || columns <= 0) {
        return nullptr;
    }
    BRect rect(std::min(drawn.left, drawn.right), std::min(drawn.top, drawn.bottom), std::max(drawn.left, drawn.right),
               std::max(drawn.top, drawn.bottom));
    rect.bottom = std::max(rect.bottom, rect.top + DefaultLineHeight(doc) + 1);
    int error = 0;
    CFrame* frame = CTableProc::createAnchoredTableFrame(doc, page, nullptr, id, rect, rows, columns, 0, true, error);
    if (frame == nullptr) {
        return nullptr;
    }
    frame->m_flags[1] = static_cast<uint8_t>(frame->m_flags[1] & ~0x03);
    frame->m_nTextDir = doc->frameTextDir;
    frame->m_flags[0] = static_cast<uint8_t>((frame->m_flags[0] & ~0x30) | ((doc->frameWrapType & 0x3) << 4));
    frame->m_rcDist = doc->frameWrapDist;
    return frame;
}
