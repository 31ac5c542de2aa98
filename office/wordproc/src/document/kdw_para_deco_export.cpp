// Paragraph shading and borders of one frame as viewer graphs: a filled rectangle per run of
// equally shaded lines, and per run of equally bordered lines a box (with its shadow), its
// sides, or a rule under every line. The border's line style is its dash, its pen type its
// single or compound kind; the viewer's graph takes them the other way round.
#include <algorithm>
#include <cstdint>

#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/kdw_export.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "wordproc/text_proc.h"

namespace {

bool RunArea(FennikDoc* doc, CFrame* frame, CLine* first, CLine* last, BRect& area)
{
    return CTextProc::getParaDecoRunArea(doc, frame, first, last, area) != 0;
}

}  // namespace

void CKDWExport::SetParaDecoBackground(KDWPage* viewerPage, CFrame* frame)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || frame == nullptr) {
        return;
    }
    CParaAttArray* atts = &doc->paraAttArray;
    CLineList* list = frame->getLineList();
    CLine* start = CTextProc::getParaDecoBackgroundStart(atts, frame, list, frame->getFirstLine());
    while (start != nullptr) {
        CLine* end = CTextProc::getParaDecoBackgroundEnd(atts, frame, list, start);
        BRect area;
        if (RunArea(doc, frame, start, end, area)) {
            const int32_t shading = atts->getAttr(end->m_nParaAttrID)->border.shownShade();
            SetDrawRect(viewerPage, area.left, area.top, area.right, area.bottom, 0, 1, 0, -1, shading);
        }
        start = CTextProc::getParaDecoBackgroundStart(atts, frame, list, end->getNextInFrame());
    }
}

void CKDWExport::SetParaDecoLineGaro(KDWPage* viewerPage, CFrame* frame, CLine* first, CLine* last,
                                     const CParaAtt* para)
{
    FennikDoc* doc = theDOvizDoc;
    const tagPARABORDER& border = para->border;
    if (doc == nullptr || border.lineColor == -1) {
        return;
    }
    for (CLine* line = first; line != nullptr; line = line->getNextInFrame()) {
        BRect area;
        if (CTextProc::getParaDecoDrawArea(doc, frame, line, area) != 0) {
            const int32_t y = area.bottom - border.lineWidth / 2 - 1;
            SetDrawLine(viewerPage, area.left, y, area.right, y, border.lineColor, border.lineWidth, border.penType,
                        border.lineStyle);
        }
        if (line == last) {
            break;
        }
    }
}

void CKDWExport::SetParaDecoBorder(KDWPage* viewerPage, CFrame* frame, CLine* first, CLine* last)
{
    FennikDoc* doc = theDOvizDoc;
    BRect r;
    if (doc == nullptr || CTextProc::getParaDecoBorderArea(doc, frame, first, last, r) == 0) {
        return;
    }
    const CParaAtt* para = doc->paraAttArray.getAttr(last->m_nParaAttrID);
    const tagPARABORDER& border = para->border;
    const auto w = static_cast<uint16_t>(std::clamp<int32_t>(border.drawnWidth(), 20, UINT16_MAX));
    const uint8_t sides = border.sides();
    const bool drawn = border.lineColor != -1;
    if (sides == 0) {
        return;
    }
    if (sides == tagPARABORDER::kBox || sides == (tagPARABORDER::kBox | tagPARABORDER::kShadow)) {
        if ((sides & tagPARABORDER::kShadow) != 0 && border.shadowSize != 0) {
            // Filled in the shadow colour, as the editors draw it, so that the shadow shows.
            const int32_t d = std::max<int32_t>(2, border.shadowSize);
            SetDrawRect(viewerPage, r.left + d, r.bottom, r.right + d, r.bottom + d, 0, 1, 0, -1, border.shadowColor);
            SetDrawRect(viewerPage, r.right, r.top + d, r.right + d, r.bottom + d, 0, 1, 0, -1, border.shadowColor);
        }
        if (drawn) {
            SetDrawRect(viewerPage, r.left, r.top, r.right, r.bottom, w, border.penType, border.lineStyle,
                        border.lineColor, -1);
        }
        return;
    }
    if (!drawn) {
        return;
    }
    BRect segments[4];
    const int n = CTextProc::getParaDecoSideLines(r, sides, segments);
    for (int i = 0; i < n; ++i) {
        const BRect& e = segments[i];
        SetDrawLine(viewerPage, e.left, e.top, e.right, e.bottom, border.lineColor, w, border.penType,
                    border.lineStyle);
    }
    if ((sides & tagPARABORDER::kUnderEveryLine) != 0) {
        SetParaDecoLineGaro(viewerPage, frame, first, last, para);
    }
}
