// The formatting commands on whole frames: a selected text box, marked cells of a table in
// the text, a selected table, a picture in the text, and the caret's own frame. What each
// changes and leaves, what the viewer export then carries, and undo giving back the page
// stream byte for byte.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "format_fixture.h"
#include "scratch_folder.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "model/kdw_text.h"
#include "table_cells.h"
#include "table_fixture.h"
#include "wordproc/app_static.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/filter_face.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/kdw_export.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/text_proc.h"
#include "wordproc/viewer_request.h"

namespace wordproc_testing {
namespace {

class FrameFormatting : public FormattingDoc {
protected:
    // Body text with a 2 x 2 table in its third paragraph ("r0c0" ... "r1c1") and a text box
    // on page 1 holding two paragraphs; laid out, the history empty, no caret.
    void Build()
    {
        DropFrames();
        Start({u"alpha beta gamma", u"delta epsilon", u"", u"after the table"});
        CLocation at = At(31);
        ASSERT_EQ(at.line->getCharNum(), 1) << "the empty paragraph";
        int added = 0;
        tableId = doc->tableEngine.createNewTableID();
        ASSERT_EQ(doc->tableEngine.createAnchoredTable(doc, tableId, 2, 2, 2, 1, 4000, 800, at, added), 0);
        table = doc->tableEngine.findTableFrame(tableId);
        ASSERT_NE(table, nullptr);
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 2; ++c) {
                PutCellText(Cell(r, c),
                            u"r" + std::u16string(1, char16_t(u'0' + r)) + u"c" + std::u16string(1, char16_t(u'0' + c)),
                            att);
            }
        }
        box = ListedFrame(CFrame::kTextBox, BRect(5000, 9000, 8000, 11000));
        AddBoxParagraph(u"boxed words");
        AddBoxParagraph(u"second box line");
        for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
            l->setStatus(CLine::kDirty, 1);
        }
        Arrange();
        CTextProc::arrangeOneFrame(doc, box);
        doc->tableEngine.addAllToArrangeCells(TableOf(table));
        doc->tableEngine.adjustVerticalRedrawTable(0, 0);
        NoCaret();
        undo().resetUndoData();
    }
    // The box and table of an earlier Build given back, before the text they stand in goes.
    void DropFrames()
    {
        NoCaret();
        for (CFrame** f : {&box, &table}) {
            if (*f != nullptr) {
                doc->frameList.remove(*f);
                *f = nullptr;
            }
        }
    }
    void AddBoxParagraph(const std::u16string& text)
    {
        auto* line = new CLine();
        line->charSets()->resize(static_cast<uint32_t>(text.size()) + 1);
        for (size_t i = 0; i <= text.size(); ++i) {
            (*line->m_pCharSets)[static_cast<uint32_t>(i)] =
                CCharSet(i < text.size() ? static_cast<uint16_t>(text[i]) : 10, att, 0, 0);
        }
        line->setStatus(CLine::kParaPosition, 3);
        line->m_nParaAttrID = doc->getFirstLine()->m_nParaAttrID;
        box->lineList()->insertAtTail(line);
    }
    CBCell* Cell(int row, int column) const { return CellAt(table, row, column); }
    void NoCaret()
    {
        caret().hide();
        caret().setCaretStatus(0);
        engine().selFrames->removeAll(0);
        table_testing::ReleaseEngineRecords(doc->tableEngine);
    }
    void SelectFrames(std::initializer_list<CFrame*> frames)
    {
        NoCaret();
        for (CFrame* f : frames) {
            ASSERT_EQ(engine().selFrames->insertAtTail(f), 1);
        }
    }
    void MarkCells(const std::vector<table_testing::Cell>& cells)
    {
        NoCaret();
        table_testing::MarkCells(doc->tableEngine, TableOf(table), cells);
    }
    // Every character of a frame's text: code, size and style bits.
    std::string FrameText(const CFrame* frame)
    {
        std::ostringstream out;
        for (CLine* l = frame->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
            const CParaAtt* p = doc->paraAttArray.getAttr(l->m_nParaAttrID);
            out << "[a" << p->alignment() << " l" << p->leftIndent << " s" << p->lineSpace << "]";
            for (int i = 0; i < l->getCharNum(); ++i) {
                const CCharSet* c = l->getCharSet(i);
                const CTextAtt* a = doc->textAttArray.getAttr(c->attrId);
                out << char(c->code < 128 ? c->code : '?') << a->hanSize
                    << ((a->styleBits & CTextAtt::kBold) ? "b" : "") << ' ';
            }
            out << '\n';
        }
        return out.str();
    }
    std::string Cells()
    {
        std::string out;
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 2; ++c) {
                out +=
                    FrameText(Cell(r, c)->m_pFrame) + "height " + std::to_string(Cell(r, c)->m_pFrame->height()) + "\n";
            }
        }
        return out;
    }
    // Everything the frame commands touch: body, cells with their heights, the box.
    std::string All() { return State() + Cells() + FrameText(box); }
    CTextAtt Bold() const { return Styled(CTextAtt::kBold); }
    CDlgSetupPara Aligned(int alignment)
    {
        CDlgSetupPara dialog;
        dialog.att.paraFlags = static_cast<uint8_t>(alignment);
        dialog.mask = CDlgSetupPara::kAlignment;
        return dialog;
    }

    // The caret at a column of a frame's first line.
    void CaretInFrame(CFrame* frame, int column)
    {
        NoCaret();
        CLocation at;
        at.setLocation(frame->getFirstLine(), column, -1);
        caret().update(at, CCaret::kCaret, 1, 0);
    }
    // Page 1 exported for the viewer: every text line as its text, alignment and first run's
    // font (size, bold).
    std::string ExportedLines()
    {
        ViewerPageRequest request;
        CKDWExport exporter;
        if (exporter.DoPageSaveFile(doc->docType, 1, &request, 0, 0) != 1 || request.page == nullptr) {
            return "no page";
        }
        std::ostringstream out;
        for (uint32_t i = 0; i < request.page->dataObjects.count(); ++i) {
            KDWData* data = request.page->dataObjects[i];
            if (data == nullptr || data->GetType() != kKDWTextLine) {
                continue;
            }
            auto* line = static_cast<KDWTextLine*>(data);
            const KDWText* run = line->GetText(0);
            const KDWFont* font = run != nullptr ? request.document->GetKDWFont(run->fontId) : nullptr;
            std::u16string text;
            for (int r = 0; r < line->GetTextSize(); ++r) {
                const KDWText* t = line->GetText(r);
                for (uint32_t k = 0; k < t->chars.count(); ++k) {
                    text += static_cast<char16_t>(t->chars[k]);
                }
            }
            out << Utf8(text) << " | x " << line->GetX(0);
            if (font != nullptr) {
                out << " size " << font->size << (font->bold != 0 ? " bold" : "");
            }
            out << '\n';
        }
        KDWDelete(request.page);
        KDWDelete(request.document);
        return out.str();
    }
    // The whole document saved as a page stream and decoded by the model's Python codec,
    // each text line as ExportedLines shows it.
    std::string JudgedLines()
    {
        base_testing::ScratchFolder folder;
        const std::string path = folder.path() + "/doc.kdw";
        CKDWExport exporter;
        EXPECT_EQ(exporter.DoSaveFile(BString::fromLatin1(path.c_str()), 3, 0, 0), 1);
        return RunOnDecodedStream(
            path,
            "fonts = [r['fields'] for b in doc['blocks'] if b['type'] == 1 for r in b['records'] if r['kind'] == 51]\n"
            "for b in doc['blocks']:\n"
            "    if b['type'] != 2: continue\n"
            "    for s in b['page']['subs']:\n"
            "        for r in s.get('records', []):\n"
            "            if r['kind'] != 55: continue\n"
            "            f = r['fields']\n"
            "            text = ''.join(run['text'] for run in f['runs'])\n"
            "            font = fonts[f['runs'][0]['fontId']] if f['runs'] else None\n"
            "            shown = ' size %d%s' % (font['size'], ' bold' if font['bold'] else '') if font else ''\n"
            "            runs = ''.join(' [%s %d%s]' % (run['text'], fonts[run['fontId']]['size'],\n"
            "                                           ' bold' if fonts[run['fontId']]['bold'] else '')\n"
            "                           for run in f['runs'])\n"
            "            print('%s | x %d y %d align %d%s |%s' % (text, f['x'], f['y'], f['align'], shown, runs))\n");
    }
    // The left edge of the line beginning with the text; -1 when there is none.
    static int32_t LeftOf(const std::string& lines, const std::string& start)
    {
        const std::string line = LineOf(lines, start);
        const size_t at = line.find(" | x ");
        return at == std::string::npos ? -1 : std::stoi(line.substr(at + 5));
    }
    int32_t ExportedX(const std::string& start) { return LeftOf(ExportedLines(), start); }
    // A number the judged line beginning with the text shows after the label ("y", "align").
    static int32_t FieldOf(const std::string& lines, const std::string& start, const std::string& label)
    {
        const std::string line = LineOf(lines, start);
        const size_t at = line.find(" " + label + " ");
        return at == std::string::npos ? -1 : std::stoi(line.substr(at + label.size() + 2));
    }
    // The line of `lines` beginning with the text.
    static std::string LineOf(const std::string& lines, const std::string& start)
    {
        std::istringstream in(lines);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind(start, 0) == 0) {
                return line;
            }
        }
        return "missing " + start;
    }

    int32_t tableId = 0;
    CFrame* table = nullptr;
    CFrame* box = nullptr;
};

TEST_F(FrameFormatting, BoldOnASelectedTextBoxFormatsAllItsTextAndUndoes)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    const Snapshot before = Take();
    const std::string cells = Cells();
    SelectFrames({box});
    ASSERT_EQ(Font(0x20, Bold()), 1);
    const std::string boxed = FrameText(box);
    EXPECT_EQ(boxed.find("240 "), std::string::npos) << "every character is bold: " << boxed;
    EXPECT_EQ(Cells(), cells);
    EXPECT_EQ(State(), before.state) << "the body is not the box";
    EXPECT_NE(box->m_flags2 & CFrame::kModifiedTextAttribute, 0u);
    RoundTrip(before);
}

TEST_F(FrameFormatting, SizesOnMarkedCellsRefitTheirRowAndUndo)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    const Snapshot before = Take();
    const std::string lowerRow = FrameText(Cell(1, 0)->m_pFrame) + FrameText(Cell(1, 1)->m_pFrame);
    const std::string boxed = FrameText(box);
    const int32_t height = Cell(0, 0)->m_pFrame->height();
    MarkCells({{0, 0}, {0, 1}});
    CTextAtt large;
    large.hanSize = large.engSize = 720;
    ASSERT_EQ(Font(0x4, large), 1);
    EXPECT_NE(FrameText(Cell(0, 0)->m_pFrame).find("r720 0720 c720 0720"), std::string::npos)
        << FrameText(Cell(0, 0)->m_pFrame);
    EXPECT_NE(FrameText(Cell(0, 1)->m_pFrame).find("r720 0720 c720 1720"), std::string::npos);
    EXPECT_GT(Cell(0, 0)->m_pFrame->height(), height) << "the row grows with its text";
    EXPECT_EQ(FrameText(Cell(1, 0)->m_pFrame) + FrameText(Cell(1, 1)->m_pFrame), lowerRow);
    EXPECT_EQ(FrameText(box), boxed);
    RoundTrip(before);
}

TEST_F(FrameFormatting, SizesSteppedOverFramesStartFromEachCharacter)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    MarkCells({{1, 1}});
    CTextAtt small;
    small.hanSize = small.engSize = 210;
    ASSERT_EQ(Font(0x4, small), 1);
    MarkCells({{1, 0}, {1, 1}});
    ASSERT_EQ(engine().setFSize(0, 1, 1), 1);
    EXPECT_NE(FrameText(Cell(1, 0)->m_pFrame).find("r260 "), std::string::npos) << "240 grows to 13 points";
    EXPECT_NE(FrameText(Cell(1, 1)->m_pFrame).find("r220 "), std::string::npos) << "10.5 points grow to 11";
    SelectFrames({box});
    ASSERT_EQ(engine().setFSize(0, 1, 2), 1);
    EXPECT_EQ(FrameText(box).find("240"), std::string::npos) << FrameText(box);
    EXPECT_NE(FrameText(box).find("b220 "), std::string::npos) << "12 points shrink to 11";
}

// A paragraph format at a caret in a cell's text refits the cell's row to the new spacing,
// and undo fits it back.
TEST_F(FrameFormatting, AParagraphFormatAtACaretInACellRefitsItsRow)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    const Snapshot before = Take();
    const int32_t height = Cell(0, 0)->m_pFrame->height();
    const int32_t lower = Cell(1, 0)->m_pFrame->height();
    const int32_t lowerTop = Cell(1, 0)->m_pFrame->m_rcFrame.top;
    CLine* line = Cell(0, 1)->m_pFrame->getFirstLine();
    caret().update(line, 1, CCaret::kCaret, 1, 0);
    CDlgSetupPara dialog;
    engine().makeParaApplyData(dialog, 0);
    dialog.att.spaceAfter = 1500;
    dialog.mask = CDlgSetupPara::kSpaceAfter;
    ASSERT_EQ(engine().doParagraphNew(&dialog, 0, 0), 1);
    const int32_t grown = Cell(0, 0)->m_pFrame->height() - height;
    EXPECT_GT(grown, 0) << "the row grows with its cell's text";
    EXPECT_EQ(Cell(1, 0)->m_pFrame->height(), lower);
    EXPECT_EQ(Cell(1, 0)->m_pFrame->m_rcFrame.top, lowerTop + grown) << "the row below moves down";
    RoundTrip(before);
}

// Every marked cell's paragraphs change, and one undo gives every one of them back.
TEST_F(FrameFormatting, ParagraphsOfMarkedCellsAndTheirUndoInEveryCell)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    const Snapshot before = Take();
    MarkCells({{0, 0}, {0, 1}, {1, 1}});
    const CDlgSetupPara dialog = Aligned(2);
    ASSERT_EQ(engine().doParagraphNew(&dialog, 0, 0), 1);
    EXPECT_NE(FrameText(Cell(0, 0)->m_pFrame).find("[a2 "), std::string::npos);
    EXPECT_NE(FrameText(Cell(0, 1)->m_pFrame).find("[a2 "), std::string::npos);
    EXPECT_NE(FrameText(Cell(1, 1)->m_pFrame).find("[a2 "), std::string::npos);
    EXPECT_NE(FrameText(Cell(1, 0)->m_pFrame).find("[a0 "), std::string::npos);
    EXPECT_NE(FrameText(box).find("[a0 "), std::string::npos);
    EXPECT_EQ(State(), before.state);
    RoundTrip(before);
}

TEST_F(FrameFormatting, ASelectedTableStandsForItsCells)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    const Snapshot before = Take();
    SelectFrames({table});
    ASSERT_EQ(Font(0x20, Bold()), 1);
    EXPECT_EQ(Cells().find("240 "), std::string::npos) << Cells();
    RoundTrip(before);
    CDlgSetupPara dialog = Aligned(1);
    dialog.att.leftIndent = 200;
    dialog.mask |= CDlgSetupPara::kLeftIndent;
    ASSERT_EQ(engine().doParagraphNew(&dialog, 0, 0), 1);
    EXPECT_EQ(Cells().find("[a0"), std::string::npos) << Cells();
    EXPECT_NE(Cells().find("[a1 l200 "), std::string::npos) << Cells();
}

// What the dialogs show for selected frames: the first text's values, and only those the
// whole selection shares.
TEST_F(FrameFormatting, TheDialogsShowWhatTheFramesShare)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    MarkCells({{0, 0}});
    ASSERT_EQ(Font(0x20, Bold()), 1);
    const CDlgSetupPara right = Aligned(1);
    ASSERT_EQ(engine().doParagraphNew(&right, 0, 0), 1);
    struct Case {
        const char* name;
        std::function<void()> select;
        bool boldShared;
        bool firstBold;
        bool sizeShared;  // a cell's mark keeps the table's default size
        bool alignmentShared;
    } const cases[] = {
        {"the bold cell",
         [&] {
             MarkCells({{0, 0}});
         },
         true, true, false, true},
        {"a bold and a plain cell",
         [&] {
             MarkCells({{0, 0}, {0, 1}});
         },
         false, true, false, false},
        {"the plain cells",
         [&] {
             MarkCells({{0, 1}, {1, 0}, {1, 1}});
         },
         true, false, false, true},
        {"the table", [&] { SelectFrames({table}); }, false, true, false, false},
        {"the box", [&] { SelectFrames({box}); }, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.select();
        CDlgSetFont font;
        engine().makeCharApplyData(font, 1);
        EXPECT_EQ((font.mask & 0x20) != 0, c.boldShared);
        EXPECT_EQ((font.att.styleBits & CTextAtt::kBold) != 0, c.firstBold);
        EXPECT_EQ((font.mask & 0x4) != 0, c.sizeShared);
        CDlgSetupPara para;
        const int shared = engine().makeParaApplyData(para, 1);
        EXPECT_EQ(shared, 1);
        EXPECT_EQ((para.mask & CDlgSetupPara::kAlignment) != 0, c.alignmentShared);
        EXPECT_NE(para.mask & CDlgSetupPara::kLeftIndent, 0u);
    }
    // The marking keeps a caret in its first cell: the cells' mix still shows.
    MarkCells({{0, 0}, {0, 1}});
    CLocation inCell;
    inCell.setLocation(Cell(0, 0)->m_pFrame->getFirstLine(), 1, -1);
    caret().update(inCell, CCaret::kCaret, 1, 0);
    CDlgSetFont mixed;
    engine().makeCharApplyData(mixed, 1);
    EXPECT_EQ(mixed.mask & 0x20, 0u);
    CDlgSetupPara none;
    none.mask = CDlgSetupPara::kAlignment;
    MarkCells({{0, 0}, {0, 1}});
    EXPECT_EQ(engine().doParaCheckFrameSet(none), -1) << "nothing shared is left";
}

TEST_F(FrameFormatting, TheAlignmentCommandRefusesLockedCellsAndProtectedFrames)
{
    struct Case {
        const char* name;
        std::function<void()> prepare;
        int expected;
        const char* changed;  // an exported line that then stands further right
    } const cases[] = {
        {"a locked marked cell",
         [&] {
             Cell(0, 1)->m_flags |= CBCell::kLocked;
             MarkCells({{0, 0}, {0, 1}});
         },
         0, nullptr},
        {"the caret in a protected box",
         [&] {
             box->m_flags[2] |= CFrame::kProtectedBit;
             CaretInFrame(box, 2);
         },
         0, nullptr},
        {"unlocked cells",
         [&] {
             MarkCells({{0, 0}});
         },
         1, "r0c0"},
        {"the caret in the box", [&] { CaretInFrame(box, 2); }, 12, "boxed words"},
        {"the caret in the body", [&] { CaretAt(3); }, 17, "alpha beta gamma"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Build());
        c.prepare();
        const std::string state = All();
        const int32_t x = c.changed != nullptr ? ExportedX(c.changed) : 0;
        EXPECT_EQ(engine().OnSetParaAlign(2), c.expected);
        if (c.changed == nullptr) {
            EXPECT_EQ(All(), state) << "refused: nothing changes";
            EXPECT_EQ(undo().isUndoAvailable(), 0);
        } else {
            EXPECT_GT(ExportedX(c.changed), x) << ExportedLines();
        }
    }
}

TEST_F(FrameFormatting, VerticalAlignmentOfCellsBoxesAndTheCaretsFrameUndoes)
{
    struct Case {
        const char* name;
        std::function<void()> select;
        std::function<std::vector<CFrame*>()> changed;
    } const cases[] = {
        {"marked cells",
         [&] {
             MarkCells({{0, 0}, {1, 1}});
         },
         [&] {
             return std::vector<CFrame*>{Cell(0, 0)->m_pFrame, Cell(1, 1)->m_pFrame};
         }},
        {"the selected box", [&] { SelectFrames({box}); }, [&] { return std::vector<CFrame*>{box}; }},
        {"the caret's box", [&] { CaretInFrame(box, 0); }, [&] { return std::vector<CFrame*>{box}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Build());
        box->m_rcFrame.bottom += 2000;  // room to move the text down in
        CTextProc::arrangeOneFrame(doc, box);
        const Snapshot before = Take();
        c.select();
        EXPECT_EQ(engine().doContentAlign(3), 0) << "no such alignment";
        EXPECT_EQ(undo().isUndoAvailable(), 0);
        ASSERT_EQ(engine().doContentAlign(2), 1);
        for (CFrame* f : c.changed()) {
            EXPECT_EQ(f->verticalAlign(), 2);
        }
        EXPECT_EQ(Cell(1, 0)->m_pFrame->verticalAlign(), 0);
        EXPECT_EQ(undo().isUndoAvailable(), 1);
        RoundTrip(before);
        undo().resetUndoData();
        c.select();
        ASSERT_EQ(engine().doContentAlign(2), 1);
        EXPECT_EQ(undo().isUndoAvailable(), 0) << "nothing changed, nothing recorded";
    }
}

// A picture standing in the text formats the paragraph it stands in.
TEST_F(FrameFormatting, AParagraphFormatOnAPictureInTheTextFormatsItsParagraph)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    CLine* anchor = At(17).line;
    CFrame* picture = ListedFrame(CFrame::kTextBox, BRect(0, 0, 600, 400));
    picture->m_flags[1] = 0x80 | 0x01;
    ASSERT_EQ(picture->moveAnchorNode(anchor, 0), 1);
    anchor->setStatus(CLine::kDirty, 1);
    Arrange();
    SelectFrames({picture});
    const std::string before = State();
    CDlgSetupPara dialog = Aligned(1);
    dialog.att.spaceBefore = 240;
    dialog.mask |= CDlgSetupPara::kSpaceBefore;
    ASSERT_EQ(engine().doParagraphNew(&dialog, 0, 0), 1);
    EXPECT_EQ(ParaOf(17).alignment(), 1);
    EXPECT_EQ(ParaOf(17).spaceBefore, 240);
    EXPECT_EQ(ParaOf(0).alignment(), 0);
    EXPECT_EQ(ParaOf(40).alignment(), 0);
    ASSERT_EQ(engine().OnUndo(nullptr), 1);
    EXPECT_EQ(State(), before);
    EXPECT_EQ(engine().doParagraphImageFrame(box, dialog, 0), 0) << "not a picture in the text";
}

// Without frames or cells the frame paths refuse and change nothing.
TEST_F(FrameFormatting, TheFramePathsRefuseWithoutTargets)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    const std::string state = All();
    CDlgSetupPara dialog = Aligned(2);
    SelectFrames({});
    EXPECT_EQ(engine().doTypeSpecFrameSet(Bold(), 0x20, 0, 1), 0);
    EXPECT_EQ(engine().doParagraphFrameSet(dialog, 0), 0);
    EXPECT_EQ(engine().doParaCheckFrameSet(dialog), -1);
    EXPECT_EQ(engine().doContentAlign(1), 0) << "no caret, no frames";
    EXPECT_EQ(All(), state);
    EXPECT_EQ(undo().isUndoAvailable(), 0);
}

TEST_F(FrameFormatting, TextRunsAroundASelectedWrappingFrameOnly)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    EXPECT_EQ(engine().checkRunAround(), 0) << "nothing selected";
    SelectFrames({box});
    EXPECT_EQ(engine().checkRunAround(), 0);
    box->m_flags[0] = static_cast<uint8_t>(1 << 4);
    EXPECT_EQ(engine().checkRunAround(), 1);
    // Formatting the wrapping box makes the page's run-around anew; undo still gives the
    // page back.
    CTextProc::updateRunAroundArea(doc, box->m_pPage, 0);
    const Snapshot before = Take();
    ASSERT_EQ(Font(0x20, Bold()), 1);
    RoundTrip(before);
}

// The formatting row: fonts, steps, spacing, indents and alignment over text, a box and
// cells, one command after another; the viewer export carries what was set, undo all gives
// back every earlier page stream byte for byte and redo all every later one. Two scripts,
// since the history keeps nine actions.
TEST_F(FrameFormatting, ScriptsOverTextFramesAndCellsUndoAndRedoByteForByte)
{
    CTextAtt large;
    large.hanSize = large.engSize = 480;
    struct Step {
        const char* name;
        std::function<int()> run;
    };
    struct Script {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::pair<const char*, const char*>> fonts;  // an exported line, its first font
        std::vector<const char*> moved;                          // exported lines that stand further right at the end
        // The values set, read back from the judged stream before and after the script.
        std::function<void(const std::string& before, const std::string& after)> values;
    } const scripts[] = {
        {"text",
         {
             Step{"bold",
                  [&] {
                      Select(2, 14);
                      return Font(0x20, Bold());
                  }},
             Step{"size grown",
                  [&] {
                      Select(0, 5);
                      return engine().setFSize(0, 0, 1);
                  }},
             Step{"line spacing",
                  [&] {
                      Select(3, 20);
                      return engine().openLineSpace(200, 0);
                  }},
             Step{"indents",
                  [&] {
                      CaretAt(20);
                      return engine().onSetParaAtt(-1, 720, 360, -360, 1, 150, 0, 0, 0);
                  }},
             Step{"alignment",
                  [&] {
                      CaretAt(2);
                      return engine().openTextAlignment(2);
                  }},
         },
         {{"alpha", "size 260"}},
         {"alpha", "delta"},
         [](const std::string& before, const std::string& after) {
             // Bold over "pha beta gam", the first word grown from 12 to 13 points.
             EXPECT_NE(LineOf(after, "alpha").find("| [al 260] [pha 260 bold] [ beta gam 240 bold] [ma"),
                       std::string::npos)
                 << after;
             // The first line at 200 % of 13 points (520) instead of 150 % of 12 (360)
             // pushes what follows down by the difference; the second paragraph's spacing
             // went back to 150 % with its indents.
             EXPECT_EQ(FieldOf(after, "after the table", "y") - FieldOf(before, "after the table", "y"), 160) << after;
             // A left indent of 720 twips; the hanging first-line indent leaves the first line.
             EXPECT_EQ(LeftOf(after, "delta") - LeftOf(before, "delta"), 720) << after;
         }},
        {"frames and cells",
         {
             Step{"bold box",
                  [&] {
                      SelectFrames({box});
                      return Font(0x20, Bold());
                  }},
             Step{"box size shrunk",
                  [&] {
                      SelectFrames({box});
                      return engine().setFSize(0, 0, 2);
                  }},
             Step{"box alignment",
                  [&] {
                      SelectFrames({box});
                      return engine().openTextAlignment(1);
                  }},
             Step{"cell size",
                  [&] {
                      MarkCells({{0, 0}, {0, 1}});
                      return Font(0x4, large);
                  }},
             Step{"cell spacing",
                  [&] {
                      MarkCells({{1, 0}});
                      return engine().openLineSpace(300, 0);
                  }},
             Step{"cell alignment",
                  [&] {
                      MarkCells({{1, 0}, {1, 1}});
                      return engine().OnSetParaAlign(2);
                  }},
             {"cell indent",
              [&] {
                  MarkCells({{1, 1}});
                  return engine().onSetParaAtt(-1, 400, 0, 0, 1, 150, 0, 0, 0);
              }},
             Step{"box centred",
                  [&] {
                      SelectFrames({box});
                      return engine().doContentAlign(1);
                  }},
         },
         {{"boxed words", "size 220 bold"}, {"r0c0", "size 480"}},
         {"boxed words", "r1c0", "r1c1"},
         [](const std::string&, const std::string& after) {
             // 300 % of 12 points in the first cell of the row sets its baseline half the
             // added 360 twips below its neighbour's, which kept 150 %.
             EXPECT_EQ(FieldOf(after, "r1c0", "y") - FieldOf(after, "r1c1", "y"), 180) << after;
         }},
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.name);
        ASSERT_NO_FATAL_FAILURE(Build());
        const std::string judgedBefore = JudgedLines();
        std::vector<Snapshot> states = {Take()};
        for (const Step& s : script.steps) {
            SCOPED_TRACE(s.name);
            ASSERT_NE(s.run(), 0);
            states.push_back(Take());
            EXPECT_FALSE(states.back().stream == states[states.size() - 2].stream) << "the step shows in the export";
        }
        // Read back twice: through our own viewer export of page 1, and from the saved
        // stream as the Python codec decodes it.
        for (const std::string& lines : {ExportedLines(), JudgedLines()}) {
            for (const auto& [start, shown] : script.fonts) {
                EXPECT_NE(LineOf(lines, start).find(shown), std::string::npos) << start << ": " << lines;
            }
            for (const char* start : script.moved) {
                EXPECT_GT(LeftOf(lines, start), LeftOf(judgedBefore, start)) << start << ": " << lines;
            }
        }
        script.values(judgedBefore, JudgedLines());
        const size_t n = script.steps.size();
        for (size_t i = n; i > 0; --i) {
            SCOPED_TRACE(script.steps[i - 1].name);
            ASSERT_EQ(engine().OnUndo(nullptr), 1);
            ExpectSame(states[i - 1], static_cast<int>(i - 1));
        }
        EXPECT_EQ(undo().isUndoAvailable(), 0);
        for (size_t i = 1; i <= n; ++i) {
            SCOPED_TRACE(script.steps[i - 1].name);
            ASSERT_EQ(engine().OnRedo(nullptr), 1);
            ExpectSame(states[i], static_cast<int>(i));
        }
    }
}

// A refused heap request anywhere in a frame command leaves every character's code, frees
// what was made, and a record that was kept still gives back the document before.
TEST_F(FrameFormatting, RefusedAllocationsKeepTheTextAndAHistoryThatUndoesWhole)
{
    CTextAtt boldAndLarge = Bold();
    boldAndLarge.hanSize = boldAndLarge.engSize = 400;
    struct Command {
        const char* name;
        std::function<void()> select;
        std::function<void()> run;
        // The change stands on every target (checked when no record was kept: it goes
        // ahead without one).
        std::function<bool()> applied;
    };
    auto FirstAtt = [&](const CFrame* frame) -> const CTextAtt& {
        return *doc->textAttArray.getAttr(frame->getFirstLine()->getCharSet(0)->attrId);
    };
    auto FirstPara = [&](const CFrame* frame) -> const CParaAtt& {
        return *doc->paraAttArray.getAttr(frame->getFirstLine()->m_nParaAttrID);
    };
    const std::vector<Command> commands = {
        {"font on the box and table",
         [&] {
             SelectFrames({box, table});
         },
         [&] { Font(0x20 | 0x4, boldAndLarge); },
         [&] {
             for (const CFrame* f : {box, Cell(0, 0)->m_pFrame, Cell(1, 1)->m_pFrame}) {
                 if (FirstAtt(f).hanSize != 400 || (FirstAtt(f).styleBits & CTextAtt::kBold) == 0) {
                     return false;
                 }
             }
             return true;
         }},
        {"paragraph on cells",
         [&] {
             MarkCells({{0, 0}, {1, 1}});
         },
         [&] {
             const CDlgSetupPara d = Aligned(2);
             engine().doParagraphNew(&d, 0, 0);
         },
         [&] {
             return FirstPara(Cell(0, 0)->m_pFrame).alignment() == 2 &&
                    FirstPara(Cell(1, 1)->m_pFrame).alignment() == 2;
         }},
        {"vertical alignment",
         [&] {
             MarkCells({{0, 0}, {0, 1}});
         },
         [&] { engine().doContentAlign(1); },
         [&] { return Cell(0, 0)->m_pFrame->verticalAlign() == 1 && Cell(0, 1)->m_pFrame->verticalAlign() == 1; }},
    };
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        std::string before;
        std::string codes;
        auto Codes = [&] {
            std::string out = Utf8(BodyText());
            for (int r = 0; r < 2; ++r) {
                for (int c = 0; c < 2; ++c) {
                    out += Utf8(table_testing::CellText(Cell(r, c)));
                }
            }
            return out;
        };
        base_testing::FailureSweep sweep;
        sweep.prepare = [&] {
            Build();
            before = All();
            codes = Codes();
            command.select();
        };
        sweep.operation = [&] { command.run(); };
        sweep.check = [&] {
            EXPECT_EQ(Codes(), codes);
            if (undo().isUndoAvailable() == 0) {
                EXPECT_TRUE(command.applied()) << "without a record the change still goes ahead";
                return;
            }
            ASSERT_EQ(engine().OnUndo(nullptr), 1);
            EXPECT_EQ(All(), before);
        };
        sweep.release = [&] {
            DropFrames();
            undo().resetUndoData();
            Start({});
        };
        EXPECT_GT(SweepAfterAFirstRun(sweep), 0);
    }
}

}  // namespace
}  // namespace wordproc_testing
