// The content widths of a table cell: its widest unbreakable run and its widest paragraph
// laid out without wrapping, over the lines of its text frame.
#include <algorithm>

#include "html/html_table_grid.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "wordproc/tables/table.h"
#include "wordproc/text_proc.h"

namespace {

constexpr uint16_t kMeasuredSpace = ' ';
constexpr uint16_t kMeasuredParagraphEnd = 10;
constexpr uint16_t kMeasuredSoftBreak = 11;
constexpr uint16_t kMeasuredNoBreakSpace = 160;

class ContentWidths {
public:
    void breakRun()
    {
        m_min = std::max(m_min, m_run);
        m_run = 0;
    }
    void endLine()
    {
        breakRun();
        m_max = std::max(m_max, m_line);
        m_line = 0;
    }
    void addToRun(int64_t width)
    {
        m_run += width;
        m_line += width;
    }
    void addUnbreakable(int64_t width)
    {
        breakRun();
        m_min = std::max(m_min, width);
        m_line += width;
    }
    void addSpace(int64_t width)
    {
        breakRun();
        m_line += width;
    }
    void countTable(int64_t width)
    {
        endLine();
        m_max = std::max(m_max, width);
    }
    void addIndents(int64_t indents)
    {
        m_paragraphMin = std::max(m_paragraphMin, m_min + indents);
        m_paragraphMax = std::max(m_paragraphMax, m_max + indents);
        m_min = m_max = 0;
    }
    int64_t minimum() const { return m_paragraphMin; }
    int64_t maximum() const { return m_paragraphMax; }

private:
    int64_t m_run = 0, m_line = 0, m_min = 0, m_max = 0, m_paragraphMin = 0, m_paragraphMax = 0;
};

void MeasureCellLine(FennikDoc* doc, CLine& line, ContentWidths& widths)
{
    CPage* page = line.getPage();
    CTextProc::RunWalk walk;
    for (int i = 0; i < line.getCharNum(); ++i) {
        const CCharSet* entry = line.getCharSet(i);
        if (entry->isAnchorLink()) {
            const CFrame* frame = entry->getFrame(doc);
            if (frame == nullptr) {
                continue;
            }
            const int64_t width = std::max(0, frame->m_rcFrame.right - frame->m_rcFrame.left);
            if (frame->m_nType == CFrame::kTable) {
                widths.countTable(width);
            } else if (frame->m_nType == CFrame::kRect || frame->m_nType == CFrame::kHtml) {
                widths.addUnbreakable(width);
            }
            continue;
        }
        const uint16_t code = entry->code;
        if (code == kMeasuredParagraphEnd || code == kMeasuredSoftBreak) {
            widths.endLine();
            continue;
        }
        const int64_t width =
            std::max<int32_t>(0, CTextProc::getCharSetWidth(doc, page, entry, 0, line.m_pCharSets, i, &walk));
        if (code == kMeasuredSpace) {
            widths.addSpace(width);
        } else if (code == kMeasuredNoBreakSpace || code <= 254) {
            widths.addToRun(width);
        } else {
            widths.addUnbreakable(width);
        }
    }
}

}  // namespace

void CHtmlTdExt::SetTdLineWidthMaxMin(FennikDoc* doc)
{
    CFrame* frame = m_pCell != nullptr ? m_pCell->m_pFrame : nullptr;
    ContentWidths widths;
    for (CLine* line = frame != nullptr ? frame->getFirstLine() : nullptr; line != nullptr;
         line = line->getNextInFrame()) {
        MeasureCellLine(doc, *line, widths);
        if (line->endsWithParagraphMark() || line->getNextInFrame() == nullptr) {
            widths.endLine();
            CParaAtt para;
            doc->paraAttArray.getAttr(para, line->m_nParaAttrID);
            widths.addIndents(std::max(0, para.leftIndent) + std::max(0, para.rightIndent));
        }
    }
    const int64_t margins = 2 * static_cast<int64_t>(frame != nullptr ? frame->m_rcInner.left : 0) + 5;
    const auto total = [&](int64_t content) {
        return static_cast<int32_t>(std::clamp<int64_t>(content + margins, 5, 1 << 24));
    };
    m_nMinWidth = total(widths.minimum());
    m_nMaxWidth = total(widths.maximum());
    if (m_bNoWrap != 0) {
        m_nMinWidth = m_nMaxWidth;
    }
}
