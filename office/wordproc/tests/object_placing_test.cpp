// Frames tied into the text and the creations that place more than a drawing: anchor
// characters in a line, free tables, pictures in the text or on the page, kept web page
// elements, and a preset shape's text insets. Each creation is undone and redone whole.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "ebase/bpointarray.h"
#include "wordproc/app_static.h"
#include "engine_view_fixture.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/drawing/ext_html_obj.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/tables/table.h"
#include "wordproc/text_att.h"
#include "wordproc/undo_engine.h"

namespace wordproc_testing {
namespace {

class ObjectPlacing : public EngineView {
protected:
    CPage* Page1() { return doc->getEditingPage(1); }
    // A box frame on page 1, made but not placed.
    CFrame* LooseBox()
    {
        BPointArray points;
        points.addPoints(2, 1000, 1000, 2000, 1800);
        return e().makeBoxItem(Page1(), points, doc->grapAttDefault, 1);
    }
    // The codes of the line's characters, an anchor shown as '#'.
    static std::u16string Codes(const CLine* line)
    {
        std::u16string out;
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet* c = line->getCharSet(i);
            out += c->isAnchorLink() ? u'#' : static_cast<char16_t>(c->code);
        }
        return out;
    }
    int Size(const CLine* line, int i) { return doc->textAttArray.getAttr(line->getCharSet(i)->attrId)->hanSize; }
    int ListCount()
    {
        int n = 0;
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            ++n;
        }
        return n;
    }
    // Undo gives back `before`, redo `after`, twice over.
    void UndoRedo(const std::string& before, const std::string& after)
    {
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            ASSERT_EQ(e().OnUndo(nullptr), 1);
            EXPECT_EQ(Dump() + Stream(), before);
            ASSERT_EQ(e().OnRedo(nullptr), 1);
            EXPECT_EQ(Dump() + Stream(), after);
        }
    }
};

// An anchor character goes in at the index (clamped) in the look of the character before
// it; frames anchored later in the line move one place on; the frame stands in line.
TEST_F(ObjectPlacing, AnAnchoredFrameTakesItsCharacterAndMovesTheLaterAnchorsOn)
{
    Show({u"abcdef"}, 96, 100);
    CLine* line = doc->getFirstLine();
    CTextAtt big;
    doc->textAttArray.getAttr(big, line->getCharSet(3)->attrId);
    big.hanSize = big.engSize = 480;
    line->getCharSet(3)->attrId = static_cast<uint16_t>(doc->textAttArray.getAttrID(big));
    CFrame* first = LooseBox();
    ASSERT_EQ(e().anchorOneFrame(line, 4, first, 0, -99999), 1);
    EXPECT_EQ(Codes(line), u"abcd#ef\n");
    EXPECT_EQ(Size(line, 4), 480) << "in the look of the character before it";
    EXPECT_EQ(line->getCharSet(4)->code, first->anchorId());
    EXPECT_TRUE(first->isInline());
    EXPECT_EQ(first->m_pAnchorLine, line);
    EXPECT_EQ(first->m_nAnchorPos, 4);
    EXPECT_EQ(doc->frameList.getLast(), first);

    CFrame* second = LooseBox();
    ASSERT_EQ(CCmdEngine::insertAnchorFrame(doc, line, 1, second), 1);
    EXPECT_EQ(Codes(line), u"a#bcd#ef\n");
    EXPECT_EQ(Size(line, 1), doc->textAttArray.getAttr(0)->hanSize);
    EXPECT_EQ(first->m_nAnchorPos, 5) << "the later anchor moved on";

    CFrame* far = LooseBox();
    ASSERT_EQ(e().anchorOneFrame(line, 500, far, 0, -99999), 1);
    EXPECT_EQ(far->m_nAnchorPos, 8) << "an index past the line stands before its paragraph end";
    EXPECT_EQ(Codes(line), u"a#bcd#ef#\n");

    // Before the paragraph end, the caret standing there moved past the new anchor.
    CLine* last = doc->getFirstLine();
    CFrame* atEnd = LooseBox();
    ASSERT_EQ(e().setPositionOfFrameToLine(Page1(), last, atEnd, 1, 2, -99999), 1);
    // The layout may have broken the line since: the anchor stands where the frame says,
    // right before the paragraph end.
    CLine* held = atEnd->m_pAnchorLine;
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->getCharSet(atEnd->m_nAnchorPos)->code, atEnd->anchorId());
    EXPECT_EQ(held->getCharSet(atEnd->m_nAnchorPos + 1)->code, 10) << "the paragraph end stays last";
    EXPECT_EQ(Codes(doc->getFirstLine()).substr(0, 3), u"a#b");
    EXPECT_EQ(atEnd->m_nHorzRel, 2);

    EXPECT_EQ(e().anchorOneFrame(nullptr, 0, LooseBox(), 0, -99999), 0);
    EXPECT_EQ(CCmdEngine::insertAnchorFrame(doc, line, 0, nullptr), 0);
}

// A refused heap request at any step of placing a picture in the text leaves the line,
// the frame list and the history as they were, the picture still the caller's.
TEST_F(ObjectPlacing, ARefusedRequestPlacesNoPicture)
{
    Show({u"abcdef"}, 96, 100);
    CLine* line = doc->getFirstLine();
    const std::u16string before = Codes(line);
    CImageObject* image = nullptr;
    int placed = 0;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        image = new CImageObject();
        e().caret.update(doc->getFirstLine(), 2, CCaret::kCaret, 0, 0);
        placed = 0;
    };
    sweep.operation = [&] { placed = e().placeImage(image, nullptr, nullptr, nullptr, 0, -99999, 0); };
    sweep.check = [&] {
        EXPECT_EQ(Codes(doc->getFirstLine()), placed != 0 ? u"ab#cdef\n" : before);
        EXPECT_EQ(ListCount(), placed);
        EXPECT_EQ(doc->undoEngine.undoStack.count(), placed);
    };
    sweep.release = [&] {
        if (placed != 0) {
            ASSERT_EQ(e().OnUndo(nullptr), 1);
        } else {
            delete image;
        }
        doc->undoEngine.resetUndoData();
        e().caret.init();
    };
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 3);
    EXPECT_EQ(Codes(doc->getFirstLine()), before);
}

// The makers leave nothing behind when a heap request is refused, whether the refusal is
// answered with null or unwinds the maker: a frame made or nothing.
TEST_F(ObjectPlacing, AMakerRefusedAnywhereLeavesNothingBehind)
{
    Show({u"Makers"}, 96, 100);
    const char* names[] = {"src"};
    const char* values[] = {"a.swf"};
    const std::vector<std::function<CFrame*()>> makers = {
        [&] { return LooseBox(); },
        [&] {
            BPointArray points;
            points.addPoints(4, 100, 100, 900, 300, 1500, 1200, 2500, 400);
            return e().makePolygonItem(Page1(), points, 0, 1, doc->grapAttDefault);
        },
        [&] {
            BPointArray points;
            points.addPoints(2, 1000, 1000, 3000, 2000);
            return e().makeTemplateItem(Page1(), points, doc->grapAttDefault, 5);
        },
        [&] { return e().makeExtHTMLObjItem(Page1(), "embed", 20, 10, 1, names, values, "x", 0); },
    };
    for (size_t i = 0; i < makers.size(); ++i) {
        SCOPED_TRACE(i);
        CFrame* made = nullptr;
        base_testing::FailureSweep sweep;
        sweep.prepare = [&] { made = nullptr; };
        sweep.operation = [&] { made = makers[i](); };
        // A request the maker can do without leaves a whole frame.
        sweep.check = [&] {
            if (made != nullptr) {
                EXPECT_EQ(made->m_pPage, Page1());
                EXPECT_NE(made->m_nID, 0);
            }
        };
        sweep.release = [&] {
            delete made;
            made = nullptr;
        };
        EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
    }
    EXPECT_EQ(ListCount(), 0);
}

// A refused heap request at any step of floating a picture leaves no frame and no history
// entry, the picture still the caller's; an answered run leaves both whole.
TEST_F(ObjectPlacing, ARefusedRequestFloatsNoPicture)
{
    Show({u"Refused"}, 96, 100);
    const std::string text = Dump();
    CImageObject* image = nullptr;
    int made = 0;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        made = 0;
        image = new CImageObject();
    };
    sweep.operation = [&] { made = e().placeImage(image, nullptr, nullptr, nullptr, 0, -99999, 0); };
    sweep.check = [&] {
        EXPECT_EQ(ListCount(), made);
        EXPECT_EQ(doc->undoEngine.undoStack.count(), made);
        if (made == 0) {
            EXPECT_EQ(Dump(), text);
            EXPECT_EQ(doc->frameSet.count(), 0);
        }
    };
    sweep.release = [&] {
        if (made != 0) {
            ASSERT_EQ(e().OnUndo(nullptr), 1);
        } else {
            delete image;
        }
        doc->undoEngine.resetUndoData();
        e().setArrowMode();
    };
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 3);
    EXPECT_EQ(ListCount(), 0);
}

// A free table: the new-table size in the drawn rectangle, floating, the caret in its first
// cell; without rows nothing is made. Undo takes it out and redo puts it back whole.
TEST_F(ObjectPlacing, AFreeTableFloatsInItsRectangleAndIsUndoneWhole)
{
    Show({u"Under the table"}, 96, 100);
    const std::string before = Dump() + Stream();
    doc->tableEngine.newTableRows = 0;
    doc->tableEngine.newTableCols = 3;
    EXPECT_EQ(e().eventCreateTable(Page1(), BRect(1000, 3000, 7000, 3600)), nullptr);
    EXPECT_EQ(ListCount(), 0);
    doc->tableEngine.newTableRows = 2;
    CFrame* frame = e().eventCreateTable(Page1(), BRect(1000, 3000, 7000, 3600));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->m_nType, CFrame::kTable);
    EXPECT_FALSE(frame->isInline());
    EXPECT_EQ(doc->frameList.getLast(), frame);
    EXPECT_EQ(frame->m_rcFrame.left, 1000);
    EXPECT_EQ(frame->m_rcFrame.right, 7000);
    auto* table = static_cast<CBTable*>(frame->m_pContent);
    int cells = 0;
    for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
        cells += row->getTotalCellNum();
    }
    EXPECT_EQ(cells, 6);
    EXPECT_EQ(doc->undoEngine.undoStack.peek()->kind, kUndoCreateFrame);
    UndoRedo(before, Dump() + Stream());
}

// A refused heap request at any step of making a free table leaves the document, its
// frame list and the history as they were; a table made is undone whole.
TEST_F(ObjectPlacing, ARefusedRequestMakesNoFreeTable)
{
    Show({u"Under the table"}, 96, 100);
    doc->tableEngine.newTableRows = 2;
    doc->tableEngine.newTableCols = 3;
    const std::string before = Dump() + Stream();
    // A table made whole, undone: its cells' looks are then interned in the document, and
    // it is the one every creation that keeps its table must give.
    ASSERT_NE(e().eventCreateTable(Page1(), BRect(1000, 3000, 7000, 3600)), nullptr);
    const std::string whole = Dump() + Stream();
    ASSERT_EQ(e().OnUndo(nullptr), 1);
    doc->undoEngine.resetUndoData();
    e().caret.init();
    ASSERT_EQ(Dump() + Stream(), before);
    // The table engine keeps the grid of its last current table as a cache, which a
    // refusal while making the new table current empties: emptied before each run.
    auto forgetGrid = [&] {
        doc->tableEngine.logicalRowPos.resize(0);
        doc->tableEngine.logicalColPos.resize(0);
    };
    forgetGrid();
    CFrame* made = nullptr;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] { made = nullptr; };
    sweep.operation = [&] { made = e().eventCreateTable(Page1(), BRect(1000, 3000, 7000, 3600)); };
    // A stop while the kept table is made current leaves it made and recorded: it is
    // then a whole one that undo takes away, like a table the creation returned.
    sweep.check = [&] {
        const int kept = ListCount();
        EXPECT_LE(kept, 1);
        EXPECT_TRUE(made == nullptr || kept == 1);
        if (kept == 1) {
            EXPECT_EQ(Dump() + Stream(), whole) << "a table kept is a whole one";
        }
        EXPECT_EQ(doc->undoEngine.undoStack.count(), kept) << "a table kept is recorded, no other";
    };
    sweep.release = [&] {
        if (ListCount() == 1) {
            ASSERT_EQ(e().OnUndo(nullptr), 1);
        }
        doc->undoEngine.resetUndoData();
        e().caret.init();
        EXPECT_EQ(Dump() + Stream(), before);
        forgetGrid();
    };
    // Answered with null and unwound by the engine's stop alike: a half-made table goes
    // with the unwinding.
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 10);
}

// A picture goes in at the caret, the caret behind it; with no caret it floats on the
// page, centred in what the view shows, and is selected. Both are undone whole.
TEST_F(ObjectPlacing, APictureGoesInAtTheCaretOrFloatsCentredOnThePage)
{
    Show({u"abcdef"}, 96, 100);
    const std::string empty = Dump() + Stream();
    CLine* line = doc->getFirstLine();
    e().caret.update(line, 3, CCaret::kCaret, 0, 0);
    auto* inText = new CImageObject();
    ASSERT_EQ(e().placeImage(inText, nullptr, nullptr, nullptr, 1, -99999, 0), 1);
    EXPECT_TRUE(inText->isInline());
    EXPECT_EQ(Codes(doc->getFirstLine()), u"abc#def\n");
    EXPECT_EQ(e().caret.column, 4) << "the caret stands behind the picture";
    EXPECT_EQ(doc->undoEngine.undoStack.peek()->kind, kUndoCreateFrame);
    const std::string withInline = Dump() + Stream();
    UndoRedo(empty, withInline);

    // With the picture selected, a new one takes its place in the line.
    e().caret.update(doc->getFirstLine(), 3, CCaret::kNoInput, 0, 0);
    ASSERT_EQ(e().selFrames->insertAtTail(inText), 1);
    auto* replacing = new CImageObject();
    ASSERT_EQ(e().placeImage(replacing, nullptr, nullptr, nullptr, 1, -99999, 0), 1);
    EXPECT_EQ(Codes(doc->getFirstLine()), u"abc#def\n");
    EXPECT_EQ(doc->getFirstLine()->getCharSet(3)->code, replacing->anchorId());
    EXPECT_EQ(ListCount(), 1);
    ASSERT_EQ(e().OnUndo(nullptr), 1);
    EXPECT_EQ(Dump() + Stream(), withInline) << "undone as one step with the deletion";
    ASSERT_EQ(e().OnRedo(nullptr), 1);
    ASSERT_EQ(e().OnUndo(nullptr), 1);

    e().caret.init();
    e().selFrames->removeAll(0);
    auto* floating = new CImageObject();
    const BPoint size(1500, 900);
    ASSERT_EQ(e().placeImage(floating, nullptr, nullptr, &size, 0, -99999, 0), 1);
    EXPECT_FALSE(floating->isInline());
    EXPECT_EQ(doc->frameSet.getFirstFrame(), floating);
    EXPECT_EQ(floating->m_rcFrame.right - floating->m_rcFrame.left, 1500);
    BRect shown = e().getClientArea();
    e().logical2Page(Page1(), shown);
    const int32_t middle = (std::max(shown.left, 0) + std::min(shown.right, Page1()->m_paper.m_nWidth)) / 2;
    EXPECT_LE(std::abs((floating->m_rcFrame.left + floating->m_rcFrame.right) / 2 - middle), 1);
    UndoRedo(withInline, Dump() + Stream());
}

// A text box the text flows around: undo lays the text out without it, redo puts it back
// and selects it, and each gives back its page stream byte for byte.
TEST_F(ObjectPlacing, ABoxTheTextFlowsAroundIsUndoneAndRedoneWithItsText)
{
    Show({u"Text that flows around the box drawn over it, long enough to wrap round the box"}, 96, 100);
    doc->frameWrapType = 1;
    const std::string before = Dump() + Stream();
    BPoint at(1500, 1500);
    e().page2Logical(Page1(), at);
    ASSERT_EQ(e().directCreateObject(2, -1, &at), 1);
    CFrame* box = doc->frameList.getLast();
    ASSERT_EQ(box->wrapType(), 1);
    const std::string after = Dump() + Stream();
    ASSERT_EQ(e().OnUndo(nullptr), 1);
    EXPECT_EQ(Dump() + Stream(), before);
    ASSERT_EQ(e().OnRedo(nullptr), 1);
    EXPECT_EQ(Dump() + Stream(), after);
    EXPECT_EQ(doc->frameSet.getFirstFrame(), box) << "a box the text flows around is selected";
    doc->frameWrapType = 0;
}

// A kept web page element: 15 twips a pixel from (0, 0), an unknown side kept as it is.
TEST_F(ObjectPlacing, AKeptWebElementIsSizedInPixelsAndKeepsItsTagAndContent)
{
    Show({u"Web"}, 96, 100);
    const char* names[] = {"src", "loop"};
    const char* values[] = {"tune.mid", "1"};
    CFrame* frame = e().makeExtHTMLObjItem(Page1(), "embed", 20, 10, 2, names, values, "inner", 2);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->m_nType, CFrame::kHtml);
    EXPECT_EQ(frame->m_rcFrame, BRect(0, 0, 300, 150));
    const CExtHTMLObj* element = frame->getHtmlObj();
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->m_nAttrCount, 2);
    EXPECT_EQ(element->m_nFlags, 2);
    delete frame;
    CFrame* unknown = e().makeExtHTMLObjItem(Page1(), "applet", -9999, 10, 0, nullptr, nullptr, nullptr, 0);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->m_rcFrame, BRect(-9999, 0, 0, 150));
    delete unknown;
    EXPECT_EQ(e().makeExtHTMLObjItem(nullptr, "embed", 1, 1, 0, nullptr, nullptr, nullptr, 0), nullptr);
}

// Anchored at a line's end, the frame's character stands before the paragraph end in the
// look of that end (anchor kind 1) or of the line's first character (kind 0); a caret at
// the paragraph end moves past it, a caret elsewhere stays. In an empty paragraph the
// character goes before its mark.
TEST_F(ObjectPlacing, AFrameAnchoredAtALineEndTakesItsLookAndMovesTheCaretThere)
{
    const struct {
        const char16_t* text;
        int kind;
        int caretColumn;
        int wantSize;
        int wantCaret;
    } rows[] = {{u"abc", 1, 3, 480, 4}, {u"abc", 0, 3, 240, 4}, {u"abc", 1, 1, 480, 1}, {u"", 1, 0, 480, 1}};
    std::vector<std::u16string> paragraphs;
    for (const auto& r : rows) {
        paragraphs.push_back(r.text);
    }
    Show(paragraphs, 96, 100);
    const std::vector<CLine*> lines = AllLines();
    ASSERT_EQ(lines.size(), paragraphs.size());
    for (size_t row = 0; row < lines.size(); ++row) {
        const auto& r = rows[row];
        SCOPED_TRACE(::testing::Message() << "row " << row);
        CLine* line = lines[row];
        const int end = line->getCharNum() - 1;
        // The first character small, the paragraph end large: the two looks differ.
        for (int i = 0; i <= end; ++i) {
            CTextAtt look;
            doc->textAttArray.getAttr(look, line->getCharSet(i)->attrId);
            look.hanSize = look.engSize = static_cast<uint16_t>(i == end ? 480 : 240);
            line->getCharSet(i)->attrId = static_cast<uint16_t>(doc->textAttArray.getAttrID(look));
        }
        e().caret.update(line, r.caretColumn, CCaret::kCaret, 0, 0);
        CFrame* frame = LooseBox();
        ASSERT_EQ(e().setPositionOfFrameToLine(Page1(), line, frame, r.kind, 2, -99999), 1);
        ASSERT_EQ(frame->m_pAnchorLine, line);
        EXPECT_EQ(frame->m_nAnchorPos, end);
        EXPECT_EQ(line->getCharSet(end)->code, frame->anchorId());
        EXPECT_EQ(line->getCharSet(end + 1)->code, 10) << "the paragraph end stays last";
        EXPECT_EQ(Size(line, end), end == 0 ? 480 : r.wantSize);
        EXPECT_EQ(e().caret.line, line);
        EXPECT_EQ(e().caret.column, r.wantCaret);
        EXPECT_EQ(frame->m_flags[1] & 0x03, r.kind);
        EXPECT_EQ(frame->m_nVertRel, 2);
        EXPECT_EQ(doc->frameList.getLast(), frame);
    }
}

// A picture placed at a line's start takes the look of the first character; placed at the
// caret in a table cell it stands in the cell's line. Each is undone and redone whole.
TEST_F(ObjectPlacing, APictureAnchorsAtALineStartAndInACell)
{
    Show({u"abc"}, 96, 100);
    CLine* line = doc->getFirstLine();
    CTextAtt big;
    doc->textAttArray.getAttr(big, line->getCharSet(0)->attrId);
    big.hanSize = big.engSize = 480;
    line->getCharSet(0)->attrId = static_cast<uint16_t>(doc->textAttArray.getAttrID(big));
    const std::string plain = Dump() + Stream();
    e().caret.update(line, 0, CCaret::kCaret, 0, 0);
    ASSERT_EQ(e().placeImage(new CImageObject(), nullptr, nullptr, nullptr, 0, -99999, 0), 1);
    EXPECT_EQ(Codes(doc->getFirstLine()), u"#abc\n");
    EXPECT_EQ(Size(doc->getFirstLine(), 0), 480) << "in the look of the first character";
    UndoRedo(plain, Dump() + Stream());

    doc->tableEngine.newTableRows = 1;
    doc->tableEngine.newTableCols = 2;
    CFrame* table = e().eventCreateTable(Page1(), BRect(1000, 5000, 7000, 5600));
    ASSERT_NE(table, nullptr);
    CBCell* cell = static_cast<CBTable*>(table->m_pContent)->getFirstCell();
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->m_pFrame, nullptr);
    CLine* cellLine = cell->m_pFrame->getFirstLine();
    ASSERT_NE(cellLine, nullptr);
    const std::string withTable = Dump() + Stream();
    e().caret.update(cellLine, 0, CCaret::kCaret, 0, 0);
    auto* picture = new CImageObject();
    ASSERT_EQ(e().placeImage(picture, nullptr, nullptr, nullptr, 0, -99999, 0), 1);
    EXPECT_EQ(picture->m_pAnchorLine, cellLine);
    EXPECT_EQ(Codes(cellLine).substr(0, 1), u"#");
    EXPECT_EQ(e().caret.line, cellLine);
    EXPECT_EQ(e().caret.column, 1) << "the caret stands behind the picture";
    UndoRedo(withTable, Dump() + Stream());
}

// A text box anchored in a line stands before the paragraph end; sized both ways by its
// text it keeps the drawn rectangle when the application asks for that.
TEST_F(ObjectPlacing, ATextBoxAnchoredInALineStandsBeforeItsParagraphEnd)
{
    Show({u"abc"}, 96, 100);
    CLine* line = doc->getFirstLine();
    const BRect drawn(2000, 2000, 4000, 3000);
    CFrame* box = e().eventCreateSTEXT_ToLine(Page1(), drawn, 0, 0, line, 1, -99999);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Codes(doc->getFirstLine()), u"abc#\n");
    EXPECT_EQ(box->m_nType, CFrame::kTextBox);
    EXPECT_TRUE(box->isInline());
    AppStatic().keepTextBoxRect = 1;
    CFrame* kept = e().eventCreateSTEXT_ToLine(Page1(), drawn, 1, 1, doc->getFirstLine(), 1, -99999);
    AppStatic().keepTextBoxRect = 0;
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->m_rcFrame, drawn);
    EXPECT_EQ(e().eventCreateSTEXT_ToLine(Page1(), drawn, 0, 0, nullptr, 1, -99999), nullptr);
}

// A slide text box fitted by growing its shape takes a height that follows its text.
TEST_F(ObjectPlacing, ASlideBoxFittedByItsShapeFollowsItsTextInstead)
{
    Show({u"Slides"}, 96, 100);
    CFrame box;
    box.m_nType = CFrame::kTextBox;
    box.m_flags[3] = 0x04 | 0x10;
    doc->editMode = 0;
    EXPECT_EQ(box.updatePPTTextFrameResizeOption(doc), 0) << "only in the slide editor";
    doc->editMode = 3;
    EXPECT_EQ(box.updatePPTTextFrameResizeOption(doc), 1);
    EXPECT_FALSE(box.growsWithText());
    EXPECT_TRUE(box.heightFollowsText());
    EXPECT_EQ(box.updatePPTTextFrameResizeOption(doc), 0) << "nothing left to change";
    doc->editMode = 0;
}

}  // namespace
}  // namespace wordproc_testing
