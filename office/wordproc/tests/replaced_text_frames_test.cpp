// Text boxes in text that replace-all rewrote, with the caret in their text: the
// replacements' layout frees the lines it joins, and nothing of the engine may still point
// at one when a box is then deleted or moved, undone and redone.
#include <string>
#include <vector>

#include "object_text_fixture.h"
#include "wordproc/find_replace.h"
#include "wordproc/page.h"

namespace wordproc_testing {
namespace {

class ReplacedTextFrames : public ObjectText {
protected:
    // Every request of a replace-all until it finds nothing more.
    int ReplaceAll(const std::u16string& search, const std::u16string& replacement)
    {
        std::vector<uint16_t> s(search.begin(), search.end());
        s.push_back(0);
        std::vector<uint16_t> r(replacement.begin(), replacement.end());
        r.push_back(0);
        finder.init();
        finder.matchCase = 1;
        finder.setFindString(s.data());
        finder.setReplaceString(r.data());
        int made = 0;
        for (int guard = 0, n = 0; guard < 20 && (n = finder.replaceAll(doc)) > 0; ++guard) {
            made += n;
        }
        return made;
    }
    // Whether the line is one of the body's or of the box's text.
    bool Live(const CLine* line, const CFrame* box) const
    {
        for (const CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
            if (l == line) {
                return true;
            }
        }
        for (const CLine* l = box->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
            if (l == line) {
                return true;
            }
        }
        return false;
    }
    void ExpectNothingStale(const CFrame* box, const char* when)
    {
        const CCaret& caret = engine().caret;
        EXPECT_TRUE(caret.line == nullptr || Live(caret.line, box)) << when << ": the caret's line";
        EXPECT_TRUE(caret.anchorLine == nullptr || Live(caret.anchorLine, box)) << when << ": the caret's anchor";
        EXPECT_TRUE(box->m_pAnchorLine == nullptr || Live(box->m_pAnchorLine, box)) << when << ": the box's anchor";
    }
    // Paragraphs of body text and a box of its own paragraphs anchored in the second, laid
    // out, the caret in the box's last line as after typing there.
    CFrame* BoxInText(bool floating)
    {
        std::vector<std::u16string> body(12, u"ab text of the body, ab and more ab words to wrap the line ab over");
        Start(body);
        CFrame* box = TextBox(std::vector<std::u16string>(6, u"ab box text ab ab that wraps ab over its lines ab ab"));
        box->m_rcFrame = BRect(2000, 2000, 5000, 6000);
        Anchor(doc->getFirstLine()->getNext(), 5, box);
        if (floating) {
            box->m_flags[1] = 0;
        }
        Arrange();
        if (engine().caret.engine == nullptr) {
            engine().setDocument(doc);
        }
        CCaret& caret = engine().caret;
        caret.frame = box;
        caret.line = box->getLineList()->getLast();
        caret.anchorLine = nullptr;
        caret.column = 3;
        caret.setCaretStatus(CCaret::kCaret);
        return box;
    }
    CFindReplace finder;
};

TEST_F(ReplacedTextFrames, NothingPointsAtALineTheReplacementsFreed)
{
    struct Case {
        const char* name;
        bool floating;
        bool undoTheReplacements;
        bool move;      // else delete
        int undos = 1;  // of the two replace-alls, when undone
    };
    const Case cases[] = {
        {"a box in the line deleted", false, false, false},
        {"a box in the line deleted after undo and redo", false, true, false},
        {"a floating box deleted", true, false, false},
        {"a floating box deleted after undo and redo", true, true, false},
        {"a floating box moved", true, false, true},
        {"a floating box moved after undo and redo", true, true, true},
        {"a floating box moved after both are undone and redone", true, true, true, 2},
        {"a box deleted after both are undone and redone", false, true, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Renew();
        CFrame* box = BoxInText(c.floating);
        // Longer, then shorter than the text they replace: lines split, then join.
        ASSERT_GT(ReplaceAll(u"ab", u"QQQQ QQQQ"), 0);
        ASSERT_GT(ReplaceAll(u"QQQQ QQQQ", u""), 0);
        ExpectNothingStale(box, "after the replace-alls");
        if (c.undoTheReplacements) {
            for (int k = 0; k < c.undos; ++k) {
                ASSERT_EQ(engine().OnUndo(nullptr), 1);
                ExpectNothingStale(box, "after their undo");
            }
            for (int k = 0; k < c.undos; ++k) {
                ASSERT_EQ(engine().OnRedo(nullptr), 1);
                ExpectNothingStale(box, "after their redo");
            }
        }
        engine().selFrames->removeAll(0);
        ASSERT_EQ(engine().selFrames->insertAtTail(box), 1);
        if (c.move) {
            engine().moveSelectedFrames(doc->getEditingPage(1), engine().selFrames, BPoint(20, 10), 1);
            ExpectNothingStale(box, "after the move");
        } else {
            ASSERT_EQ(engine().clearSelFrame(nullptr, 1), 1);
        }
        ASSERT_EQ(engine().OnUndo(nullptr), 1);
        ExpectNothingStale(box, "after the undo");
        ASSERT_EQ(engine().OnRedo(nullptr), 1);
        if (!c.move) {
            continue;
        }
        ExpectNothingStale(box, "after the redo");
        engine().selFrames->removeAll(0);
        ASSERT_EQ(engine().selFrames->insertAtTail(box), 1);
        ASSERT_EQ(engine().clearSelFrame(nullptr, 1), 1);
        ASSERT_EQ(engine().OnUndo(nullptr), 1);
        ExpectNothingStale(box, "after the moved box's deletion is undone");
    }
}

}  // namespace
}  // namespace wordproc_testing
