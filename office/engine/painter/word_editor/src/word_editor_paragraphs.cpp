// The editor's paragraph commands: attributes, alignment, lists and outline levels, and
// page columns.
#include <algorithm>
#include <cstdint>

#include "painter/painter.h"
#include "painter/word_editor_object_points.h"
#include "painter/word_editor.h"
#include "painter/word_editor_commands.h"
#include "painter/word_editor_rendering.h"
#include "wordproc/app_static.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/undo_engine.h"

namespace {

constexpr int32_t kPercentRule = 1;
constexpr int32_t kMostPercent = 600;
constexpr int32_t kMostPoints = 200;
constexpr int16_t kFirstCellAlignment = 4;
constexpr int16_t kLastCellAlignment = 6;

// Formed in 64 bits and held to the field's range: the caller's points are any i32.
int32_t Twips(int32_t points)
{
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{points} * 20, INT32_MIN, INT32_MAX));
}

int ParagraphAlignment(int16_t alignment)
{
    return alignment == -1 || (alignment >= 0 && alignment <= 2) ? alignment : 3;
}

// The line-spacing value as the rule reads it: a percentage up to 600, or points up to 200
// given in twips.
int32_t LineSpacingValue(int32_t rule, int32_t value)
{
    if (rule == kPercentRule) {
        return std::min(value, kMostPercent);
    }
    if (rule == 0 || rule == 2 || rule == 3) {
        return Twips(std::min(value, kMostPoints));
    }
    return value;
}

// The edits of one command as one undo step, unrecorded while recording is off.
class OneUndoStep {
public:
    OneUndoStep(FennikDoc* doc, uint8_t recordUndo) : doc_(doc), silent_(recordUndo == 0)
    {
        doc_->undoEngine.continueFlag = 1;
        if (silent_) {
            AppStatic().noUndo = 1;
        }
    }
    ~OneUndoStep()
    {
        if (silent_) {
            AppStatic().noUndo = 0;
        }
        doc_->undoEngine.continueFlag = 0;
    }
    OneUndoStep(const OneUndoStep&) = delete;
    OneUndoStep& operator=(const OneUndoStep&) = delete;

private:
    FennikDoc* doc_;
    bool silent_;
};

}  // namespace

int DezizEvavido_SetParaAtt_ZAD(Painter*, int16_t cellAlignment, int16_t alignment, int32_t leftIndent,
                                int32_t rightIndent, int32_t firstIndent, int32_t lineRule, int32_t lineValue,
                                int32_t spaceBefore, int32_t spaceAfter, int32_t extra, uint8_t recordUndo)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr) {
        return 0;
    }
    CCmdEngine& engine = doc->cmdEngine;
    const OneUndoStep step(doc, recordUndo);
    bool changed = false;
    if (cellAlignment >= kFirstCellAlignment && cellAlignment <= kLastCellAlignment) {
        engine.doContentAlign(cellAlignment - kFirstCellAlignment);
        changed = true;
    }
    changed = engine.onSetParaAtt(ParagraphAlignment(alignment), Twips(leftIndent), Twips(rightIndent),
                                  Twips(firstIndent), lineRule, LineSpacingValue(lineRule, lineValue),
                                  Twips(spaceBefore), Twips(spaceAfter), extra) != 0 ||
              changed;
    GetObjectPoint_ZAD();
    return changed ? 1 : 0;
}

int DezizEvavido_AttAlignMode_ZAD(Painter*, int32_t code)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr) {
        return 0;
    }
    static constexpr int kParagraphAlignment[] = {0, 2, 1, 3};
    CCmdEngine& engine = doc->cmdEngine;
    if (code >= kEditAlignLeft && code <= kEditAlignJustify) {
        engine.OnSetParaAlign(kParagraphAlignment[code - kEditAlignLeft]);
    } else if (code >= kEditCellTop && code <= kEditCellBottom) {
        engine.doContentAlign(code - kEditCellTop);
    }
    return 1;
}

int DezizEvavido_BulletNumberMode_ZAD(Painter*, int32_t code, int16_t style, uint8_t numbering)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr) {
        return 0;
    }
    if (code == 520) {
        doc->cmdEngine.OnInsertBullet(style);
    } else if (code == 521) {
        doc->cmdEngine.OnInsertOutline(style, numbering);
    }
    doc->drawFlags |= FennikDoc::kInvalidArea;
    doc->invalidArea = WholeScreen();
    return 1;
}

int DezizEvavido_IndentDepth_ZAD(Painter*, int32_t code)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr) {
        return 0;
    }
    if (code == 529) {
        return doc->cmdEngine.increaseBulletDepth(0, 1, 1, nullptr);
    }
    return code == 530 ? doc->cmdEngine.decreaseBulletDepth(0, 1, 1, nullptr) : 0;
}

int SetPaperColumn_ZAD(Painter* painter, uint8_t oneColumn, int32_t count)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || doc->isWebLayout()) {
        return 0;
    }
    doc->cmdEngine.setPaperColumn(oneColumn, count);
    doc->drawFlags &= static_cast<uint8_t>(~FennikDoc::kInvalidArea);
    makePagePixmap_Painter_ZAD(painter, 1, 1, nullptr, 0, 0, 0);
    return 1;
}
