#include "painter/find_and_go.h"

#include <algorithm>
#include <iterator>

#include "model/kdw_doc.h"
#include "painter/painter_hooks.h"
#include "rt/engine_context.h"

namespace {

constexpr int32_t kSearchModeEnded = 8192;
constexpr int32_t kSearchEndedResult = 16;

void ClearFindText(Painter* painter) { std::fill(std::begin(painter->findText), std::end(painter->findText), '\0'); }

}  // namespace

void resetFindEvent(Painter* painter, int full)
{
    if (KDWDoc* doc = painter->doc) {
        doc->lastDirection = -1;
        doc->searchPos = -1;
        doc->hitLength = doc->lineIndex = doc->runIndex = doc->hitPos = doc->cellRow = doc->cellColumn = 0;
        doc->hitLine = doc->hitRun = -1;
        std::fill(std::begin(doc->selection), std::end(doc->selection), 0);
        std::fill(std::begin(doc->selectionExtra), std::end(doc->selectionExtra), 0);
    }
    if (full == 0) {
        return;
    }
    painter->findPassCount = 0xFFFF;
    painter->findHitCount = 0;
    const int32_t none[7] = {-1, -1, 0, 0, 0, 0, 0};
    std::copy(std::begin(none), std::end(none), std::begin(painter->findHitPos));
    ClearFindText(painter);
}

int endSearchMode_Painter(Painter* painter)
{
    g_FennikThreadAtom.searchResult = kSearchEndedResult;
    g_FennikThreadAtom.searchState = kSearchModeEnded;
    if (painter->editorMode != kViewerMode) {
        // The editors' find and replace keeps its own state.
        painter->findState = 0;
        painter->findCursor = 0;
        ClearFindText(painter);
        return 1;
    }
    if (painter->doc == nullptr || painter->page == nullptr) {
        return 0;
    }
    resetFindEvent(painter, 1);
    painter->findState = 0;
    painter->findCursor = 0;
    painter->doc->ResetFindMark(painter->page, 1);
    makePagePixmapWithPageMap_Painter(painter, 1);
    return 1;
}
