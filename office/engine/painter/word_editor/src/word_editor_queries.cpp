// The editors' questions about the editable document, read from its caret and paragraphs;
// nothing here changes the document.
#include "painter/word_editor_queries.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ebase/tq_text.h"
#include "ebase/tq_units.h"
#include "painter/painter.h"
#include "painter/word_editor.h"
#include "painter/word_editor_object_attributes.h"
#include "rt/thread_manager.h"

#include "wordproc/app_static.h"
#include "wordproc/caret.h"
#include "wordproc/char_pos.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/draw_unit.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/font_table.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "wordproc/text_proc.h"
#include "wordproc/util.h"

namespace {

CCaret* CaretOf(FennikDoc* doc) { return doc != nullptr ? &doc->cmdEngine.caret : nullptr; }

// The line whose paragraph the caret stands for: its own, or the selection's anchor's.
CLine* ParagraphLine(const CCaret& caret)
{
    if (caret.status == CCaret::kCaret) {
        return caret.line;
    }
    if (caret.status == CCaret::kSelection) {
        return caret.anchorLine != nullptr ? caret.anchorLine : caret.line;
    }
    return nullptr;
}

int32_t AlignmentCode(int alignment) { return alignment >= 0 && alignment <= 2 ? alignment : 3; }

// Line spacing as the dialog shows it: a percentage, or points.
void TakeLineSpacing(const CParaAtt& para, _tagGUISETPARAATTINFO& info)
{
    info.spacingIsPercent = para.lineSpaceKind == CParaAtt::kPercent ? 1 : 0;
    switch (para.lineSpaceKind) {
        case CParaAtt::kPercent: info.lineSpacing = static_cast<int32_t>(std::lround(para.lineSpace)); break;
        case CParaAtt::kFixed:
        case CParaAtt::kExact:
        case CParaAtt::kAtLeast: info.lineSpacing = CDrawUnit::twipToPt(para.lineSpace); break;
        default: break;
    }
}

// A cell's vertical alignment as the dialog counts it (4 top, 5 centre, 6 bottom).
void TakeCellAlignment(const CLine& line, _tagGUISETPARAATTINFO& info)
{
    const CFrame* frame = line.getFrame();
    if (frame != nullptr && (frame->m_nType == CFrame::kCell || frame->m_nType == CFrame::kTable)) {
        info.cellAlignment = 4 + frame->verticalAlign();
    }
}

int UnitCount(const uint16_t* units)
{
    int n = 0;
    while (units != nullptr && units[n] != 0) {
        ++n;
    }
    return n;
}

// Symbol fonts hold no letters the interface could show in a font list.
bool IsSymbolFont(const uint16_t* face)
{
    for (const char* symbol : {"Wingdings", "Wingdings 2", "Wingdings 3", "Webdings", "Symbol"}) {
        if (CUtil::StrIcmp(symbol, face) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

int GetParaAttInfo_ZAD(_tagGUISETPARAATTINFO* info)
{
    FennikDoc* doc = theDOvizDoc;
    if (info == nullptr) {
        return 0;
    }
    if (doc == nullptr) {
        info->cellAlignment = -1;
        return 0;
    }
    CLine* line = ParagraphLine(*CaretOf(doc));
    if (line == nullptr) {
        return 0;
    }
    const CParaAtt* para = doc->paraAttArray.getAttr(line->m_nParaAttrID);
    if (para == nullptr) {
        return 0;
    }
    TakeCellAlignment(*line, *info);
    info->alignment = AlignmentCode(para->alignment());
    info->leftIndent = CDrawUnit::twipToPt(para->leftIndent);
    info->rightIndent = CDrawUnit::twipToPt(para->rightIndent);
    info->hanging = para->firstIndent < 0 ? 1 : 0;
    info->firstIndent = CDrawUnit::twipToPt(para->firstIndent);
    TakeLineSpacing(*para, *info);
    info->spaceBefore = CDrawUnit::twipToPt(para->spaceBefore);
    info->spaceAfter = CDrawUnit::twipToPt(para->spaceAfter);
    info->lineHeight = line->getHeightWidthoutAnchor();
    info->paragraphFlag = (para->paraFlags >> 3) & 1;
    return 1;
}

int GetCharPos_ZAD(int32_t* paragraph, int32_t* character)
{
    FennikDoc* doc = theDOvizDoc;
    CCaret* caret = CaretOf(doc);
    if (caret == nullptr || caret->status != CCaret::kCaret || caret->line == nullptr || paragraph == nullptr ||
        character == nullptr) {
        return 0;
    }
    CCharPos position;
    if (position.setCharPos(doc, caret->frame, caret->line, caret->column) == 0) {
        return 0;
    }
    *paragraph = position.paraIndex;
    *character = position.paraColumn;
    return 1;
}

int GetCaretPos_ZAD()
{
    const CCaret* caret = CaretOf(theDOvizDoc);
    if (caret == nullptr || caret->status != CCaret::kCaret || caret->line == nullptr) {
        return 0;
    }
    const CLine& line = *caret->line;
    const CFrame* frame = line.getFrame();
    if (frame != nullptr && frame->m_nType == CFrame::kCell) {
        return 0;
    }
    if (caret->column == 0 && line.getPrev() == nullptr) {
        return 1;
    }
    if (caret->column == line.getCharNum() - 1 && line.getNext() == nullptr) {
        return 2;
    }
    return 0;
}

int GetDocModified_ZAD()
{
    const FennikDoc* doc = theDOvizDoc;
    return doc != nullptr && (doc->drawFlags & FennikDoc::kModified) != 0 ? 1 : 0;
}

int GetBookMarkCnt_ZAD()
{
    FennikDoc* doc = theDOvizDoc;
    return doc != nullptr ? static_cast<int>(doc->bookmarkArray.count()) : 0;
}

int GetUseFontCount_ZAD(Painter*, int16_t* count)
{
    const FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || count == nullptr) {
        return 0;
    }
    *count = static_cast<int16_t>(doc->fontArray.count());
    return 1;
}

int GetUseFontName_ZAD(Painter*, char** names)
{
    const FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || names == nullptr) {
        return 0;
    }
    int next = 0;
    for (uint32_t id = 0; id < doc->fontArray.count(); ++id) {
        const uint16_t* face = doc->fontArray.getFaceName(static_cast<int>(id));
        if (face != nullptr && !IsSymbolFont(face)) {
            EditorUtf8(face, UnitCount(face), names[next++], kFaceNameBytes);
        }
    }
    return 1;
}

int GetBookMarkInfo_ZAD(int index, char* name)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || name == nullptr || index < 0) {
        return 0;
    }
    const CBookMark* mark = doc->bookmarkArray.itemAt(static_cast<uint32_t>(index));
    if (mark == nullptr) {
        return 0;
    }
    const BString& text = mark->name;
    EditorUtf8(reinterpret_cast<const uint16_t*>(text.unicode()), static_cast<int>(text.length()), name,
               kBookmarkNameBytes);
    return 1;
}

int IsStartOfSentence_ZAD()
{
    const CCaret* caret = CaretOf(theDOvizDoc);
    return caret != nullptr ? caret->IsStartOfSentence() : 0;
}

int GetPageCount_ZAD(Painter*)
{
    FennikDoc* doc = theDOvizDoc;
    return doc != nullptr ? doc->getEditingTotalPage() : 0;
}

int GetAuthorName_ZAD(Painter*, char* text)
{
    if (text != nullptr) {
        text[0] = '\0';
    }
    return 0;
}

int IsPenDataForSlideShow_ZAD() { return 0; }

int GetEditStauts_ZAD(long* status)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || status == nullptr) {
        return 0;
    }
    long bits = 0;
    bits |= doc->undoEngine.isRedoAvailable() != 0 ? kEditRedoAvailable : 0;
    bits |= doc->undoEngine.isUndoAvailable() != 0 ? kEditUndoAvailable : 0;
    bits |= doc->cmdEngine.isOverWidthObjectOnScreen() != 0 ? kEditOverWidthObject : 0;
    bits |= (doc->drawFlags & FennikDoc::kModified) != 0 ? kEditModified : 0;
    // Editing waits while the long process or the cache fiber runs.
    bits |= B_IsThreadRunning(2) == 0 && B_IsThreadRunning(1) == 0 ? kEditNoBackgroundFiber : 0;
    *status |= bits;
    return 1;
}

int GetProtectStatus_ZAD()
{
    const FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr) {
        return 0;
    }
    return (doc->editProtected != 0 ? 4 : 0) + (doc->readOnlyRecommended != 0 ? 8 : 0);
}

int GetEditProtect_ZAD()
{
    const FennikDoc* doc = theDOvizDoc;
    return doc != nullptr && doc->editProtected != 0 ? 1 : 0;
}

namespace {

// The editing operation record's fields at their byte positions.
struct OpInfo {
    int32_t kind = kOpNoCaret;
    uint8_t copy = 0;
    uint8_t paste = 0;
    long flags = 0;
    uint8_t longSelection = 0;
    _tagTqBWPGRAPATTRINFO attributes;
    uint8_t clipboardPresent = 0;

    void WriteTo(uint8_t* info) const
    {
        constexpr size_t kAttributesAt = 16;
        std::memset(info, 0, kOpInfoRecordBytes);
        const int32_t flagWord = static_cast<int32_t>(flags);
        std::memcpy(info, &kind, sizeof kind);
        info[4] = copy;
        info[5] = paste;
        std::memcpy(info + 8, &flagWord, sizeof flagWord);
        info[12] = longSelection;
        attributes.encode(info + kAttributesAt);
        info[56] = clipboardPresent;
    }
};

constexpr int kLongSelectionPages = 10;

bool InTable(const CLine* line)
{
    const CFrame* frame = line != nullptr ? line->getFrame() : nullptr;
    return frame != nullptr && (frame->m_nType == CFrame::kCell || frame->m_nType == CFrame::kTable);
}

// The caret's part of the record (its last step): a plain caret, a text selection or nothing.
void TakeCaret(CCaret& caret, OpInfo& op)
{
    const long table = InTable(caret.line) ? kEditInTable : 0;
    if (caret.status == CCaret::kCaret) {
        op.kind = kOpCaret;
        op.flags |= table;
        op.paste = op.clipboardPresent;
    } else if (caret.status == CCaret::kSelection) {
        op.kind = kOpTextSelection;
        op.copy = CTextProc::canTextDataTransfer(&caret) != 0 ? 1 : 0;
        op.paste = op.clipboardPresent;
        op.flags |= table;
        CLine *start = nullptr, *end = nullptr;
        int startColumn = 0, endColumn = 0;
        caret.orderedSelection(start, startColumn, end, endColumn);
        op.longSelection = PageNumberOf(end) - PageNumberOf(start) > kLongSelectionPages ? 1 : 0;
    } else {
        op.kind = kOpNothing;
    }
}

}  // namespace

int GetZADOpInfo_ZAD(uint8_t* info)
{
    if (info == nullptr) {
        return 0;
    }
    OpInfo op;
    op.clipboardPresent = AppStatic().clipboard != nullptr ? 1 : 0;
    FennikDoc* doc = theDOvizDoc;
    CCaret* caret = CaretOf(doc);
    if (caret == nullptr || caret->line == nullptr) {
        op.WriteTo(info);
        return 0;
    }
    GetEditStauts_ZAD(&op.flags);
    op.kind = kOpNothing;
    op.flags |= kEditTextInput;
    const CCmdEngine& engine = doc->cmdEngine;
    const bool framesSelected = engine.selFrames != nullptr && engine.selFrames->getFirstFrame() != nullptr;
    if (framesSelected) {
        GetZADGrapAttrInfo_ZAD(&op.attributes);
        op.kind = kOpObjectsOrPaste;
        op.copy = 1;
        op.paste = op.clipboardPresent;
    } else if (caret->status == CCaret::kNone && op.clipboardPresent != 0) {
        op.kind = kOpObjectsOrPaste;
        op.paste = 1;
    } else {
        TakeCaret(*caret, op);
    }
    op.WriteTo(info);
    return 1;
}

int GetCaretInfo_ZAD(Painter* painter, int32_t* x, int32_t* y, int32_t* width, int32_t* height, uint8_t* type)
{
    *type = kCaretNone;
    FennikDoc* doc = theDOvizDoc;
    WordEditorPainter* editor = CurrentWordEditor();
    if (doc == nullptr || editor == nullptr || editor->zoomGesture != 0) {
        return 0;
    }
    CCmdEngine& engine = doc->cmdEngine;
    CCaret& caret = engine.caret;
    CLine* line = caret.line;
    const CFrame* frame = line != nullptr ? line->getFrame() : nullptr;
    const int page = PageNumberOf(line);
    if (frame == nullptr || (caret.status != CCaret::kCaret && caret.status != CCaret::kSelection) || page == 0) {
        return 0;
    }
    // In single-page view the caret shows only on the page the screen shows.
    if (!ContinuousView(engine) && static_cast<uint32_t>(page) != painter->curPage) {
        return 0;
    }
    *x = engine.frame2LogicalX(frame, CTextProc::getCharPos(doc, line, caret.column));
    // The bar covers the letters as drawn (on the base the text is drawn on, not the laid-out
    // one).
    int32_t top = 0, bottom = 0;
    CTextProc::getDrawnLineSpan(doc, line, top, bottom);
    *y = engine.frame2LogicalY(frame, top);
    *height = engine.frame2LogicalY(frame, bottom) - *y;
    *width = kCaretWidth;
    *type = caret.status == CCaret::kSelection ? kCaretSelectionEnd : kCaretBar;
    if (painter->rotation != 0) {
        *type = kCaretNone;
    }
    if (*x >= gnLCDWidth) {
        *x -= *width + 1;
    }
    return 1;
}

bool RegisterWordEditorQueries()
{
    WordEditorCommands queries;
    queries.GetCaretInfo_ZAD = GetCaretInfo_ZAD;
    queries.GetParaAttInfo_ZAD = GetParaAttInfo_ZAD;
    queries.GetCharPos_ZAD = GetCharPos_ZAD;
    queries.GetCaretPos_ZAD = GetCaretPos_ZAD;
    queries.GetDocModified_ZAD = GetDocModified_ZAD;
    queries.GetBookMarkCnt_ZAD = GetBookMarkCnt_ZAD;
    queries.GetBookMarkInfo_ZAD = GetBookMarkInfo_ZAD;
    queries.IsStartOfSentence_ZAD = IsStartOfSentence_ZAD;
    queries.GetEditStauts_ZAD = GetEditStauts_ZAD;
    queries.GetProtectStatus_ZAD = GetProtectStatus_ZAD;
    queries.GetEditProtect_ZAD = GetEditProtect_ZAD;
    queries.GetZADOpInfo_ZAD = GetZADOpInfo_ZAD;
    RegisterWordEditorCommands(&queries);
    return true;
}
