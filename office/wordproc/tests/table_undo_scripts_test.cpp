// Seeded scripts of table edits (structure, sizes, looks, typed and pasted cell text) on an
// anchored table laid out over one or three pages: after every undo the whole document's
// page stream is the one written before that edit, byte for byte, and every piece's cells
// are as they were; every redo gives the edited stream and cells back. A sample of seeds
// over the whole range runs by default; VANTOR_TABLE_UNDO_EVERY_SEED=1 runs every seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <utility>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "rt/engine_context.h"
#include "scratch_folder.h"
#include "table_cells.h"
#include "table_undo_fixture.h"
#include "testing/case_sample.h"
#include "undo_stop_steps.h"
#include "wordproc/caret.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/kdw_export.h"
#include "wordproc/line.h"
#include "wordproc/bookmark.h"
#include "wordproc/page.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/text_proc.h"

namespace {

using table_testing::At;
using table_testing::Block;
using table_undo_testing::kDown;
using table_undo_testing::kLeft;
using table_undo_testing::kRed;
using table_undo_testing::kRight;
using table_undo_testing::kUp;
using wordproc_testing::ForEachSampledStep;

constexpr unsigned kAllSeeds = 200;
constexpr int kSteps = 16;
constexpr int32_t kRowHeight = 900;
// Rows of kRowHeight under the text above: the table takes the rest of page 1, all of
// page 2 and part of page 3.
constexpr int kRowsOverThreePages = 36;
// The stopped steps' table, and every how many requests CI stops one.
constexpr int kStopRows = 8;
constexpr long kStopStride = 20;
// Every how many steps of a seed CI sweeps one, besides those of kept stops.
constexpr size_t kStepStride = 12;

class TableUndoScripts : public table_undo_testing::UndoFixture {
public:
    void SetUp() override
    {
        UndoFixture::SetUp();
        WriteText();
    }
    // Eight paragraphs, the empty one the table is made at, one below it; laid out.
    void WriteText()
    {
        att = Att(u"Arial", 200);
        for (int i = 0; i < 8; ++i) {
            AddParagraph(u"Text above the table, paragraph " + std::u16string(1, char16_t(u'a' + i)), att);
        }
        anchorLine = AddParagraph(u"", att);
        AddParagraph(u"Text below the table", att);
        Arrange();
    }

    // The table made at the empty paragraph through the engine, as the user makes it: rows of
    // 900 twips, three columns; recorded.
    int CreateTable(int rows)
    {
        CLocation at;
        at.setLocation(anchorLine, 0, -1);
        int added = 0;
        tableId = Engine().createNewTableID();
        return Engine().createAnchoredTable(doc, tableId, rows, 3, 2, 1, 6000, rows * kRowHeight, at, added) == 0;
    }
    CBTable* First() const
    {
        CFrame* frame = doc->tableEngine.findTableFrame(tableId);
        return frame != nullptr ? doc->tableEngine.getFirstTable(static_cast<CBTable*>(frame->m_pContent)) : nullptr;
    }
    int Pieces() const
    {
        int n = 0;
        for (CBTable* piece = First(); piece != nullptr; piece = doc->tableEngine.getNextTable(piece)) {
            ++n;
        }
        return n;
    }

    // The document's page count and every piece's cells: its page, its rows' sizes, looks
    // and texts; and the pieces' cells alone.
    std::string Cells() const { return "pages " + std::to_string(doc->getEditingTotalPage()) + "\n" + PieceCells(); }
    std::string PieceCells() const
    {
        std::string out;
        for (CBTable* piece = First(); piece != nullptr; piece = doc->tableEngine.getNextTable(piece)) {
            out += "piece on page " +
                   std::to_string(piece->m_pFrame->m_pPage != nullptr ? piece->m_pFrame->m_pPage->m_nPageNum : 0) +
                   " headings " + std::to_string(piece->m_nHeadingRows) + "\n";
            out += Sizes(piece) + Looks(piece) + Texts(piece);
        }
        return out;
    }
    // The whole document's page stream as written to a file.
    std::string Stream()
    {
        const std::string path = folder.path() + "/doc.kdw";
        CKDWExport exporter;
        EXPECT_EQ(exporter.DoSaveFile(BString::fromLatin1(path.c_str()), 3, 0, 0), 1);
        return folder.Read(path);
    }
    struct State {
        std::string stream;
        std::string cells;
    };
    State Now()
    {
        Engine().setCurTableData(tableId);
        return {Stream(), Cells()};
    }

    // A cell of the first piece that is not a part of a cut cell, chosen by the script; null
    // when there is none.
    CBCell* Pick(std::mt19937& random)
    {
        std::vector<CBCell*> whole;
        CBTable* first = First();
        for (CCellList* row = first != nullptr ? first->getFirstCellList() : nullptr; row != nullptr;
             row = row->getNext()) {
            for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                if (!cell->isSplitCell()) {
                    whole.push_back(cell);
                }
            }
        }
        return whole.empty() ? nullptr : whole[random() % whole.size()];
    }
    void MarkOne(CBCell* cell)
    {
        Engine().setCurTableData(tableId);
        Engine().markOneCell(cell);
        Engine().markStartCell = Engine().markEndCell = cell;
    }
    void CaretIn(CBCell* cell)
    {
        Engine().setCurTableData(tableId);
        Engine().caretGotoCell(cell);
    }

    // Typed at the caret as the keys type it: the typing history joins the keys into one
    // undo group.
    int Type(const std::u16string& text)
    {
        CCmdEngine& cmd = doc->cmdEngine;
        if (cmd.caret.engine == nullptr) {
            cmd.setDocument(doc);
        }
        int typed = 1;
        for (char16_t c : text) {
            typed &= cmd.processOnChar(nullptr, c, 1, 0);
        }
        return typed;
    }
    static std::u16string Word(std::mt19937& random)
    {
        std::u16string word;
        for (unsigned n = 1 + random() % 12; n > 0; --n) {
            word += static_cast<char16_t>(u'a' + random() % 26);
        }
        return word;
    }

    // One edit of the script; 1 when it was made.
    int Step(std::mt19937& random, CBTable* source)
    {
        CBCell* cell = Pick(random);
        if (cell == nullptr) {
            return 0;
        }
        CBTable* piece = cell->getTable();
        int row = 0;
        for (CCellList* r = piece->getFirstCellList(); r != nullptr && r != cell->m_pRow; r = r->getNext()) {
            ++row;
        }
        const int col = cell->m_pRow->getColOrderOfCell(cell);
        switch (random() % 12) {
            case 0: CaretIn(cell); return Engine().insertCell(static_cast<int>(random() % 4), 1);
            case 1: CaretIn(cell); return First()->getRowNum() > 3 ? Engine().deleteCell(0) : 0;
            case 2: CaretIn(cell); return cell->m_pRow->getTotalCellNum() > 2 ? Engine().deleteCell(1) : 0;
            case 3:
                if (cell->m_pNext == nullptr || cell->m_pNext->isSplitCell()) {
                    return 0;
                }
                table_testing::MarkCells(Engine(), piece, {{row, col}, {row, col + 1}});
                return Engine().mergeCell();
            case 4: CaretIn(cell); return Engine().splitCell(1 + static_cast<int>(random() % 2), 2, 0);
            case 5: MarkOne(cell); return Engine().resizeCellWithCtrlKey(nullptr, random() % 2 != 0 ? kDown : kUp);
            case 6: MarkOne(cell); return Engine().resizeCellWithCtrlKey(nullptr, random() % 2 != 0 ? kLeft : kRight);
            case 7: MarkOne(cell); return SetBorders();
            case 8: MarkOne(cell); return Engine().changeTableAttr(CTableEngine::kQuickFillColour, kRed);
            case 9: CaretIn(cell); return Type(u"cell text, long enough to wrap in its column " + Word(random));
            default: MarkOne(cell); return Engine().pasteCellsFromDataXfer(doc, source);
        }
    }

    // The table made and laid out as the view leaves it: cut into three pieces.
    bool CreateTableOverThreePages()
    {
        if (CreateTable(kRowsOverThreePages) != 1) {
            return false;
        }
        Settle();
        return Pieces() == 3;
    }
    // Every cell of every piece fitted to its text again, as a command's re-fit does.
    void RefitEveryCell()
    {
        Engine().setCurTableData(tableId);
        for (CBTable* piece = First(); piece != nullptr; piece = Engine().getNextTable(piece)) {
            Engine().addAllToArrangeCells(piece);
        }
        Engine().adjustVerticalRedrawTable(0, 1);
    }
    // The page count and where every piece stands with its rows' sizes.
    std::string Layout() const
    {
        std::string out = "pages " + std::to_string(doc->getEditingTotalPage()) + "\n";
        for (CBTable* piece = First(); piece != nullptr; piece = doc->tableEngine.getNextTable(piece)) {
            out += "piece on page " + std::to_string(piece->m_pFrame->m_pPage->m_nPageNum) + "\n" + Sizes(piece);
        }
        return out;
    }
    // Whether each piece's anchor heads a line of its own.
    bool EachPieceHeadsItsLine() const
    {
        for (CBTable* piece = First(); piece != nullptr; piece = doc->tableEngine.getNextTable(piece)) {
            const CLine* line = piece->m_pFrame->m_pAnchorLine;
            if (line == nullptr || line->getFirstTable() != piece->m_pFrame || piece->m_pFrame->m_nAnchorPos != 0) {
                return false;
            }
        }
        return true;
    }

    // As the view leaves the document after a command: the queued cells fitted, the text
    // laid out (which cuts the table over its pages), the table current again.
    void Settle()
    {
        Engine().setCurTableData(tableId);
        Engine().adjustVerticalRedrawTable(0, 1);
        CBTable* first = First();
        CLine* anchor = first != nullptr ? first->m_pFrame->m_pAnchorLine : nullptr;
        if (anchor != nullptr) {
            anchor->setStatus(CLine::kDirty, 1);
            CTextProc::arrangeMarkingLines(doc, anchor, nullptr);
        }
        Engine().setCurTableData(tableId);
    }

    // The script of the seed played on a new table of `rows` laid out in `pieces` pieces:
    // the state before the table, after it and after each recorded edit.
    void Play(unsigned seed, int rows, int pieces, std::vector<State>& states);
    // The same script played again, as each run of a stopped step starts from it: every state
    // it reaches has the cells `states` recorded. No page stream is written: one is only
    // compared where the script was first played.
    void Replay(unsigned seed, int rows, int pieces, const std::vector<State>& states);
    // Seeded scripts on a table of `rows`, laid out in `pieces` pieces.
    void Run(int rows, int pieces);
    // Step k of a script's history (from state k to k - 1, or back for a redo) unwound by
    // the engine's stop at its requests in turn.
    // Answered with null instead when `asNull`.
    void SweepStoppedStep(unsigned seed, const std::vector<State>& states, size_t k, bool redo, std::vector<long> kept,
                          bool asNull);
    // The played document dropped with its history; its grids go with it.
    void DropScript()
    {
        History().resetUndoData();
        ReleaseEngine();
        frameIds.clear();
        DropDocument();
    }

    // The script played: `reached` at each state the history records, `unrecorded` after
    // an edit it did not record (which must have left the cells as they were).
    void PlayScript(unsigned seed, int rows, int pieces, const std::function<void()>& reached,
                    const std::function<void(int step)>& unrecorded);

    base_testing::ScratchFolder folder;
    uint16_t att = 0;
    CLine* anchorLine = nullptr;
    int32_t tableId = -1;
};

// Whether `step` failed fatally itself: the test's own flag stays set by any earlier failure,
// and a sweep goes on to the next step after one.
bool FailsFatally(const std::function<void()>& step)
{
    const testing::TestResult& result = *testing::UnitTest::GetInstance()->current_test_info()->result();
    const int before = result.total_part_count();
    step();
    for (int i = before; i < result.total_part_count(); ++i) {
        if (result.GetTestPartResult(i).fatally_failed()) {
            return true;
        }
    }
    return false;
}

// A spread over the seeds, and seed 73: a row split in two beside a cell spanning both, its
// first half grown by typed text until the second went to the next page, then undone.
std::vector<unsigned> Seeds() { return table_undo_testing::SweepSeeds("TableUndoScripts", kAllSeeds, 25, {73}); }

void TableUndoScripts::PlayScript(unsigned seed, int rows, int pieces, const std::function<void()>& reached,
                                  const std::function<void(int step)>& unrecorded)
{
    History().undoStack.setMaxSize(1000);
    std::mt19937 random(seed);
    CBTable* source = Source();
    if (FailsFatally(reached)) {
        return;
    }
    ASSERT_EQ(CreateTable(rows), 1);
    Settle();
    ASSERT_EQ(Pieces(), pieces);
    if (FailsFatally(reached)) {
        return;
    }
    // The history keeps kMaxGroups edits: the script stops before it would drop one.
    for (int step = 0; step < kSteps && History().undoStack.count() < CUndoEngine::kMaxGroups; ++step) {
        const int before = History().undoStack.count();
        const int done = Step(random, source);
        if (done != 0) {
            Settle();
        }
        if (History().undoStack.count() > before) {
            ASSERT_EQ(done, 1);
            if (FailsFatally(reached)) {
                return;
            }
        } else {
            ASSERT_EQ(History().undoStack.count(), before) << "step " << step << " lost the history";
            if (FailsFatally([&] { unrecorded(step); })) {
                return;
            }
        }
    }
}

void TableUndoScripts::Play(unsigned seed, int rows, int pieces, std::vector<State>& states)
{
    states.clear();
    PlayScript(
        seed, rows, pieces, [&] { states.push_back(Now()); },
        [&](int step) {
            const State now = Now();
            ASSERT_EQ(now.cells, states.back().cells) << "step " << step << " changed the table unrecorded";
        });
}

void TableUndoScripts::Replay(unsigned seed, int rows, int pieces, const std::vector<State>& states)
{
    size_t reached = 0;
    const auto cells = [&] {
        Engine().setCurTableData(tableId);
        return Cells();
    };
    const bool failed = FailsFatally([&] {
        PlayScript(
            seed, rows, pieces,
            [&] {
                ASSERT_LT(reached, states.size()) << "the replay recorded more edits";
                ASSERT_EQ(cells(), states[reached].cells) << "the replay went another way to state " << reached;
                ++reached;
            },
            [&](int step) {
                ASSERT_EQ(cells(), states[reached - 1].cells) << "step " << step << " changed the table unrecorded";
            });
    });
    if (failed) {
        return;
    }
    ASSERT_EQ(reached, states.size()) << "the replay recorded fewer edits";
}

void TableUndoScripts::Run(int rows, int pieces)
{
    for (unsigned seed : Seeds()) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Renew();
        std::vector<State> states;
        Play(seed, rows, pieces, states);
        if (HasFatalFailure()) {
            return;
        }
        for (size_t k = states.size() - 1; k-- > 0;) {
            SCOPED_TRACE(testing::Message() << "undo to state " << k);
            ASSERT_EQ(Undo(), 1);
            Settle();
            const State now = Now();
            EXPECT_EQ(now.cells, states[k].cells);
            EXPECT_TRUE(now.stream == states[k].stream) << "the page stream differs";
        }
        EXPECT_EQ(History().isUndoAvailable(), 0);
        for (size_t k = 1; k < states.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "redo to state " << k);
            ASSERT_EQ(Redo(), 1);
            Settle();
            const State now = Now();
            EXPECT_EQ(now.cells, states[k].cells);
            EXPECT_TRUE(now.stream == states[k].stream) << "the page stream differs";
        }
        History().resetUndoData();
        ReleaseEngine();
    }
}

void TableUndoScripts::SweepStoppedStep(unsigned seed, const std::vector<State>& states, size_t k, bool redo,
                                        std::vector<long> kept, bool asNull)
{
    SCOPED_TRACE(testing::Message() << (redo ? "redo to state " : "undo to state ") << (redo ? k : k - 1));
    const State& from = redo ? states[k - 1] : states[k];
    const State& to = redo ? states[k] : states[k - 1];
    const size_t undos = states.size() - 1 - (redo ? k - 1 : k);
    const auto forward = [&] { return redo ? Redo() : Undo(); };
    const auto back = [&] { return redo ? Undo() : Redo(); };
    const auto forwardLeft = [&] { return (redo ? History().isRedoAvailable() : History().isUndoAvailable()) != 0; };
    const auto backLeft = [&] { return (redo ? History().isUndoAvailable() : History().isRedoAvailable()) != 0; };
    base_testing::FailureSweep sweep;
    sweep.escape = !asNull;
    sweep.stride = kStopStride;
    sweep.sample = "TableUndoStops";
    sweep.kept = std::move(kept);
    sweep.prepare = [&] {
        MakeDocument();
        WriteText();
        if (FailsFatally([&] { Replay(seed, kStopRows, 1, states); })) {
            return;
        }
        for (size_t n = 0; n < undos; ++n) {
            ASSERT_EQ(Undo(), 1);
            Settle();
        }
    };
    // A step that changes nothing the document shows (a cleared cell that was empty) is
    // told made or not by its history: the records moved to the other side, or not.
    const bool unseen = from.cells == to.cells && from.stream == to.stream;
    int undosBefore = 0;
    sweep.operation = [&] {
        undosBefore = History().undoStack.count();
        forward();
    };
    sweep.check = [&] {
        // The stop is dealt with; the next pass lays out what the stopped one left marked.
        g_FennikThreadAtom = FennikThreadAtom{};
        Tqcontext.fatalErrorPending = 0;
        LayOutWhatIsLeft();
        Settle();
        const State now = Now();
        const bool made = unseen ? History().undoStack.count() != undosBefore : now.cells == to.cells;
        ASSERT_TRUE(made || now.cells == from.cells) << "a partial step:\n"
                                                     << now.cells << "\nbefore:\n"
                                                     << from.cells << "\nafter:\n"
                                                     << to.cells;
        EXPECT_TRUE(now.stream == (made ? to : from).stream) << "the page stream differs";
        // The history goes on from where the document stands, or was emptied.
        if (made && backLeft()) {
            ASSERT_EQ(back(), 1);
            Settle();
            EXPECT_EQ(Now().cells, from.cells);
        } else if (!made && forwardLeft()) {
            ASSERT_EQ(forward(), 1);
            Settle();
            EXPECT_EQ(Now().cells, to.cells);
        } else {
            EXPECT_FALSE(made ? forwardLeft() : backLeft()) << "the history is a step away from the document";
        }
    };
    sweep.release = [&] { DropScript(); };
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
}

// A stop that once caught a fault: the seed, the step (an undo or redo to `state`), the
// request stopped, and whether it was answered with null rather than unwound.
struct KeptStop {
    unsigned seed;
    bool redo;
    size_t state;
    long request;
    bool asNull = false;
};
constexpr KeptStop kKeptStops[] = {
    {73, false, 9, 5},         {73, false, 9, 7},         {73, false, 9, 31},        {73, false, 7, 46},
    {73, false, 6, 48},        {73, false, 5, 304},       {106, true, 7, 47},        {120, false, 2, 51},
    {120, false, 9, 43},       {158, false, 8, 5},        {9, false, 9, 57},         {106, false, 6, 116, true},
    {106, true, 7, 111, true}, {106, false, 5, 16, true}, {106, true, 6, 183, true}, {106, true, 6, 191, true},
    {44, false, 7, 11},        {72, true, 5, 11},         {24, false, 7, 31, true},
};

// Every undo and redo of a script unwound by the engine's stop at its requests in turn
// (answered with null under VORN_TABLE_UNDO_STOPS_AS_NULL): once the next pass has laid
// out what was left marked, the table and the page stream are those before or after the
// step, the history goes on from there, and no pool block is left. In CI a sample of the
// seeds, of each seed's steps and of each step's requests, which always holds the stops of
// kKeptStops: they found the stop inside a cell's fitting, the split record that did not
// mark its change, the record parts held by raw pointers across requests, a record that
// found its cells by row places a stopped step had left stale, a record that took its sizes
// only after the cells were queued, borders given back and queued cell by cell, cells
// resized but never broken again because their queue was stopped, and lines and cells
// refused memory (null answers) that no later pass laid out (also while a cell is measured
// for its fitting), and steps that change nothing
// shown (seeds 44 and 72), which only their history tells made or not. A step with a kept
// null answer is swept that way too.
// VORN_EVERY_CASE names TableUndoStops for every step and request, TableUndoStopSeeds for
// every seed.
TEST_F(TableUndoScripts, EveryUndoAndRedoStoppedByTheEngineEndsBeforeOrAfterIt)
{
    const bool allAsNull = std::getenv("VORN_TABLE_UNDO_STOPS_AS_NULL") != nullptr;
    for (unsigned seed : table_undo_testing::SweepSeeds("TableUndoStopSeeds", kAllSeeds, kAllSeeds,
                                                        {9, 24, 44, 72, 73, 106, 120, 158})) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::vector<State> states;
        Play(seed, kStopRows, 1, states);
        ASSERT_FALSE(HasFatalFailure());
        DropScript();
        ForEachSampledStep("TableUndoStops/steps", kStepStride, seed, states.size(), kKeptStops,
                           [&](bool redo, size_t k, size_t state) {
                               std::vector<long> kept[2];  // unwound, answered with null
                               for (const KeptStop& stop : kKeptStops) {
                                   if (stop.seed == seed && stop.redo == redo && stop.state == state) {
                                       kept[stop.asNull || allAsNull ? 1 : 0].push_back(stop.request);
                                   }
                               }
                               if (!allAsNull) {
                                   SweepStoppedStep(seed, states, k, redo, std::move(kept[0]), false);
                               }
                               if (allAsNull || !kept[1].empty()) {
                                   SweepStoppedStep(seed, states, k, redo, std::move(kept[1]), true);
                               }
                           });
        MakeDocument();
        WriteText();
    }
}

// A row deleted from a table cut over three pages, undone and redone with a stop at its
// requests in turn: the record joins the pieces into one table, whose rectangle is not its
// cells' union (they lie on three pages), so a stop while the cells are queued must find
// the recorded rectangle given back already. Once the next pass has laid out what was left,
// the pages are those before or after the step.
TEST_F(TableUndoScripts, AStoppedStructureStepOnATableOverThreePagesEndsBeforeOrAfterIt)
{
    const auto edit = [this] {
        MakeDocument();
        WriteText();
        ASSERT_TRUE(CreateTableOverThreePages());
        CaretIn(First()->getNthCellList(5)->getFirstCell());
        ASSERT_EQ(Engine().deleteCell(0), 1);
        Settle();
    };
    DropScript();
    edit();
    const State edited = Now();
    ASSERT_EQ(Undo(), 1);
    Settle();
    const State plain = Now();
    DropScript();
    for (const bool redo : {false, true}) {
        SCOPED_TRACE(redo ? "redo" : "undo");
        const State& from = redo ? plain : edited;
        const State& to = redo ? edited : plain;
        base_testing::FailureSweep sweep;
        sweep.escape = true;
        sweep.stride = kStopStride;
        sweep.sample = "TableUndoStops";
        if (!redo) {
            sweep.kept = {1511};  // in the cut of the table: the new piece leaked
        }
        sweep.prepare = [&] {
            edit();
            if (redo) {
                ASSERT_EQ(Undo(), 1);
                Settle();
            }
        };
        sweep.operation = [&] { redo ? Redo() : Undo(); };
        sweep.check = [&] {
            g_FennikThreadAtom = FennikThreadAtom{};
            Tqcontext.fatalErrorPending = 0;
            LayOutWhatIsLeft();
            Settle();
            const State now = Now();
            const bool made = now.cells == to.cells;
            ASSERT_TRUE(made || now.cells == from.cells) << "a partial step:\n" << now.cells;
            EXPECT_TRUE(now.stream == (made ? to : from).stream) << "the page stream differs";
        };
        sweep.release = [&] { DropScript(); };
        EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
    }
    MakeDocument();
    WriteText();
}

// Undoing the creation of a table cut over three pages takes every piece out of the document
// with its anchor, and the body text is as it was; redo brings the pieces back.
TEST_F(TableUndoScripts, UndoingTheCreationOfATableOverThreePagesTakesEveryPiece)
{
    const std::u16string text = BodyText();
    const int pages = doc->getEditingTotalPage();
    ASSERT_TRUE(CreateTableOverThreePages());
    std::vector<CFrame*> pieces;
    for (CBTable* piece = First(); piece != nullptr; piece = Engine().getNextTable(piece)) {
        pieces.push_back(piece->m_pFrame);
    }
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(Undo(), 1);
        Settle();
        EXPECT_EQ(First(), nullptr);
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            EXPECT_NE(f->m_nType, CFrame::kTable) << "a piece stayed in the document";
        }
        EXPECT_EQ(BodyText(), text);
        EXPECT_EQ(doc->getEditingTotalPage(), pages) << "a page the pieces took stayed";
        ASSERT_EQ(Redo(), 1);
        Settle();
        EXPECT_EQ(Pieces(), 3);
        EXPECT_TRUE(EachPieceHeadsItsLine());
    }
}

// An edit of one cell of a table cut over three pages, undone: the records join the pieces
// to find their cells, and the table is laid out again and cut where it was, every piece's
// cells as before the edit.
TEST_F(TableUndoScripts, AnUndoOnATableOverThreePagesCutsItWhereItWas)
{
    ASSERT_TRUE(CreateTableOverThreePages());
    const std::string before = PieceCells();
    MarkOne(First()->getNthCellList(5)->getFirstCell());
    ASSERT_EQ(SetBorders(), 1);
    Settle();
    const std::string after = PieceCells();
    ASSERT_NE(after, before);
    ASSERT_EQ(Undo(), 1);
    Settle();
    EXPECT_EQ(Cells(), "pages 3\n" + before);
    ASSERT_EQ(Redo(), 1);
    Settle();
    EXPECT_EQ(Cells(), "pages 3\n" + after);
}

// A command that narrows a cell lays its text out again for the new width: the typed cell's
// lines after inserting a column beside it, or narrowing its column, are the lines a fresh
// layout of the narrower cell makes, and its row is as tall as they need.
TEST_F(TableUndoScripts, ANarrowedCellBreaksItsTextForItsNewWidth)
{
    const auto lines = [](const CBCell* cell) {
        std::vector<int> counts;
        for (CLine* line = cell->m_pFrame->getFirstLine(); line != nullptr; line = line->getNextInFrame()) {
            counts.push_back(line->getCharNum());
        }
        return counts;
    };
    struct Row {
        const char* what;
        std::function<int(TableUndoScripts&)> run;
    };
    const std::vector<Row> rows = {
        {"a column inserted left of it", [](TableUndoScripts& t) { return t.Engine().insertCell(0, 1); }},
        {"a column inserted right of it", [](TableUndoScripts& t) { return t.Engine().insertCell(1, 1); }},
        {"its column narrowed by the keys",
         [](TableUndoScripts& t) {
             int done = 1;
             for (int i = 0; i < 8; ++i) {
                 done &= t.Engine().resizeCellWithCtrlKey(nullptr, kLeft);
             }
             return done;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Renew();
        ASSERT_EQ(CreateTable(4), 1);
        Settle();
        // A fourth column: the table now reaches its text column, and the next column
        // inserted makes every column narrower instead of the table wider.
        CaretIn(First()->getFirstCell());
        ASSERT_EQ(Engine().insertCell(1, 1), 1);
        Settle();
        CBCell* cell = First()->getNthCellList(1)->getFirstCell()->m_pNext;
        CaretIn(cell);
        ASSERT_EQ(Type(u"cell text, long enough to wrap in its column more than once"), 1);
        Settle();
        const int32_t width = table_testing::W(*cell->getCellRect());
        MarkOne(cell);
        ASSERT_EQ(row.run(*this), 1);
        Settle();
        ASSERT_LT(table_testing::W(*cell->getCellRect()), width) << "the cell was not narrowed";
        const std::vector<int> made = lines(cell);
        const int32_t height = table_testing::H(*cell->getCellRect());
        for (CLine* line = cell->m_pFrame->getFirstLine(); line != nullptr; line = line->getNextInFrame()) {
            line->setStatus(CLine::kDirty, 1);
        }
        Engine().queueArrangeCell(cell);
        Settle();
        EXPECT_EQ(made, lines(cell)) << "the text kept the lines of the wider cell";
        EXPECT_EQ(height, table_testing::H(*cell->getCellRect()));
        History().resetUndoData();
        ReleaseEngine();
    }
}

// A table on one page: every undo gives back the stream before its edit, every redo the
// stream after it.
TEST_F(TableUndoScripts, EveryUndoGivesBackThePageStreamAndEveryRedoTheEditedOne) { Run(8, 1); }

// The same over three pages.
TEST_F(TableUndoScripts, EveryUndoGivesBackThePageStreamOfATableOverThreePages) { Run(kRowsOverThreePages, 3); }

// Laying a table cut over three pages out again, however the layout is asked for, gives the
// same pages: after a command that moves nothing, the view's pass over the anchor's line,
// the pieces joined and cut again as by a structural command, and a command's pass over
// the lines the cut made (which takes the rest of the anchor's paragraph into its line
// first). Each piece keeps a line of its own.
TEST_F(TableUndoScripts, LayingATableOutAgainGivesTheSamePages)
{
    struct Case {
        const char* name;
        void (*layOut)(TableUndoScripts&);
    };
    const Case cases[] = {
        {"the view's pass", [](TableUndoScripts& t) { t.Settle(); }},
        {"joined and laid out",
         [](TableUndoScripts& t) {
             t.Engine().setCurTableData(t.tableId);
             t.Engine().mergeTableForEvent(t.First(), nullptr);
             t.Engine().relayoutTable(t.First());
             t.Settle();
         }},
        {"joined, fitted and laid out, as a command does",
         [](TableUndoScripts& t) {
             t.Engine().setCurTableData(t.tableId);
             t.Engine().mergeTableForEvent(t.First(), nullptr);
             t.Engine().queueArrangeCell(t.First()->getFirstCell());
             t.Engine().adjustVerticalRedrawTable(1, 0);
             t.Engine().relayoutTable(t.First());
             t.Settle();
         }},
        {"a command's pass",
         [](TableUndoScripts& t) {
             t.Engine().relayoutTable(t.First());
             t.Settle();
         }},
    };
    ASSERT_TRUE(CreateTableOverThreePages());
    const std::string cut = Layout();
    // A command that moves nothing lays the table out again through the lines the cut made.
    MarkOne(First()->getNthCellList(5)->getFirstCell());
    ASSERT_EQ(SetBorders(), 1);
    Settle();
    EXPECT_EQ(Layout(), cut);
    ASSERT_TRUE(EachPieceHeadsItsLine());
    const State first = Now();
    for (const Case& c : cases) {
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE(testing::Message() << c.name << ", round " << round);
            c.layOut(*this);
            const State again = Now();
            EXPECT_EQ(again.cells, first.cells);
            EXPECT_TRUE(again.stream == first.stream) << "the page stream differs";
            EXPECT_TRUE(EachPieceHeadsItsLine());
        }
    }
}

// A new table's rows keep the height they were made with through every re-fit of their text
// (which alone would shrink them to one line), in every piece, and so do the pages.
TEST_F(TableUndoScripts, ANewTablesRowsKeepTheirHeightThroughEveryRefit)
{
    ASSERT_TRUE(CreateTableOverThreePages());
    const State made = Now();
    for (int round = 0; round < 2; ++round) {
        RefitEveryCell();
        Settle();
        EXPECT_EQ(Pieces(), 3);
        for (CBTable* piece = First(); piece != nullptr; piece = Engine().getNextTable(piece)) {
            for (CCellList* row = piece->getFirstCellList(); row != nullptr; row = row->getNext()) {
                for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                    ASSERT_EQ(table_testing::H(*cell->getCellRect()), kRowHeight);
                    ASSERT_EQ(cell->m_nHeight, kRowHeight);
                }
            }
        }
        EXPECT_EQ(Now().cells, made.cells);
    }
}

// Each heap request of undoing and redoing the creation of a table over three pages refused
// in turn: a refused step leaves the document as it was (the table in its three pieces, or
// gone with the text as before it), and the history goes on from there: undone whole, the
// table leaves and comes back in its pieces. CI refuses every fourth request;
// TABLE_UNDO_SWEEP=all each in turn.
TEST_F(TableUndoScripts, ARefusedRequestWhileTheCreationIsUndoneOrRedoneLeavesThePagesWhole)
{
    const char* all = std::getenv("TABLE_UNDO_SWEEP");
    for (const bool redo : {false, true}) {
        SCOPED_TRACE(redo ? "redo" : "undo");
        DropDocument();
        std::string made;
        std::string text;
        int result = -1;
        base_testing::FailureSweep sweep;
        sweep.stride = all != nullptr && std::string(all) == "all" ? 1 : 4;
        sweep.prepare = [&] {
            MakeDocument();
            WriteText();
            text = Layout() + wordproc_testing::Utf8(BodyText());
            ASSERT_TRUE(CreateTableOverThreePages());
            made = Layout();
            if (redo) {
                ASSERT_EQ(Undo(), 1);
                Settle();
            }
            result = -1;
        };
        sweep.operation = [&] { result = redo ? Redo() : Undo(); };
        sweep.check = [&] {
            // The refusal is answered; the next edit's pass lays out the lines it left marked.
            Tqcontext.fatalErrorPending = 0;
            CTextProc::arrangeAndExpandFrame(doc, doc->getFirstLine(), doc->getFirstLine(), 0, 0);
            Settle();
            const bool standing = First() != nullptr;
            EXPECT_EQ(standing ? Layout() : Layout() + wordproc_testing::Utf8(BodyText()), standing ? made : text);
            if (result == 0) {
                EXPECT_EQ(standing, !redo) << "a refused step changed the document";
            }
            // The history goes on from where the document stands, or was emptied.
            for (int step = 0; step < 2 && (standing ? History().isUndoAvailable() : History().isRedoAvailable()) != 0;
                 ++step) {
                ASSERT_EQ(First() != nullptr ? Undo() : Redo(), 1);
                Settle();
                EXPECT_EQ(First() != nullptr ? Layout() : Layout() + wordproc_testing::Utf8(BodyText()),
                          First() != nullptr ? made : text);
            }
        };
        sweep.release = [&] {
            History().resetUndoData();
            ReleaseEngine();
            DropDocument();
        };
        EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
        MakeDocument();
        WriteText();
    }
}

}  // namespace
