#include "painter/word_editor_objects.h"

#include <cstring>
#include <memory>

#include "engine/gui_events.h"

#include "painter/painter.h"
#include "painter/word_editor.h"
#include "painter/word_editor_object_points.h"
#include "painter/word_editor_view.h"
#include "wordproc/app_static.h"
#include "wordproc/caret.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/draw_unit.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/para_att.h"
#include "wordproc/draw_obj.h"
#include "wordproc/drawing/grap_attr_data.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_undo_records.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_engine.h"
#include "wordproc/undo_frame_records.h"

namespace {

constexpr uint32_t kForward = 1;
constexpr uint32_t kBackward = 2;
// The resize keeps the top-left corner and drags the bottom-right one.
constexpr int kKeepTopLeft = 6;
constexpr int kDragBottomRight = 8;
constexpr uint8_t kCellResizeCaret = 4;
constexpr uint8_t kSelectionCaret = 2;
constexpr int kWiderStep = 1;
constexpr int kNarrowerStep = 2;

CFrame* FirstSelected(const CCmdEngine& engine)
{
    return engine.selFrames != nullptr ? engine.selFrames->getFirstFrame() : nullptr;
}

// The frame whose text an object edit enters: the object itself, or a table's first cell.
CFrame* TextFrameOf(CFrame* frame)
{
    if (frame != nullptr && frame->m_nType == CFrame::kTable) {
        const auto* table = static_cast<const CBTable*>(frame->m_pContent);
        const CBCell* cell = table != nullptr ? table->getFirstCell() : nullptr;
        frame = cell != nullptr ? cell->m_pFrame : nullptr;
    }
    return frame != nullptr && frame->isTextFrame() ? frame : nullptr;
}

constexpr uint16_t kFillTarget = 1;
constexpr uint16_t kLineTarget = 2;

// Edits record no undo while the scope lasts, unless asked to.
class UndoOffUnless {
public:
    explicit UndoOffUnless(uint8_t record) : previous_(AppStatic().noUndo)
    {
        if (record == 0) {
            AppStatic().noUndo = 1;
        }
    }
    ~UndoOffUnless() { AppStatic().noUndo = previous_; }
    UndoOffUnless(const UndoOffUnless&) = delete;
    UndoOffUnless& operator=(const UndoOffUnless&) = delete;

private:
    uint8_t previous_;
};

// The caret's cell marked alone; false when the caret stands outside a table's cell.
bool MarkCaretCell(FennikDoc& doc)
{
    const CCaret& caret = doc.cmdEngine.caret;
    if (caret.status != CCaret::kCaret && caret.status != CCaret::kSelection) {
        return true;
    }
    const CFrame* frame = caret.line != nullptr ? caret.line->getFrame() : nullptr;
    if (frame == nullptr || frame->m_nType != CFrame::kCell || frame->m_pCell == nullptr) {
        return false;
    }
    return doc.tableEngine.markOneCell(static_cast<CBCell*>(frame->m_pCell)) != 0;
}

// What the object attribute event asks, its words read in their order after the header.
struct ObjectAttributeChange {
    enum : uint32_t {
        kFill = 0x1,
        kNoFill = 0x2,
        kLineColour = 0x10,
        kLineWeight = 0x20,
        kDash = 0x40,
        kSize = 0x100,
        kStartArrow = 0x800,
        kEndArrow = 0x1000,
    };
    uint32_t flags = 0;
    int32_t fill = 0;
    int32_t lineColour = 0;
    int32_t weightKind = 0;
    int32_t dashCode = 0;
    int32_t arrows = 0;
    int32_t widthMm = 0;
    int32_t heightMm = 0;
    uint8_t record = 0;

    static ObjectAttributeChange From(const _tagBASEEVENTTYPE& event)
    {
        ObjectAttributeChange change;
        const auto& words = reinterpret_cast<const FennikApplyWordsEvent<10>&>(event);
        std::memcpy(&change.flags, &words.values[0], sizeof change.flags);
        change.fill = words.values[1];
        change.lineColour = words.values[2];
        change.weightKind = words.values[3];
        change.dashCode = words.values[4];
        change.arrows = words.values[5];
        change.widthMm = words.values[6];
        change.heightMm = words.values[7];
        change.record = words.apply;
        return change;
    }
    bool Has(uint32_t flag) const { return (flags & flag) != 0; }
};

constexpr int32_t kSolidFill = 1;
constexpr int32_t kNoFillKind = 0;
constexpr int32_t kPictureFillKind = 4;
constexpr int32_t kThinLine = 5;
constexpr int32_t kThickLine = 100;
constexpr uint32_t kLineShown = 0x100;
constexpr uint32_t kSolidShownLine = 0x101;
constexpr int32_t kArrowSize = 5;

// The line style's dash byte of the dialog's dash code.
uint32_t DashByte(int32_t code)
{
    switch (code) {
        case 3: return 4;
        case 4: return 3;
        case 9: return 5;
        case 11: return 9;
        default: return 1;
    }
}

// The arrow type of the dialog's arrow bit (already shifted down to the low nibble).
int32_t ArrowType(int32_t bit)
{
    switch (bit) {
        case 1: return 1;
        case 2: return 3;
        case 4: return 4;
        case 8: return 5;
        default: return 0;
    }
}

// The change's fill, line and arrows written into the attributes.
void ApplyChange(const ObjectAttributeChange& change, CGrapAttrData& a)
{
    using Change = ObjectAttributeChange;
    if (change.Has(Change::kFill)) {
        a.m_nFillType = kSolidFill;
        a.m_nFillForeColor = static_cast<uint32_t>(change.fill);
    }
    if (change.Has(Change::kNoFill) && a.m_nFillType != kPictureFillKind) {
        a.m_nFillType = kNoFillKind;
    }
    if (change.Has(Change::kLineColour)) {
        a.m_nLineColor = static_cast<uint32_t>(change.lineColour);
    }
    bool absent = false;
    if (change.Has(Change::kLineWeight)) {
        switch (change.weightKind) {
            case 0:
                a.m_nLineWidth = kThinLine;
                absent = true;
                break;
            case 1: a.m_nLineWidth = kThinLine; break;
            case 2: a.m_nLineWidth = kThickLine; break;
            default: break;
        }
        if (a.m_nLineWidth > 0) {
            if (a.m_nLineDash == 0) {
                a.m_nLineDash = kSolidShownLine;
            }
            if (a.m_nLineColor == 0xFFFFFFFFu && !change.Has(Change::kLineColour)) {
                a.m_nLineColor = 0;
            }
            a.m_nLineDash |= kLineShown;
        }
    }
    if (change.Has(Change::kLineColour) && a.m_nLineWidth > 0 && a.m_nLineDash == 0) {
        a.m_nLineDash = kSolidShownLine;
    }
    if (change.Has(Change::kDash)) {
        a.m_nLineDash = (a.m_nLineDash & ~0xFFu) | DashByte(change.dashCode) | kLineShown;
    }
    if (absent) {
        a.m_nLineDash &= ~0xFF00u;
    }
    if (change.Has(Change::kStartArrow)) {
        a.m_nStartArrowType = ArrowType(change.arrows & 0xF);
        if (a.m_nStartArrowType != 0) {
            a.m_nStartArrowSize = kArrowSize;
        }
    }
    if (change.Has(Change::kEndArrow)) {
        a.m_nEndArrowType = ArrowType(change.arrows >> 4 & 0xF);
        if (a.m_nEndArrowType != 0) {
            a.m_nEndArrowSize = kArrowSize;
        }
    }
}

// Only the fill reaches marked cells: 1, 0 without the fill flag or when it could not be
// given.
int FillMarkedCells(FennikDoc& doc, const ObjectAttributeChange& change, bool recording)
{
    if (!change.Has(ObjectAttributeChange::kFill)) {
        return 0;
    }
    CTableEngine& table = doc.tableEngine;
    std::unique_ptr<CGrapAttrData> previous(table.getGrapAttrData());
    std::unique_ptr<CGrapAttrData> wanted(previous != nullptr ? previous->Clone() : nullptr);
    if (wanted == nullptr) {
        return 0;
    }
    wanted->m_nFillType = kSolidFill;
    wanted->m_nFillForeColor = static_cast<uint32_t>(change.fill);
    std::unique_ptr<CUndoCellBorder> record(recording ? CUndoEngine::makeUndoCellBorder(&doc.cmdEngine) : nullptr);
    // A change the history could not give back is not made.
    if ((recording && record == nullptr) || table.setGrapAttr(wanted.get(), previous.get()) == 0) {
        return 0;
    }
    if (record != nullptr) {
        doc.undoEngine.storeUndoData(kUndoCellBorder, record.release());
    }
    doc.setModifiedFlag(1);
    InvalidateWholeScreen(&doc);
    return 1;
}

}  // namespace

int DezizEvavido_CellBorderProperty_ZAD(Painter*, const int32_t* nine, uint8_t recordUndo)
{
    const EditorEntry entry;
    if (!entry || nine == nullptr) {
        return 0;
    }
    const UndoOffUnless undoOff(recordUndo);
    const auto word = [nine](int k) { return static_cast<uint32_t>(nine[k]); };
    return entry.doc->tableEngine.SetCellBorderProperty(word(0), word(1), word(2), word(3), word(4), word(5), word(6),
                                                        word(7), word(8));
}

int DezizEvavido_SetColors_ZAD(Painter*, uint16_t target, int32_t colour, int32_t, uint8_t recordUndo)
{
    const EditorEntry entry;
    if (!entry || (target != kFillTarget && target != kLineTarget) || !MarkCaretCell(*entry.doc)) {
        return 0;
    }
    FennikDoc* doc = entry.doc;
    const UndoOffUnless undoOff(recordUndo);
    const int attribute = target == kFillTarget ? CTableEngine::kQuickFillColour : CTableEngine::kQuickLineColour;
    if (doc->tableEngine.hasCellMarking()) {
        return doc->tableEngine.changeTableAttr(attribute, colour);
    }
    CFrame* frame = FirstSelected(entry.engine());
    if (frame == nullptr) {
        return 0;
    }
    CUndoEngine& undo = doc->undoEngine;
    const bool recording = AppStatic().noUndo == 0;
    std::unique_ptr<BObject> record(recording ? undo.makeUndoDrawObjAttr(frame) : nullptr);
    // A change the history could not give back is not made.
    const int kind = target == kFillTarget ? CFrameSet::kFillColour : CFrameSet::kLineColour;
    if ((recording && record == nullptr) || CFrameSet::changeFrameAttr(frame, kind, colour) == 0) {
        return 0;
    }
    if (record != nullptr) {
        undo.storeUndoData(kUndoDrawObjAttr, record.release());
    }
    if (frame->m_pPage != nullptr) {
        frame->m_pPage->setFrameModified();
    }
    doc->setModifiedFlag(1);
    InvalidateWholeScreen(doc);
    return 1;
}

int DezizEvavido_ObjectAtt_ZAD(Painter*, const _tagBASEEVENTTYPE* event, int kind)
{
    const EditorEntry entry;
    if (!entry || event == nullptr || event->size < sizeof(FennikApplyWordsEvent<10>)) {
        return 0;
    }
    const ObjectAttributeChange change = ObjectAttributeChange::From(*event);
    // The dialogs' own event always records its change.
    const UndoOffUnless undoOff(kind == kObjectAttributeKind ? 1 : change.record);
    const bool recording = AppStatic().noUndo == 0;
    FennikDoc* doc = entry.doc;
    if (doc->tableEngine.hasCellMarking()) {
        return FillMarkedCells(*doc, change, recording);
    }
    CCmdEngine& engine = entry.engine();
    CFrameSet* selection = engine.selFrames;
    CFrame* first = selection != nullptr ? selection->getFirstFrame() : nullptr;
    if (first == nullptr) {
        return 0;
    }
    CGrapAttrData previous;
    previous.getDataFromFrame(first);
    CGrapAttrData wanted(previous);
    ApplyChange(change, wanted);
    // A change the history could not give back is not made.
    if (recording && doc->undoEngine.makeUndoChangeFrameAttr(&engine, selection) == 0) {
        return 0;
    }
    for (CElement* element = selection->getFirst(); element != nullptr; element = selection->getNext(element)) {
        if (change.Has(ObjectAttributeChange::kSize)) {
            BRect box = element->frame->m_rcFrame;
            box.right = box.left + CDrawUnit::mmToTWIP(change.widthMm);
            box.bottom = box.top + CDrawUnit::mmToTWIP(change.heightMm);
            element->frame->setFrameRect(box, true);
        }
        // A fill to or from a picture puts another frame in the old one's place.
        if (CFrame* changed = wanted.setDataToFrame(element->frame, &previous)) {
            element->frame = changed;
        }
        if (element->frame->m_pPage != nullptr) {
            element->frame->m_pPage->setFrameModified();
        }
    }
    doc->setModifiedFlag(1);
    InvalidateWholeScreen(doc);
    GetObjectPoint_ZAD();
    return 1;
}

int DezizEvavido_ObjectPos_ZAD(Painter*, uint32_t order)
{
    const EditorEntry entry;
    if (!entry || FirstSelected(entry.engine()) == nullptr) {
        return 0;
    }
    if (order != kForward && order != kBackward) {
        return 1;
    }
    FennikDoc* doc = entry.doc;
    CFrameSet* selection = entry.engine().selFrames;
    CUndoEngine& undo = doc->undoEngine;
    std::unique_ptr<CUndoLayerChange> record(AppStatic().noUndo == 0 ? undo.makeUndoMovedLayer(selection) : nullptr);
    const int moved =
        order == kForward ? CUndoLayerChange::toForward(doc, selection) : CUndoLayerChange::toBackward(doc, selection);
    if (moved != 0 && record != nullptr) {
        undo.storeUndoData(order == kForward ? kUndoLayerForward : kUndoLayerBackward, record.release());
    }
    if (moved != 0) {
        InvalidateWholeScreen(doc);
    }
    return 1;
}

int DezizEvavido_ObjectResize_ZAD(Painter*, int32_t width, int32_t height)
{
    const EditorEntry entry;
    if (!entry) {
        return 0;
    }
    CCmdEngine& engine = entry.engine();
    CFrame* frame = FirstSelected(engine);
    if (frame == nullptr || frame->m_pPage == nullptr) {
        return 0;
    }
    if (CDrawUnit::twipToMM(frame->width()) == width && CDrawUnit::twipToMM(frame->height()) == height) {
        return 0;
    }
    BRect shown = frame->m_rcFrame;
    engine.page2Logical(frame->m_pPage, shown);
    CAppStatic& statics = AppStatic();
    statics.movingFrameRect = shown;
    statics.resizeHandle = kDragBottomRight;
    statics.resizeOrigin = kKeepTopLeft;
    statics.resizeOriginPoint = BPoint(shown.left, shown.top);
    statics.resizeReference = BPoint(shown.right, shown.bottom);
    const int32_t x = shown.left + engine.distanceDoc2LogicalX(CDrawUnit::mmToTWIP(width));
    const int32_t y = shown.top + engine.distanceDoc2LogicalY(CDrawUnit::mmToTWIP(height));
    engine.resizeObject(entry.editor, frame, x, y, 0, 1);
    GetObjectPoint_ZAD();
    return 1;
}

int DezizEvavido_ObjectTextEdit_ZAD(Painter*)
{
    const EditorEntry entry;
    if (!entry) {
        return 0;
    }
    CCmdEngine& engine = entry.engine();
    CFrame* frame = TextFrameOf(FirstSelected(engine));
    CLine* line = frame != nullptr ? frame->getFirstLine() : nullptr;
    if (line == nullptr) {
        return 0;
    }
    engine.clearAllStatus();
    engine.setTextMode(1);
    CCaret& caret = engine.caret;
    caret.update(line, 0, CCaret::kCaret, 1, 1);
    while (caret.column < line->getCharNum() && CTextProc::isInsideBulletLink(line, caret.column) != 0) {
        ++caret.column;
    }
    caret.visible = 0;
    caret.show();
    GetObjectPoint_ZAD();
    return 1;
}

int DezizEvavido_LineSpace_ZAD(Painter*, uint16_t wider)
{
    const EditorEntry entry;
    if (!entry) {
        return 0;
    }
    CCmdEngine& engine = entry.engine();
    const CCaret& caret = engine.caret;
    if ((caret.status != CCaret::kCaret && caret.status != CCaret::kSelection) || caret.line == nullptr) {
        return 0;
    }
    const CParaAtt* para = entry.doc->paraAttArray.getAttr(caret.line->m_nParaAttrID);
    const int current = para != nullptr ? static_cast<int>(para->lineSpace) : 100;
    // The command engine's step 1 widens the spacing, 2 narrows it.
    engine.openLineSpace(current, wider != 0 ? kWiderStep : kNarrowerStep);
    return 1;
}

int DezizEvavido_DetailMarking_ZAD(Painter*, int8_t handle, int32_t x, int32_t y)
{
    const EditorEntry entry;
    if (!entry || entry.engine().caret.status != CCaret::kSelection) {
        return 0;
    }
    entry.engine().DetailMKGduring(entry.editor, entry.editor->dc, BPoint(x, y), handle);
    GetObjectPoint_ZAD();
    return 1;
}

int DezizEvavido_SetCellSizeMode_ZAD(Painter*, int)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr) {
        return 0;
    }
    CCaret& caret = doc->cmdEngine.caret;
    if (caret.caretMode == 0) {
        caret.setCurCaretMode(kSelectionCaret, -1);
    }
    caret.setCurCaretMode(kCellResizeCaret, -1);
    return 1;
}
