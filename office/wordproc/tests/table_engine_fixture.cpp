#include "table_engine_fixture.h"

#include "wordproc/app_config.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"

namespace wordproc_testing {

void TableEngineView::ShowBody(int paragraphs, int wordsEach)
{
    Show(RandomParagraphs(7, paragraphs, wordsEach), 96, 100);
    painter.Paint();
}

CFrame* TableEngineView::Piece(int32_t id, int rows, int columns, CLine* line, int index, int32_t x, int32_t y,
                               int32_t w, int32_t h, int firstRow)
{
    CPage* page = line->getPage();
    int error = 0;
    CFrame* frame = CTableProc::createAnchoredTableFrame(
        doc, page, nullptr, id, BRect(x, y, x + columns * w, y + rows * h), rows, columns, 0, false, error);
    EXPECT_NE(frame, nullptr);
    if (frame == nullptr) {
        return nullptr;
    }
    frame->m_flags[1] = 1;  // stands in the text as a character
    doc->frameList.insertAtTail(frame);
    CCharSetArray* chars = line->charSets();
    chars->InsertAt(static_cast<uint32_t>(index), CCharSet(frame->anchorId(), 0, CCharSet::kAnchor, 0));
    line->setStatus(CLine::kAnchors, 1);
    frame->m_pAnchorLine = line;
    frame->m_nAnchorPos = static_cast<uint16_t>(index);
    int r = firstRow;
    for (CCellList* row = TableOf(frame)->getFirstCellList(); row != nullptr; row = row->getNext(), ++r) {
        int c = 0;
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext, ++c) {
            const std::string name = "r" + std::to_string(r) + "c" + std::to_string(c);
            CLine* text = cell->m_pFrame->getFirstLine();
            EXPECT_NE(text, nullptr);
            if (text == nullptr) {
                continue;
            }
            CCharSetArray* codes = text->charSets();
            for (size_t i = 0; i < name.size(); ++i) {
                codes->InsertAt(static_cast<uint32_t>(i), CCharSet(static_cast<uint16_t>(name[i]), att, 0, 0));
            }
            CTextProc::arrangeOnlyOneFrame(doc, cell->m_pFrame);
        }
    }
    return frame;
}

void TableEngineView::MarkBlock(const CFrame* table, int r0, int c0, int r1, int c1)
{
    te().dragState = 0;
    te().startMarking(nullptr, Cell(table, r0, c0));
    te().runMarking(nullptr, Cell(table, r0, c0), 0);
    te().runMarking(nullptr, Cell(table, r1, c1), 0);
    ASSERT_NE(te().endMarking(nullptr, Cell(table, r1, c1), 0), 0);
}

void TableEngineView::Settle(const CFrame* tableFrame)
{
    for (CCellList* row = TableOf(tableFrame)->getFirstCellList(); row != nullptr; row = row->getNext()) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            te().queueArrangeCell(cell);
        }
    }
    te().adjustVerticalRedrawTable(1, 1);
    te().relayoutTable(TableOf(tableFrame));
}

CFrame* TableEngineView::Table(int rows, int columns, int32_t id)
{
    CFrame* frame = Piece(id, rows, columns, AllLines()[1], 0);
    EXPECT_EQ(te().setData(id, frame), 1);
    return frame;
}

CBCell* TableEngineView::Cell(const CFrame* tableFrame, int row, int column)
{
    const CCellList* list = TableOf(tableFrame)->getNthCellList(row);
    return list != nullptr ? list->getCellOfCol(column) : nullptr;
}

std::u16string TableEngineView::Text(const CBCell* cell)
{
    std::u16string out;
    const CLine* line = cell != nullptr && cell->m_pFrame != nullptr ? cell->m_pFrame->getFirstLine() : nullptr;
    for (int i = 0; line != nullptr && i < line->getCharNum(); ++i) {
        if (line->getCharSet(i)->code != 10) {
            out += static_cast<char16_t>(line->getCharSet(i)->code);
        }
    }
    return out;
}

std::vector<std::string> TableEngineView::Marked()
{
    std::vector<std::string> rows;
    for (uint32_t i = 0; i < te().markFrameSets.size(); ++i) {
        std::string row;
        const CFrameSet* set = te().markFrameSets.at(i);
        for (CElement* e = set->getFirst(); e != nullptr; e = set->getNext(e)) {
            const std::u16string text = Text(static_cast<const CBCell*>(e->frame->m_pCell));
            row += (row.empty() ? "" : " ") + std::string(text.begin(), text.end());
        }
        rows.push_back(row);
    }
    return rows;
}

CLine* TableEngineView::FirstLineOfPage(int n)
{
    for (CLine* line : AllLines()) {
        if (line->getPage() != nullptr && line->getPage()->m_nPageNum == n) {
            return line;
        }
    }
    return nullptr;
}

CLine* TableEngineView::LastLineOfPage(int n)
{
    CLine* last = nullptr;
    for (CLine* line : AllLines()) {
        if (line->getPage() != nullptr && line->getPage()->m_nPageNum == n) {
            last = line;
        }
    }
    return last;
}

}  // namespace wordproc_testing
