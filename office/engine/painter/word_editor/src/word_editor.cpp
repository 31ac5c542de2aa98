#include "painter/word_editor.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "ebase/bstring.h"
#include "ebase/euckrcodec.h"
#include "ebase/tq_text.h"
#include "ebase/tq_units.h"
#include "painter/painter.h"
#include "painter/screen_buffers.h"
#include "painter/word_editor_rendering.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"
#include "wordproc/page.h"

namespace {

WordEditorPainter* g_editor = nullptr;

}  // namespace

BPoint WordEditorPainter::scrollByOffset_Painter(int32_t dx, int32_t dy)
{
    if (theDOvizDoc == nullptr) {
        return BPoint(0, 0);
    }
    const CCmdEngine& engine = theDOvizDoc->cmdEngine;
    const int32_t workWidth = engine.distanceDoc2LogicalX(engine.docEndX);
    const int32_t workHeight = engine.distanceDoc2LogicalY(engine.docEndY);
    const int32_t x = std::clamp(offsetX + dx, 0, std::max(0, workWidth - gnLCDWidth));
    const int32_t y = std::clamp(offsetY + dy, 0, std::max(0, workHeight - gnLCDHeight));
    const BPoint moved(x - offsetX, y - offsetY);
    offsetX = x;
    offsetY = y;
    painter->ptView = BPoint(x, y);
    // The page is drawn where the view went, the old content shifted and the uncovered band
    // drawn: nothing else draws a finger's pan before the screen is sent.
    if (moved.x != 0 || moved.y != 0) {
        pushView();
        ::makePagePixmap_Painter_ZAD(painter, 1, 0, nullptr, 0, moved.x, moved.y);
        pullView();
    }
    return moved;
}

void WordEditorPainter::makePagePixmap_Painter_ZAD()
{
    pushView();
    ::makePagePixmap_Painter_ZAD(painter, 1, 0, nullptr, 0, 0, 0);
    pullView();
}

void WordEditorPainter::pullView()
{
    dc = paintContext_Painter(painter);
    offsetX = painter->ptView.x;
    offsetY = painter->ptView.y;
    zoom = painter->zoom;
    savedZoom = painter->savedZoom;
    curPage = static_cast<int32_t>(painter->curPage);
    rotation = painter->rotation;
    bitmapWidth = gnLCDWidth;
    bitmapHeight = gnLCDHeight;
}

void WordEditorPainter::pushView()
{
    painter->ptView = BPoint(offsetX, offsetY);
    painter->zoom = static_cast<int16_t>(zoom);
    painter->curPage = static_cast<uint32_t>(std::max(curPage, 1));
}

WordEditorPainter* OpenWordEditor(Painter* painter)
{
    if (theDOvizDoc == nullptr || painter == nullptr) {
        return nullptr;
    }
    if (g_editor != nullptr && g_editor->painter != painter) {
        CloseWordEditor();
    }
    if (g_editor == nullptr) {
        void* memory = TqMalloc(sizeof(WordEditorPainter));
        if (memory == nullptr) {
            return nullptr;
        }
        g_editor = new (memory) WordEditorPainter(painter);
    }
    theDOvizDoc->cmdEngine.painter = g_editor;
    g_editor->pullView();
    return g_editor;
}

void CloseWordEditor()
{
    if (g_editor == nullptr) {
        return;
    }
    if (theDOvizDoc != nullptr && theDOvizDoc->cmdEngine.painter == g_editor) {
        theDOvizDoc->cmdEngine.painter = nullptr;
    }
    g_editor->~WordEditorPainter();
    TqFree(g_editor);
    g_editor = nullptr;
    Tqcontext.webLayout = 0;
}

WordEditorPainter* CurrentWordEditor() { return theDOvizDoc != nullptr ? g_editor : nullptr; }

BRect WholeScreen() { return BRect(0, 0, gnLCDWidth, gnLCDHeight); }

void InvalidateWholeScreen(FennikDoc* doc)
{
    doc->invalidArea = WholeScreen();
    doc->drawFlags &= static_cast<uint8_t>(~FennikDoc::kInvalidArea);
}

int PageNumberOf(const CLine* line)
{
    const CPage* page = line != nullptr ? line->getPage() : nullptr;
    return page != nullptr ? page->m_nPageNum : 0;
}

void SetEditorPage(Painter* painter, int page, bool engineToo)
{
    painter->curPage = static_cast<uint32_t>(page);
    if (g_editor != nullptr) {
        g_editor->curPage = page;
    }
    if (engineToo && theDOvizDoc != nullptr) {
        theDOvizDoc->cmdEngine.curPage = page;
    }
}

bool ContinuousView(const CCmdEngine& engine) { return engine.pageMode != 0; }

EditorEntry::EditorEntry() : doc(theDOvizDoc), editor(CurrentWordEditor()), scope_(editor) {}

CCmdEngine& EditorEntry::engine() const { return doc->cmdEngine; }

BString EditorText(const char* text)
{
    const std::vector<uint16_t> units = EditorTextUnits(text);
    const std::vector<BChar> chars(units.begin(), units.end());
    return BString(chars.data(), static_cast<uint32_t>(chars.size()));
}

void EditorUtf8(const uint16_t* units, int count, char* out, int size)
{
    constexpr int kUtf8 = 65001;
    if (out == nullptr || size <= 0) {
        return;
    }
    const int n = count > 0 && units != nullptr ? TqWideCharToMultiByte(kUtf8, units, count, out, size) : 0;
    out[n > 0 ? std::min(n, size - 1) : 0] = '\0';
}

std::vector<uint16_t> EditorTextUnits(const char* text)
{
    const size_t bytes = text != nullptr ? std::strlen(text) : 0;
    std::vector<uint16_t> units(bytes + 1, 0);
    const int n = bytes > 0 ? toUnicodeSlimEDITOR(text, static_cast<int>(bytes), units.data()) : 0;
    units.resize(static_cast<size_t>(n > 0 ? n : 0));
    return units;
}
