// Text taken out across paragraph marks and put back by undo or redo: the paragraphs it
// joined come back with their own settings, so their lines break and stand where they did.
#include <functional>
#include <sstream>
#include <string>

#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"
#include "typing_fixture.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "wordproc/style_att.h"

namespace wordproc_testing {
namespace {

class UndoParagraphSettings : public Typing {
protected:
    // Paragraphs of their own spacing: 100 %, 200 %, 150 % and a left indent, 100 %.
    void StartSpaced()
    {
        Start({u"first paragraph of the text", u"second paragraph, spaced double",
               u"third paragraph, indented and spaced", u"fourth paragraph"});
        Spacing(Middle(1), 200);
        Spacing(Middle(2), 150);
        CDlgSetupPara indent;
        indent.att.leftIndent = 720;
        indent.mask = CDlgSetupPara::kLeftIndent;
        CaretAt(Middle(2));
        engine().doParagraphNew(&indent, 0, 0);
        undo().resetUndoData();
    }
    void Spacing(int offset, int percent)
    {
        CDlgSetupPara dialog;
        dialog.att.lineSpaceKind = CParaAtt::kPercent;
        dialog.att.lineSpace = static_cast<int16_t>(percent);
        dialog.mask = CDlgSetupPara::kLineSpaceKind | CDlgSetupPara::kLineSpaceValue;
        CaretAt(offset);
        engine().doParagraphNew(&dialog, 0, 0);
    }
    // An offset inside paragraph n (from 0).
    int Middle(int n)
    {
        int paragraph = 0;
        int offset = 0;
        for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
            if (paragraph == n) {
                return offset + 3;
            }
            offset += l->getCharNum();
            paragraph += l->isParaEnd() ? 1 : 0;
        }
        return offset;
    }
    // The characters, each line's paragraph settings and where the lines stand.
    std::string State()
    {
        std::ostringstream ids;
        for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
            ids << l->m_nParaAttrID << '/' << l->m_nStyleID << ' ';
        }
        return Dump() + ids.str() + "\n" + LayoutDump() + Stream();
    }
    // The selection dragged and dropped at an offset of the text before the drag: 1 when
    // it moved.
    int Drop(int offset)
    {
        const CLocation at = At(offset);
        engine().dropLine = at.line;
        engine().dropPos = at.index;
        engine().dropBidiPos = -1;
        engine().dropCaretShown = 1;
        return engine().procDragDrop(nullptr, 0, 1, nullptr);
    }
    void DragTo(int offset) { ASSERT_EQ(Drop(offset), 1); }
};

TEST_F(UndoParagraphSettings, JoinedParagraphsComeBackWithTheirSettings)
{
    const struct {
        const char* name;
        std::function<void()> edit;
    } edits[] = {
        {"marked text deleted",
         [this] {
             Select(Middle(0), Middle(2));
             engine().OnEditClear(nullptr);
         }},
        {"marked text deleted over three marks",
         [this] {
             Select(Middle(0), Middle(3));
             engine().OnEditClear(nullptr);
         }},
        {"marked text cut",
         [this] {
             Select(Middle(2), Middle(0));
             ASSERT_EQ(engine().OnEditCut(nullptr), 1);
             engine().OnEditClear(nullptr);
         }},
        {"text over a mark dragged to a later paragraph",
         [this] {
             Select(Middle(0), Middle(1));
             DragTo(Middle(3));
         }},
        {"text over a mark dragged to an earlier paragraph",
         [this] {
             Select(Middle(2), Middle(1));
             DragTo(Middle(0));
         }},
        {"text over two marks dragged into the last paragraph",
         [this] {
             Select(Middle(0), Middle(2));
             DragTo(Middle(3) + 10);
         }},
        {"copied text pasted over a selection of marks",
         [this] {
             Select(Middle(3), Middle(3) + 4);
             engine().OnEditCopy();
             Select(Middle(0), Middle(2));
             engine().OnEditPaste(nullptr, nullptr, 0, 0);
         }},
        {"copied paragraphs pasted over a selection of marks",
         [this] {
             Select(Middle(2), Middle(3));
             engine().OnEditCopy();
             Select(Middle(1), Middle(0));
             engine().OnEditPaste(nullptr, nullptr, 0, 0);
         }},
        {"text put in over a selection of marks",
         [this] {
             Select(Middle(1), Middle(3));
             engine().doInsertString(reinterpret_cast<const uint16_t*>(u"typed"), 5, 1, 1, 0, 0);
         }},
        {"a key typed over a selection of marks",
         [this] {
             Select(Middle(3), Middle(1));
             Type(u"k");
         }},
        {"copied paragraphs pasted over a caret",
         [this] {
             Select(Middle(1), Middle(3));
             engine().OnEditCopy();
             CaretAt(Middle(0));
             engine().OnEditPaste(nullptr, nullptr, 0, 0);
         }},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        StartSpaced();
        const std::string before = State();
        e.edit();
        const std::string after = State();
        ASSERT_NE(after, before);
        for (int round = 0; round < 2; ++round) {
            ASSERT_EQ(engine().OnUndo(nullptr), 1);
            EXPECT_EQ(State(), before) << "undone, round " << round;
            ASSERT_EQ(engine().OnRedo(nullptr), 1);
            EXPECT_EQ(State(), after) << "redone, round " << round;
        }
    }
}

// A drag move over a mark stopped at any heap request: the text and every paragraph's
// settings stand as before it (a drop that cannot land puts the cut text back), or the move
// is whole and its undo gives them back.
TEST_F(UndoParagraphSettings, ARefusedRequestAtEachStepOfADragMoveKeepsEveryParagraphsSettings)
{
    auto drag = [this] {
        Select(Middle(0), Middle(1));
        return Drop(Middle(3));
    };
    StartSpaced();
    const std::string before = State();
    ASSERT_EQ(drag(), 1);
    const std::string after = State();
    for (long n = 1;; ++n) {
        StartSpaced();
        rt::RefuseHeapPoolRequest(n);
        const int moved = FennikEscapePoint(0, drag);
        const bool refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        g_FennikThreadAtom = FennikThreadAtom{};
        Tqcontext.fatalErrorPending = 0;
        // A layout cut short is left to the next one.
        Arrange();
        if (moved != 0) {
            EXPECT_EQ(State(), after) << "request " << n;
            ASSERT_EQ(engine().OnUndo(nullptr), 1) << "request " << n;
        }
        EXPECT_EQ(State(), before) << "request " << n;
        if (!refused) {
            ASSERT_EQ(moved, 1);
            break;
        }
    }
}

}  // namespace
}  // namespace wordproc_testing
