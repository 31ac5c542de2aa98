// A face document holding a few paragraphs and a caret, with what the editing tests
// compare: the body's codes, every character with its resolved attribute, and the saved
// page stream.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "wordproc/bookmark.h"
#include "wordproc/caret.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/text_att.h"
#include "wordproc/undo_engine.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {

// The body as codes and attributes, enough to build the same text again.
struct BodyCopy {
    std::vector<std::u16string> paragraphs;
    std::vector<std::vector<CTextAtt>> attributes;
    std::vector<CTextAtt> marks;
};

class Typing : public FaceDocument {
protected:
    void SetUp() override;
    // The paragraphs (without their marks) as the whole body, the caret at its start and the
    // history empty.
    void Start(const std::vector<std::u16string>& paragraphs);
    CCaret& caret() { return doc->cmdEngine.caret; }
    CCmdEngine& engine() { return doc->cmdEngine; }
    CUndoEngine& undo() { return doc->undoEngine; }
    // The sweep's count of refused allocations, after one whole run first (prepare, operation,
    // release): what that run enters in the document's tables stays there for the sweep.
    int SweepAfterAFirstRun(base_testing::FailureSweep& sweep)
    {
        sweep.prepare();
        sweep.operation();
        sweep.release();
        return base_testing::SweepAllocationFailures(sweep);
    }
    // One run of an edit's history sweep: the edit itself (phase 0), its undo (1) or its
    // redo (2).
    void RunPhase(int phase, const std::function<void()>& edit)
    {
        if (phase == 0) {
            edit();
        } else if (phase == 1) {
            engine().OnUndo(nullptr);
        } else {
            engine().OnRedo(nullptr);
        }
    }
    // The offset in the body's codes of a place, and of the caret's moving end.
    int Offset(const CLine* line, int column);
    // The place at an offset of the body's codes.
    CLocation At(int offset);
    int MovingEnd();
    // The bare caret at an offset, and a selection from one offset to the caret at another.
    void CaretAt(int offset) { caret().update(At(offset), CCaret::kCaret, 1, 0); }
    void Select(int from, int to)
    {
        CaretAt(from);
        CLocation anchor = At(from);
        caret().update(At(to), CCaret::kCaret, 0, 0);
        caret().updateMS(anchor.line, anchor.index, -1);
        caret().setCaretStatus(CCaret::kSelection);
    }
    // Every character: code, the attribute's fields, and its line's paragraph bits.
    std::string Dump();
    // Every line's page, baseline and character positions.
    std::string LayoutDump();
    // Every page's list of the areas the text flows around made anew, and every line laid
    // out again: the layout of the document as it stands, whatever an edit left.
    void FreshLayout();
    // The document saved as a page stream.
    std::string Stream();
    // The page stream and the plain-text export, byte for byte.
    std::string Whole();
    BodyCopy Copy();
    // A fresh document arranged from scratch with the same characters and attributes.
    void Rebuild(const BodyCopy& copy);
    void Type(const std::u16string& text);
    void Key(int keyCode, int modifiers = 0);
    int GroupCount() const;

    uint16_t att = 0;
};

}  // namespace wordproc_testing
