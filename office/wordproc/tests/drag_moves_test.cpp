// Selected text moved by drag and drop: the drop's result against Python's string model of
// the same moves, pen drags at three zooms landing where the pen lets go, refused drops
// that move nothing, one undo step each way byte for byte, and every heap request of a
// drop refused in turn.
#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine_view_fixture.h"
#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "wordproc/mouse.h"
#include "wordproc/text_proc.h"

namespace wordproc_testing {
namespace {

class DragMoves : public EngineView {
protected:
    // The drop caret shown at an offset of the body's codes.
    void DropAt(int offset)
    {
        const CLocation at = At(offset);
        e().dropLine = at.line;
        e().dropPos = at.index;
        e().dropBidiPos = -1;
        e().dropCaretShown = 1;
    }
    int Drop() { return e().procDragDrop(nullptr, 0, 1, nullptr); }
    std::pair<int, int> Selection()
    {
        const int a = Offset(caret().anchorLine, caret().anchorColumn);
        const int b = Offset(caret().line, caret().column);
        return {std::min(a, b), std::max(a, b)};
    }
    static std::string Hex(const std::string& bytes)
    {
        static const char* digits = "0123456789abcdef";
        std::string out;
        for (unsigned char ch : bytes) {
            out += digits[ch >> 4];
            out += digits[ch & 15];
        }
        return out;
    }
    // Python's result of moving [a, b) to d (an offset of the text before the move) on
    // the text, for each move in turn; the texts after each move, one a line, as hex.
    static std::vector<std::string> Model(const std::string& text, const std::vector<std::vector<int>>& moves)
    {
        std::ostringstream program;
        program << "text = bytes.fromhex('" << Hex(text) << "').decode('utf-8')\n"
                << "for a, b, d in [";
        for (const auto& m : moves) {
            program << "(" << m[0] << "," << m[1] << "," << m[2] << "),";
        }
        program << "]:\n"
                << "    clip = text[a:b]\n"
                << "    rest = text[:a] + text[b:]\n"
                << "    d = d - (b - a) if d >= b else d\n"
                << "    text = rest[:d] + clip + rest[d:]\n"
                << "    print(text.encode('utf-8').hex())\n";
        std::vector<std::string> results;
        std::istringstream lines(RunPython(program.str()));
        for (std::string line; std::getline(lines, line);) {
            std::string bytes;
            for (size_t i = 0; i + 1 < line.size(); i += 2) {
                bytes.push_back(static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16)));
            }
            results.push_back(bytes);
        }
        return results;
    }
    void UndoAll()
    {
        while (undo().isUndoAvailable() != 0) {
            ASSERT_EQ(e().OnUndo(nullptr), 1);
        }
    }
    void RedoAll()
    {
        while (undo().isRedoAvailable() != 0) {
            ASSERT_EQ(e().OnRedo(nullptr), 1);
        }
    }
};

// Moves forward and back on a line, over paragraph marks and into other paragraphs: the
// text as Python moves it, the moved text selected, one undo step back to the stream byte
// for byte and its redo to the moved one.
TEST_F(DragMoves, AMoveLandsWherePythonPutsItAndIsOneStepEachWay)
{
    const std::vector<std::u16string> paragraphs = {u"one two three", u"four five", u"six seven eight"};
    const struct {
        const char* name;
        int from, to, drop;
    } rows[] = {
        {"a word forward on its line", 4, 8, 13},     {"a word back to its line's start", 8, 13, 0},
        {"a word into the next paragraph", 0, 4, 19}, {"over a paragraph mark, forward", 8, 19, 35},
        {"over a paragraph mark, back", 19, 29, 2},   {"two paragraph marks, to the text's end", 4, 24, 39},
        {"right after the selection's end", 4, 7, 8},
    };
    Show(paragraphs, 96, 100);
    const std::string text = Utf8(BodyText());
    std::vector<std::vector<int>> moves;
    for (const auto& row : rows) {
        moves.push_back({row.from, row.to, row.drop});
    }
    const std::vector<std::string> expected = Model(text, {moves.begin(), moves.end()});
    ASSERT_EQ(expected.size(), moves.size());
    for (size_t k = 0; k < moves.size(); ++k) {
        const auto& row = rows[k];
        Show(paragraphs, 96, 100);
        Select(row.from, row.to);
        const std::string before = Stream();
        DropAt(row.drop);
        // Each row moves on the first text: the model's first step of its own.
        const std::vector<std::string> own = Model(text, {moves[k]});
        ASSERT_EQ(Drop(), 1) << row.name;
        EXPECT_EQ(Utf8(BodyText()), own[0]) << row.name;
        EXPECT_EQ(caret().status, CCaret::kSelection) << row.name;
        const auto moved = Selection();
        EXPECT_EQ(moved.second - moved.first, row.to - row.from) << row.name << ": the moved text is selected";
        EXPECT_EQ(e().dropLine, nullptr) << row.name << ": the drop is cleared";
        const std::string after = Stream();
        ASSERT_EQ(e().OnUndo(nullptr), 1) << row.name;
        EXPECT_TRUE(Stream() == before) << row.name << ": " << Utf8(BodyText());
        EXPECT_EQ(undo().isUndoAvailable(), 0) << row.name << ": one step";
        ASSERT_EQ(e().OnRedo(nullptr), 1) << row.name;
        EXPECT_TRUE(Stream() == after) << row.name << ": " << Utf8(BodyText());
        ASSERT_EQ(e().OnUndo(nullptr), 1) << row.name << ": a second undo";
        EXPECT_TRUE(Stream() == before) << row.name;
    }
}

// Whole paragraphs dropped elsewhere keep their own settings; the paragraph they land in
// keeps its own.
TEST_F(DragMoves, DroppedParagraphsKeepTheirSettings)
{
    Show({u"alpha", u"beta", u"gamma", u"delta epsilon"}, 96, 100);
    std::vector<int32_t> ids;
    CLine* line = doc->getFirstLine();
    for (int p = 0; p < 4; ++p, line = line->getNext()) {
        CParaAtt indented;
        doc->paraAttArray.getAttr(indented, line->m_nParaAttrID);
        indented.leftIndent = 360 * (p + 1);
        ids.push_back(doc->paraAttArray.getAttrID(indented));
        line->m_nParaAttrID = ids.back();
        line->setStatus(CLine::kDirty, 1);
    }
    Arrange();
    Select(4, 12);  // "a\nbeta\ng": the whole paragraph "beta" and two parts
    DropAt(22);     // "delta| epsilon"
    ASSERT_EQ(Drop(), 1);
    EXPECT_EQ(BodyText(), u"alphamma\ndeltaa\nbeta\ng epsilon\n");
    std::vector<int32_t> now;
    for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
        now.push_back(l->m_nParaAttrID);
    }
    EXPECT_EQ(now, (std::vector<int32_t>{ids[0], ids[3], ids[1], ids[3]}))
        << "the dropped paragraph keeps its settings, the one it lands in keeps its own";
}

// Seeded moves of up to 300 codes over a text of several pages, against the model, all of
// them undone to the first stream and redone to the last.
TEST_F(DragMoves, SeededMovesOverPagesFollowThePythonModel)
{
    Show(RandomParagraphs(57, 40, 28), 96, 100);
    ASSERT_GT(CTextProc::getLastBasicLineOfDoc(doc)->getFrame()->m_nPageNum, 2) << "the text spans pages";
    const std::string text = Utf8(BodyText());
    const std::string start = Stream();
    std::mt19937 rng(2057);
    std::vector<std::vector<int>> moves;
    std::vector<std::string> results;
    for (int step = 0; step < 8; ++step) {
        const int length = static_cast<int>(BodyText().size()) - 1;
        const int a = static_cast<int>(rng() % (length - 310));
        const int b = a + 1 + static_cast<int>(rng() % 300);
        int d = static_cast<int>(rng() % length);
        if (d >= a && d <= b) {
            d = rng() % 2 == 0 ? a / 2 : (b + length) / 2;
        }
        Select(a, b);
        DropAt(d);
        ASSERT_EQ(Drop(), 1) << step << ": " << a << " to " << b << " at " << d << " of " << length;
        moves.push_back({a, b, d});
        results.push_back(Utf8(BodyText()));
    }
    EXPECT_TRUE(Model(text, moves) == results);
    const std::string edited = Stream();
    UndoAll();
    EXPECT_TRUE(Stream() == start);
    RedoAll();
    EXPECT_TRUE(Stream() == edited);
}

// A pen drag over a selected word at 50, 100 and 200 %: the drop lands at the place nearest
// to where the pen lets go, d pixels being d * 144000 / (dpi * zoom) twips, and the word
// moves there.
TEST_F(DragMoves, APenDragDropsTheWordWhereThePenLetsGoAtEveryZoom)
{
    const std::u16string line = u"alpha beta gamma delta epsilon";
    for (const int zoom : {50, 100, 200}) {
        Show({line}, 96, zoom);
        painter.Paint();
        Select(6, 10);  // "beta"
        CLine* first = AllLines().front();
        const int32_t pressX =
            (static_cast<int32_t>(first->m_arPos[7u]) + static_cast<int32_t>(first->m_arPos[8u])) / 2;
        const BPoint press = OnLine(first, pressX);
        BPoint pressed = press;
        e().logical2Frame(first->getFrame(), pressed);
        const int d = 60;
        const int32_t releaseX = pressed.x + d * 144000 / (96 * zoom);
        int nearest = 0;
        for (int i = 1; i <= first->getCharNum(); ++i) {
            if (std::abs(static_cast<int32_t>(first->m_arPos[static_cast<uint32_t>(i)]) - releaseX) <
                std::abs(static_cast<int32_t>(first->m_arPos[static_cast<uint32_t>(nearest)]) - releaseX)) {
                nearest = i;
            }
        }
        ASSERT_GT(nearest, 10) << zoom << " %: the drop lies behind the word";
        const BPoint release(press.x + d, press.y);
        e().mouseProcTextEdit(&painter, painter.dc, CMouse::kPress, press, 0);
        EXPECT_EQ(e().textPenState, 5) << zoom << " %: a press on the selection starts a drag";
        e().mouseProcTextEdit(&painter, painter.dc, CMouse::kDrag, BPoint(press.x + d / 2, press.y), 0);
        e().mouseProcTextEdit(&painter, painter.dc, CMouse::kDrag, release, 0);
        EXPECT_EQ(e().dropCaretShown, 1) << zoom << " %";
        EXPECT_EQ(e().dropPos, nearest) << zoom << " %";
        e().mouseProcTextEdit(&painter, painter.dc, CMouse::kDragRelease, release, 0);
        const std::vector<std::string> expected = Model(Utf8(line) + "\n", {{6, 10, nearest}});
        EXPECT_EQ(Utf8(BodyText()), expected[0]) << zoom << " %";
        EXPECT_EQ(undo().isUndoAvailable(), 1) << zoom << " %";
    }
}

// A tap on the selection without a move drops nothing: the drop caret goes and the caret
// is placed where the pen lifted.
TEST_F(DragMoves, ATapOnTheSelectionPlacesTheCaretAndMovesNothing)
{
    Show({u"alpha beta gamma"}, 96, 100);
    Select(6, 10);
    CLine* first = AllLines().front();
    const BPoint tap =
        OnLine(first, (static_cast<int32_t>(first->m_arPos[7u]) * 3 + static_cast<int32_t>(first->m_arPos[8u])) / 4);
    const std::string before = Stream();
    e().mouseProcTextEdit(&painter, painter.dc, CMouse::kPress, tap, 0);
    ASSERT_EQ(e().textPenState, 5);
    e().mouseProcTextEdit(&painter, painter.dc, CMouse::kTapRelease, tap, 0);
    EXPECT_EQ(e().dropCaretShown, 0);
    EXPECT_EQ(e().textPenState, 0);
    EXPECT_TRUE(Stream() == before);
    EXPECT_EQ(caret().status, CCaret::kCaret);
    EXPECT_EQ(Offset(caret().line, caret().column), 7);
    EXPECT_EQ(undo().isUndoAvailable(), 0);
}

// The drop caret is drawn by exclusive or: shown and hidden, the page is as it was.
TEST_F(DragMoves, TheDropCaretTakesItselfAwayWhenHidden)
{
    Show({u"one two three"}, 96, 100);
    painter.Paint();
    const std::vector<uint16_t> clean = painter.Pixels();
    CLine* first = AllLines().front();
    e().showDragDropCaret(painter.dc, OnLine(first, static_cast<int32_t>(first->m_arPos[5u])));
    ASSERT_EQ(e().dropCaretShown, 1);
    EXPECT_EQ(e().dropLine, first);
    EXPECT_EQ(e().dropPos, 5);
    EXPECT_FALSE(painter.Pixels() == clean) << "the bar is drawn";
    e().hideDragDropCaret(painter.dc);
    EXPECT_EQ(e().dropCaretShown, 0);
    EXPECT_TRUE(painter.Pixels() == clean);
    e().showDragDropCaret(painter.dc, BPoint(-50, -50));
    EXPECT_EQ(e().dropCaretShown, 0) << "no text under the point";
}

// Drops that may not land move nothing: inside the selection or on its edges, with no
// drop caret, with no drop line, or with a field in the selection.
TEST_F(DragMoves, ARefusedDropMovesNothingAndLeavesAPlainCaretAtTheDrop)
{
    const struct {
        const char* name;
        int drop;  // -1: no drop line; -2: no drop caret shown
        bool caretAtDrop;
    } rows[] = {
        {"on its own first character", 4, true},
        {"inside it", 6, true},
        {"right behind it", 8, true},
        {"without a drop line", -1, false},
        {"without the drop caret", -2, false},
    };
    for (const auto& row : rows) {
        Show({u"one two three", u"four"}, 96, 100);
        undo().resetUndoData();
        Select(4, 8);
        const std::string before = Stream();
        if (row.drop == -1) {
            DropAt(0);
            e().dropLine = nullptr;
        } else if (row.drop == -2) {
            DropAt(12);
            e().dropCaretShown = 0;
        } else {
            DropAt(row.drop);
        }
        EXPECT_EQ(Drop(), 0) << row.name;
        EXPECT_TRUE(Stream() == before) << row.name;
        EXPECT_EQ(undo().isUndoAvailable(), 0) << row.name;
        if (row.caretAtDrop) {
            EXPECT_EQ(caret().status, CCaret::kCaret) << row.name;
            EXPECT_EQ(Offset(caret().line, caret().column), row.drop) << row.name;
        }
    }
    Show({u"one two three"}, 96, 100);
    AllLines().front()->getCharSet(5)->setLinkSubType(CCharSet::kField, 0x1);
    AllLines().front()->setStatus(CLine::kFields, 1);
    Select(4, 8);
    const std::string before = Stream();
    DropAt(12);
    EXPECT_EQ(Drop(), 0) << "a field in the selection";
    EXPECT_TRUE(Stream() == before);
}

// An object standing in the text as a character, dragged to another place: its anchor moves
// there (the object selected at it), one undo step puts it back byte for byte and its redo
// moves it again; drops on its own place or right behind it move nothing.
TEST_F(DragMoves, AnInlineObjectMovesWithItsAnchor)
{
    const struct {
        const char* name;
        int drop;
        int expectedIndex;  // the anchor's offset after the move; -1: nothing moves
    } rows[] = {
        {"forward on its line", 11, 10}, {"back to the line's start", 0, 0}, {"into the next paragraph", 16, 15},
        {"on its own place", 4, -1},     {"right behind itself", 5, -1},
    };
    CFrame* frame = nullptr;
    // Each row's frame leaves with its text, so that the next text holds none.
    auto dropFrame = [&] {
        if (frame != nullptr) {
            doc->frameSet.removeAll(0);
            doc->frameList.unLink(frame);
            doc->releaseFrameId(frame->m_nID);
            delete frame;
            frame = nullptr;
        }
    };
    for (const auto& row : rows) {
        dropFrame();
        Show({u"one two three", u"four five"}, 96, 100);
        CLine* first = AllLines().front();
        frame = new CFrame();
        frame->m_nType = CFrame::kRect;
        frame->m_pPage = doc->getEditingPage(1);
        frame->m_rcFrame = BRect(0, 0, 400, 300);
        ASSERT_NE(doc->assignFrameId(frame), 0u);
        doc->frameList.insertAtTail(frame);
        frame->m_flags[1] = 1;  // stands in the text as a character
        frame->m_pAnchorLine = first;
        frame->m_nAnchorPos = 4;
        first->charSets()->InsertAt(4u,
                                    CCharSet(frame->anchorId(), first->getCharSet(4)->attrId, CCharSet::kAnchor, 0));
        first->setStatus(CLine::kAnchors, 1);
        Arrange();
        undo().resetUndoData();
        const CLocation anchor = At(4);
        caret().update(anchor.line, anchor.index, CCaret::kNoInput, 0, 0);
        const std::string before = Stream();
        DropAt(row.drop);
        const int moved = e().procDragDrop(nullptr, 0, 0, nullptr);
        if (row.expectedIndex < 0) {
            EXPECT_EQ(moved, 0) << row.name;
            EXPECT_TRUE(Stream() == before) << row.name;
            continue;
        }
        ASSERT_EQ(moved, 1) << row.name;
        const CLocation now = At(row.expectedIndex);
        const CCharSet* entry = now.line->getCharSet(now.index);
        ASSERT_NE(entry, nullptr) << row.name;
        EXPECT_TRUE(entry->isAnchorLink()) << row.name;
        EXPECT_EQ(entry->getFrame(doc), frame) << row.name;
        EXPECT_EQ(caret().status, CCaret::kNoInput) << row.name;
        EXPECT_EQ(Offset(caret().line, caret().column), row.expectedIndex) << row.name;
        EXPECT_EQ(doc->frameSet.getFirstFrame(), frame) << row.name << ": the dropped object is selected";
        EXPECT_EQ(doc->frameSet.count(), 1) << row.name;
        // The frame itself names where its anchor now stands, each way.
        const auto anchoredAt = [&](int offset, const char* step) {
            const CLocation place = At(offset);
            EXPECT_EQ(frame->m_pAnchorLine, place.line) << row.name << ", " << step;
            EXPECT_EQ(frame->m_nAnchorPos, place.index) << row.name << ", " << step;
        };
        anchoredAt(row.expectedIndex, "moved");
        const std::string after = Stream();
        ASSERT_EQ(e().OnUndo(nullptr), 1) << row.name;
        EXPECT_TRUE(Stream() == before) << row.name;
        anchoredAt(4, "undone");
        ASSERT_EQ(e().OnRedo(nullptr), 1) << row.name;
        EXPECT_TRUE(Stream() == after) << row.name;
        anchoredAt(row.expectedIndex, "redone");
    }
    dropFrame();
}

// Every heap request of a drop refused in turn: a drop that fails leaves the stream and the
// history as they were; nothing leaks.
TEST_F(DragMoves, ARefusedRequestAtEachStepOfADropLosesNothing)
{
    const std::vector<std::u16string> paragraphs = {u"one two three", u"four five", u"six"};
    const std::vector<std::string> expected = Model("one two three\nfour five\nsix\n", {{4, 17, 26}});
    for (long n = 1;; ++n) {
        Show(paragraphs, 96, 100);
        Select(0, 3);
        ASSERT_EQ(e().OnEditClear(nullptr), 1);
        Type(u"one");  // a history of two steps
        const int steps = undo().undoStack.count();
        Select(4, 17);
        DropAt(26);
        const std::string before = Stream();
        rt::RefuseHeapPoolRequest(n);
        const int moved = FennikEscapePoint(0, [&] { return Drop(); });
        const bool refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        g_FennikThreadAtom = FennikThreadAtom{};
        Tqcontext.fatalErrorPending = 0;
        if (moved != 0) {
            EXPECT_EQ(Utf8(BodyText()), expected[0]) << "request " << n;
            EXPECT_EQ(undo().undoStack.count(), steps + 1) << "request " << n;
        } else {
            EXPECT_TRUE(Stream() == before) << "request " << n << ": " << Utf8(BodyText());
            EXPECT_EQ(undo().undoStack.count(), steps) << "request " << n;
        }
        if (!refused) {
            ASSERT_EQ(moved, 1);
            break;
        }
    }
}

}  // namespace
}  // namespace wordproc_testing
