// Copy, cut and paste through the command engine: the clipboard record of a selection, its
// text for the platform, the engine's own record and platform text put back in, judged
// against Python's string model of the same edits, undone byte for byte, and every heap
// request of a copy and a paste refused in turn.
#include <algorithm>
#include <memory>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"
#include "anchor_lines_judge.h"
#include "clipboard_fixture.h"
#include "wordproc/app_static.h"
#include "wordproc/data_transfer.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "wordproc/page.h"
#include "wordproc/frame_list.h"
#include "ebase/bstring.h"
#include "wordproc/char_set.h"

namespace wordproc_testing {
namespace {

class Clipboard : public ClipboardTyping {
protected:
    // [from, to) of the body's codes selected, `from` the anchor.
    void Select(int from, int to)
    {
        const CLocation start = At(from);
        Place(to);
        CCharPos anchor;
        ASSERT_EQ(anchor.setCharPos(doc, start.line->getFrame(), start.line, start.index), 1);
        ASSERT_EQ(caret().selectFrom(anchor), 1);
        ASSERT_EQ(caret().status, CCaret::kSelection);
    }
    // The paste just made is one undo step back to `before`, and its redo gives the pasted
    // stream again.
    void ExpectOneStepUndoneAndRedone(const std::string& before, const char* name)
    {
        const std::string pasted = Stream();
        ASSERT_EQ(engine().OnUndo(nullptr), 1) << name;
        EXPECT_TRUE(Stream() == before) << name;
        EXPECT_EQ(undo().isUndoAvailable(), 0) << name << ": one step";
        ASSERT_EQ(engine().OnRedo(nullptr), 1) << name;
        EXPECT_TRUE(Stream() == pasted) << name;
    }
    std::u16string ClipboardText()
    {
        BArray<uint16_t> text;
        const CDataTransfer* record = AppStatic().clipboard.get();
        if (record == nullptr || record->extractText(text) == 0) {
            return u"<none>";
        }
        return std::u16string(reinterpret_cast<const char16_t*>(text.data()), text.count());
    }
    // The first line of paragraph p of the body.
    CLine* AtParagraph(int p)
    {
        CLine* line = doc->getFirstLine();
        for (int k = 0; line != nullptr && k < p; line = line->getNext()) {
            k += line->isParaEnd() ? 1 : 0;
            if (k == p) {
                return line->getNext();
            }
        }
        return line;
    }
    int PastePlain(const std::u16string& text)
    {
        return engine().OnEditPaste(nullptr, reinterpret_cast<const uint16_t*>(text.data()), 0,
                                    static_cast<int>(text.size()));
    }
    void UndoAll()
    {
        while (undo().isUndoAvailable() != 0) {
            ASSERT_EQ(engine().OnUndo(nullptr), 1);
        }
    }
    void RedoAll()
    {
        while (undo().isRedoAvailable() != 0) {
            ASSERT_EQ(engine().OnRedo(nullptr), 1);
        }
    }
    // Undo all gives back the page stream `before`, redo all the edited one (`what` names
    // the case when one fails).
    void ExpectUndoAllAndRedoAll(const std::string& before, const char* what = "")
    {
        const std::string edited = Stream();
        UndoAll();
        EXPECT_TRUE(Stream() == before) << what << ": " << Utf8(BodyText());
        RedoAll();
        EXPECT_TRUE(Stream() == edited) << what << ": " << Utf8(BodyText());
    }
};

TEST_F(Clipboard, CopiedTextReadsAsThePlatformsTextWithItsMarksAsLineBreaks)
{
    Start({u"alpha beta", u"gamma", u"delta"});
    Select(6, 14);  // "beta\ngam"
    ASSERT_EQ(engine().OnEditCopy(), 1);
    EXPECT_EQ(ClipboardText(), u"beta\r\ngam");
    const CDataTransfer* record = AppStatic().clipboard.get();
    EXPECT_EQ(record->kind, CDataTransfer::kCopiedText);
    EXPECT_EQ(record->frameList, nullptr) << "no anchored frame was copied";
    EXPECT_EQ(record->fieldHolder, nullptr) << "no field was copied";
    EXPECT_NE(record->textAtts, nullptr);
    EXPECT_EQ(record->sourcePage, 1);
}

// A copy of a selection over several lines stopped by the engine at each of its heap requests:
// no block is left behind and the clipboard keeps what it held.
TEST_F(Clipboard, ACopyStoppedByTheEngineLeavesNoBlockAndTheClipboardAsItWas)
{
    const std::vector<std::u16string> text{u"alpha beta gamma", u"delta epsilon", u"zeta eta theta"};
    Start(text);
    Select(0, 5);
    ASSERT_EQ(engine().OnEditCopy(), 1);
    Start(text);
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] { Select(3, 40); };
    sweep.operation = [&] { engine().OnEditCopy(); };
    sweep.check = [&] { EXPECT_EQ(ClipboardText(), u"alpha") << "a stopped copy changed the clipboard"; };
    sweep.release = [&] {
        AppStatic().clipboard.reset();
        Start(text);
        Select(0, 5);
        ASSERT_EQ(engine().OnEditCopy(), 1);
        Start(text);
    };
    sweep.escape = true;
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
}

TEST_F(Clipboard, NothingToCopyKeepsTheClipboardAsItWas)
{
    Start({u"one two", u"three"});
    Select(0, 3);
    ASSERT_EQ(engine().OnEditCopy(), 1);
    const CDataTransfer* kept = AppStatic().clipboard.get();
    Place(2);
    EXPECT_EQ(engine().OnEditCopy(), 0) << "a plain caret selects nothing";
    EXPECT_EQ(engine().getDataXferData(), nullptr);
    EXPECT_EQ(AppStatic().clipboard.get(), kept);
    EXPECT_EQ(ClipboardText(), u"one");
}

TEST_F(Clipboard, PastingWithoutAClipboardChangesNothing)
{
    Start({u"one"});
    const std::string before = Stream();
    EXPECT_EQ(Paste(), 0);
    EXPECT_TRUE(Stream() == before);
    EXPECT_EQ(undo().isUndoAvailable(), 0);
}

// A paste at a caret and over a selection, each one undo step that gives back the document
// byte for byte, redone to the pasted text.
TEST_F(Clipboard, ANativePasteIsOneUndoStepEachWay)
{
    const struct {
        const char* name;
        int selectFrom, selectTo;  // what is pasted where: -1 a caret at `at`, -2 one kept
                                   // there while a frame is selected
        int at;
        std::u16string expected;
    } rows[] = {
        {"at a caret", -1, -1, 4, u"one twotwo\nthree\n"},
        {"at the caret kept under a selected frame", -2, -2, 4, u"one twotwo\nthree\n"},
        {"over a selection", 0, 3, -1, u"two two\nthree\n"},
        {"at a paragraph's start", -1, -1, 8, u"one two\ntwothree\n"},
    };
    for (const auto& row : rows) {
        Start({u"one two", u"three"});
        Select(4, 7);
        ASSERT_EQ(engine().OnEditCopy(), 1);
        if (row.selectFrom >= 0) {
            Select(row.selectFrom, row.selectTo);
        } else {
            Place(row.at);
            if (row.selectFrom == -2) {
                caret().status = CCaret::kNoInput;
            }
        }
        undo().resetUndoData();
        const std::string before = Stream();
        ASSERT_EQ(Paste(), 1) << row.name;
        EXPECT_EQ(caret().status, CCaret::kCaret) << row.name << ": back in the text";
        EXPECT_EQ(BodyText(), row.expected) << row.name;
        ASSERT_NO_FATAL_FAILURE(ExpectOneStepUndoneAndRedone(before, row.name));
    }
}

// Platform text: CR dropped, each line put in with its LF, long text in chunks, one undo step.
TEST_F(Clipboard, PlainTextGoesInAtTheCaretAsOneStep)
{
    std::u16string latin(200, u'x');
    std::u16string wide;
    for (int i = 0; i < 170; ++i) {
        wide.push_back(static_cast<char16_t>(0xAC00 + i));
    }
    const struct {
        const char* name;
        std::u16string text;
        std::u16string expected;
    } rows[] = {
        {"CR LF line ends", u"ab\r\ncd", u"onab\ncde\n"},
        {"200 Latin letters", latin, u"on" + latin + u"e\n"},
        {"wide letters counting two", wide, u"on" + wide + u"e\n"},
        {"a final LF", u"z\n", u"onz\ne\n"},
    };
    for (const auto& row : rows) {
        Start({u"one"});
        Place(2);
        const std::string before = Stream();
        ASSERT_EQ(PastePlain(row.text), 1) << row.name;
        EXPECT_EQ(BodyText(), row.expected) << row.name;
        EXPECT_EQ(Offset(caret().line, caret().column), static_cast<int>(row.expected.size()) - 2) << row.name;
        ASSERT_EQ(engine().OnUndo(nullptr), 1) << row.name;
        EXPECT_TRUE(Stream() == before) << row.name;
    }
}

// Platform text goes in chunk by chunk, each its own insertion record within the one step:
// a chunk ends past 159 columns (a wide letter counting two), at a LF or at the text's end.
TEST_F(Clipboard, PlainTextGoesInChunksOfAtMost160Columns)
{
    const std::u16string latin(400, u'x');
    std::u16string wide;
    for (int i = 0; i < 400; ++i) {
        wide.push_back(static_cast<char16_t>(0xAC00 + i));
    }
    const std::u16string lineEnds = u"ab\n" + std::u16string(158, u'x') + u"\n" + std::u16string(200, u'y');
    const std::u16string mixed = std::u16string(100, u'x') + wide.substr(0, 40);
    const struct {
        const char* name;
        std::u16string text;
        std::vector<int> chunks;
    } rows[] = {
        {"400 Latin letters", latin, {160, 160, 80}},
        {"400 wide letters", wide, {80, 80, 80, 80, 80}},
        {"LFs ending chunks", lineEnds, {3, 159, 160, 40}},
        {"CR dropped, LF kept", u"a\r\nb", {2, 1}},
        {"Latin then wide", mixed, {130, 10}},
    };
    for (const auto& row : rows) {
        Start({u"one"});
        Place(2);
        undo().resetUndoData();
        const std::string before = Stream();
        ASSERT_EQ(PastePlain(row.text), 1) << row.name;
        std::u16string kept = row.text;
        kept.erase(std::remove(kept.begin(), kept.end(), u'\r'), kept.end());
        EXPECT_EQ(BodyText(), u"on" + kept + u"e\n") << row.name;
        std::vector<int> chunks;
        int offset = 2;
        const CStack& stack = undo().undoStack;
        for (int i = 0; i < stack.count(); ++i) {
            const CUndoCommand* entry = stack.at(i);
            ASSERT_EQ(entry->kind, kUndoInsertString) << row.name;
            EXPECT_EQ(entry->group, i == 0 ? 0 : 1) << row.name << ": one step";
            const auto* record = static_cast<const CUndoAddChar*>(entry->data);
            CLocation at;
            ASSERT_EQ(record->position.getLocation(doc, at), 1) << row.name;
            EXPECT_EQ(Offset(at.line, at.index), offset) << row.name << ": chunk " << i << " at the last one's end";
            offset += record->count;
            chunks.push_back(record->count);
        }
        EXPECT_EQ(chunks, row.chunks) << row.name;
        ASSERT_NO_FATAL_FAILURE(ExpectOneStepUndoneAndRedone(before, row.name));
    }
}

// Platform text over a selection replaces it; one undo puts the selection's text back.
TEST_F(Clipboard, PlainTextOverASelectionReplacesItInOneStep)
{
    Start({u"one two", u"three"});
    Select(2, 10);
    undo().resetUndoData();
    const std::string before = Stream();
    ASSERT_EQ(PastePlain(u"XY\r\nZ"), 1);
    EXPECT_EQ(BodyText(), u"onXY\nZree\n");
    ASSERT_EQ(engine().OnUndo(nullptr), 1);
    EXPECT_TRUE(Stream() == before) << Utf8(BodyText());
    EXPECT_EQ(undo().isUndoAvailable(), 0) << "one step";
}

TEST_F(Clipboard, PlatformDataReplacesTheClipboardAndHtmlAndPicturesAreRefused)
{
    Start({u"one"});
    Select(0, 2);
    ASSERT_EQ(engine().OnEditCopy(), 1);
    Place(1);
    const std::string before = Stream();
    const std::u16string html = u"<b>x</b>";
    EXPECT_EQ(
        engine().OnEditPaste(nullptr, reinterpret_cast<const uint16_t*>(html.data()), 1, static_cast<int>(html.size())),
        0);
    EXPECT_EQ(
        engine().OnEditPaste(nullptr, reinterpret_cast<const uint16_t*>(html.data()), 2, static_cast<int>(html.size())),
        0);
    EXPECT_TRUE(Stream() == before);
    EXPECT_EQ(AppStatic().clipboard, nullptr) << "platform data destroys the engine's record";
    EXPECT_EQ(PastePlain(u""), 0);
    EXPECT_TRUE(Stream() == before);
}

// Seeded copies and pastes of ranges over a document of several pages, against Python's
// string slicing of the same edits; undo of all restores the stream, redo of all the edits.
TEST_F(Clipboard, SeededCopiesAndPastesFollowThePythonModel)
{
    std::vector<std::u16string> paragraphs;
    std::mt19937 rng(112);
    for (int p = 0; p < 50; ++p) {
        std::u16string words;
        for (int w = 0; w < 30; ++w) {
            words += static_cast<char16_t>(u'a' + rng() % 26);
            words += static_cast<char16_t>(u'a' + rng() % 26);
            words += u"xy ";
        }
        paragraphs.push_back(words);
    }
    Start(paragraphs);
    ASSERT_GT(CTextProc::getLastBasicLineOfDoc(doc)->getFrame()->m_nPageNum, 1) << "the text spans pages";
    const std::string start = Stream();
    std::string initial = Utf8(BodyText());
    std::ostringstream ops;
    for (int step = 0; step < 10; ++step) {
        const int length = static_cast<int>(BodyText().size()) - 1;  // the final mark stays
        // Forward and backward selections of up to 400 codes, over page ends as they fall.
        const int a = static_cast<int>(rng() % (length - 1));
        const int b = rng() % 2 == 0 ? std::min(length, a + 1 + static_cast<int>(rng() % 400))
                                     : std::max(0, a - 1 - static_cast<int>(rng() % 400));
        Select(a, b);
        ASSERT_EQ(engine().OnEditCopy(), 1) << step << ": " << a << " to " << b << " of " << length;
        const bool over = rng() % 2 == 0;
        int c = static_cast<int>(rng() % length);
        int d = c;
        if (over) {
            d = std::min(length, c + 1 + static_cast<int>(rng() % 30));
            Select(c, d);
        } else {
            Place(c);
        }
        ASSERT_EQ(Paste(), 1) << step;
        ops << "(" << std::min(a, b) << "," << std::max(a, b) << "," << c << "," << d << "),";
    }
    std::ostringstream model;
    model << "import sys\ntext = bytes.fromhex('";
    for (unsigned char ch : initial) {
        static const char* digits = "0123456789abcdef";
        model << digits[ch >> 4] << digits[ch & 15];
    }
    model << "').decode('utf-8')\n"
          << "for a, b, c, d in [" << ops.str() << "]:\n"
          << "    clip = text[a:b]\n"
          << "    text = text[:c] + clip + text[d:]\n"
          << "sys.stdout.write(text.encode('utf-8').hex())\n";
    std::string expected;
    const std::string hex = RunPython(model.str());
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        expected.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    EXPECT_EQ(Utf8(BodyText()), expected);
    ExpectUndoAllAndRedoAll(start);
}

// Every heap request of a copy and of a paste refused in turn: a refused copy keeps the old
// clipboard, a refused paste the document byte for byte; nothing leaks.
TEST_F(Clipboard, ARefusedRequestAtEachStepLosesNothing)
{
    Start({u"one two", u"three four", u"five"});
    Select(0, 3);
    ASSERT_EQ(engine().OnEditCopy(), 1);
    for (long n = 1;; ++n) {
        Select(4, 14);
        bool refused = false;
        const int copied = RunRefusingRequest(
            n, [&] { return engine().OnEditCopy(); }, refused);
        EXPECT_EQ(ClipboardText(), copied != 0 ? u"two\r\nthree " : u"one") << "copy, request " << n;
        if (!refused) {
            ASSERT_EQ(copied, 1);
            break;
        }
        Select(0, 3);
        ASSERT_EQ(engine().OnEditCopy(), 1);
    }
    for (long n = 1;; ++n) {
        Start({u"one two", u"three four", u"five"});
        Place(2);
        const std::string before = Stream();
        bool refused = false;
        const int pasted = RunRefusingRequest(
            n, [&] { return Paste(); }, refused);
        if (pasted != 0) {
            EXPECT_EQ(BodyText(), u"ontwo\nthree e two\nthree four\nfive\n") << "paste, request " << n;
        } else {
            EXPECT_TRUE(Stream() == before) << "paste, request " << n << ": " << Utf8(BodyText());
        }
        if (!refused) {
            ASSERT_EQ(pasted, 1);
            break;
        }
    }
}

// Pasted whole paragraphs keep their own settings; the paragraph the paste starts in and
// the one its tail joins keep theirs; undo gives every paragraph its settings back.
TEST_F(Clipboard, PastedParagraphsKeepTheirSettings)
{
    Start({u"alpha", u"beta", u"gamma", u"delta epsilon"});
    std::vector<int32_t> ids;
    for (int p = 0; p < 4; ++p) {
        CParaAtt indented;
        doc->paraAttArray.getAttr(indented, AtParagraph(p)->m_nParaAttrID);
        indented.leftIndent = 360 * (p + 1);
        ids.push_back(doc->paraAttArray.getAttrID(indented));
        for (CLine* l = AtParagraph(p); l != nullptr; l = l->isParaEnd() ? nullptr : l->getNext()) {
            l->m_nParaAttrID = ids.back();
            l->setStatus(CLine::kDirty, 1);
        }
    }
    Arrange();
    Select(3, 13);  // "ha\nbeta\nga"
    ASSERT_EQ(engine().OnEditCopy(), 1);
    Place(22);  // "delta| epsilon"
    undo().resetUndoData();
    const std::string before = Stream();
    ASSERT_EQ(Paste(), 1);
    EXPECT_EQ(BodyText(), u"alpha\nbeta\ngamma\ndeltaha\nbeta\nga epsilon\n");
    const std::vector<int32_t> expected = {ids[0], ids[1], ids[2], ids[3], ids[1], ids[3]};
    for (size_t p = 0; p < expected.size(); ++p) {
        EXPECT_EQ(AtParagraph(static_cast<int>(p))->m_nParaAttrID, expected[p]) << "paragraph " << p;
    }
    ASSERT_EQ(engine().OnUndo(nullptr), 1);
    EXPECT_TRUE(Stream() == before);
}

// A cut over paragraphs of their own settings, undone, gives every paragraph its settings
// back byte for byte; redo cuts again.
TEST_F(Clipboard, AnUndoneCutGivesEveryParagraphItsSettingsBack)
{
    Start({u"alpha", u"beta", u"gamma", u"delta epsilon"});
    for (int p = 0; p < 4; ++p) {
        CParaAtt indented;
        doc->paraAttArray.getAttr(indented, AtParagraph(p)->m_nParaAttrID);
        indented.leftIndent = 360 * (p + 1);
        const int32_t id = doc->paraAttArray.getAttrID(indented);
        for (CLine* l = AtParagraph(p); l != nullptr; l = l->isParaEnd() ? nullptr : l->getNext()) {
            l->m_nParaAttrID = id;
            l->setStatus(CLine::kDirty, 1);
        }
    }
    Arrange();
    undo().resetUndoData();
    const std::string before = Stream();
    Select(3, 13);  // "ha\nbeta\nga"
    ASSERT_EQ(engine().OnEditCut(nullptr), 1);
    ASSERT_NE(engine().OnEditClear(nullptr), 0);
    EXPECT_EQ(BodyText(), u"alpmma\ndelta epsilon\n");
    ExpectUndoAllAndRedoAll(before);
}

// Text pasted on a slide without a caret gets a text box of its own: 7200 twips wide,
// centred both ways once shrunk to the text, one undo step with the text; blanks alone
// leave no box.
TEST_F(Clipboard, TextPastedOnASlideWithoutACaretGetsACentredBox)
{
    Start({u"one"});
    doc->docFlags |= FennikDoc::kSlideDoc;
    caret().setCaretStatus(CCaret::kNone);
    caret().update(nullptr, 0, CCaret::kNone, 0, 0);
    const CPaperSize& paper = doc->getEditingPage(1)->m_paper;
    const int frames = doc->frameList.count();
    undo().resetUndoData();
    const std::string before = Stream();
    ASSERT_EQ(PastePlain(u"hello slide"), 1);
    ASSERT_EQ(doc->frameList.count(), frames + 1);
    const CFrame* box = doc->frameList.getLast();
    EXPECT_EQ(box->m_nType, CFrame::kTextBox);
    EXPECT_EQ(box->m_rcFrame.left, (paper.m_nWidth - 7200) / 2);
    EXPECT_EQ(box->m_rcFrame.GetWidth(), 7200);
    EXPECT_LT(box->m_rcFrame.GetHeight(), paper.m_nHeight) << "shrunk to its text";
    EXPECT_EQ(box->m_rcFrame.top, (paper.m_nHeight - box->m_rcFrame.GetHeight()) / 2);
    BString text;
    box->extractText(text);
    EXPECT_EQ(Utf8(std::u16string(reinterpret_cast<const char16_t*>(text.unicode()), text.length())),
              "hello slide\r\n");
    ASSERT_EQ(engine().OnUndo(nullptr), 1);
    EXPECT_EQ(doc->frameList.count(), frames);
    EXPECT_TRUE(Stream() == before);
    EXPECT_EQ(undo().isUndoAvailable(), 0) << "one step";

    // Blanks leave no box, and the steps made before them stay.
    caret().update(nullptr, 0, CCaret::kNone, 0, 0);
    ASSERT_EQ(PastePlain(u"hello slide"), 1);
    const std::string boxed = Stream();
    caret().update(nullptr, 0, CCaret::kNone, 0, 0);
    caret().setCaretStatus(CCaret::kNone);
    ASSERT_EQ(PastePlain(u"   "), 1);
    EXPECT_EQ(doc->frameList.count(), frames + 1) << "blanks leave no box";
    EXPECT_EQ(caret().status, CCaret::kNone);
    EXPECT_TRUE(Stream() == boxed);
    ASSERT_EQ(undo().isUndoAvailable(), 1) << "the earlier paste is still a step";
    ASSERT_EQ(engine().OnUndo(nullptr), 1);
    EXPECT_EQ(doc->frameList.count(), frames);
    doc->docFlags &= ~FennikDoc::kSlideDoc;
}

// The engine's own text pasted without a caret: on a slide into a box of its own; elsewhere
// at the anchor of the selected frame, or at the caret brought back when nothing is
// selected; nothing with a selected frame that has no anchor. Undo all gives the stream
// back byte for byte, redo all the pasted one.
TEST_F(Clipboard, ANativePasteWithoutACaretFindsItsPlace)
{
    enum Place { kSlide, kSelectedAnchored, kNothingSelected, kSelectedWithoutAnchor };
    const struct {
        const char* name;
        Place place;
        int pasted;
    } rows[] = {
        {"on a slide", kSlide, 1},
        {"at the selected frame's anchor", kSelectedAnchored, 1},
        {"at the caret brought back", kNothingSelected, 1},
        {"a selected frame without an anchor", kSelectedWithoutAnchor, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The frames of the row before stand on lines a new start frees.
        while (CFrame* left = doc != nullptr ? doc->frameList.getFirst() : nullptr) {
            doc->frameList.unLink(left);
            delete left;
        }
        Start({u"one two", u"three"});
        Select(4, 7);
        ASSERT_EQ(engine().OnEditCopy(), 1);
        caret().update(At(2), CCaret::kCaret, 0, 0);
        const std::u16string textBefore = BodyText();
        CFrame* frame = nullptr;
        if (row.place == kSelectedAnchored || row.place == kSelectedWithoutAnchor) {
            frame = new CFrame();
            frame->m_nType = CFrame::kRect;
            frame->m_pPage = doc->getEditingPage(1);
            frame->m_nPageNum = 1;
            frame->m_rcFrame = BRect(3000, 3000, 3600, 3400);
            ASSERT_NE(doc->assignFrameId(frame), 0u);
            doc->frameList.insertAtTail(frame);
            if (row.place == kSelectedAnchored) {
                frame->makeAnchorNode();
                FreshLayout();
                ASSERT_NE(frame->m_pAnchorLine, nullptr);
                ASSERT_EQ(AnchorLineProblems(doc), "");
            }
            engine().setArrowMode();
            engine().selFrames->removeAll(0);
            engine().selFrames->insertAtTail(frame);
        }
        if (row.place == kSlide) {
            doc->docFlags |= FennikDoc::kSlideDoc;
            caret().update(nullptr, 0, CCaret::kNone, 0, 0);
        }
        caret().setCaretStatus(CCaret::kNone);
        const int frames = doc->frameList.count();
        undo().resetUndoData();
        const std::string before = Stream();
        ASSERT_EQ(Paste(), row.pasted);
        if (row.pasted == 0) {
            EXPECT_TRUE(Stream() == before);
            EXPECT_EQ(undo().isUndoAvailable(), 0);
            continue;
        }
        EXPECT_EQ(caret().status, CCaret::kCaret);
        switch (row.place) {
            case kSlide: {
                ASSERT_EQ(doc->frameList.count(), frames + 1);
                CFrame* box = doc->frameList.getLast();
                EXPECT_EQ(box->m_nType, CFrame::kTextBox);
                EXPECT_EQ(caret().line->getFrame(), box);
                EXPECT_EQ(BodyText(), textBefore) << "the body untouched";
                BString text;
                box->extractText(text);
                EXPECT_EQ(Utf8(std::u16string(reinterpret_cast<const char16_t*>(text.unicode()), text.length())),
                          "two\r\n");
                break;
            }
            case kSelectedAnchored: {
                const CCharSet* after = caret().line->getCharSet(caret().column);
                ASSERT_NE(after, nullptr);
                EXPECT_TRUE(after->isAnchorLink()) << "the text goes in before the anchor";
                EXPECT_EQ(engine().selFrames->getFirstFrame(), nullptr);
                break;
            }
            default: EXPECT_EQ(BodyText(), u"ontwoe two\nthree\n"); break;
        }
        ExpectUndoAllAndRedoAll(before, row.name);
        doc->docFlags &= ~FennikDoc::kSlideDoc;
    }
}

// A column block of rows, each ending with its line end, as the clipboard.
void BlockClipboard(const std::vector<std::u16string>& rows, uint16_t att)
{
    auto record = std::make_unique<CDataTransfer>();
    record->kind = CDataTransfer::kTextLines;
    record->lineList = new CLineList();
    for (const std::u16string& row : rows) {
        auto* line = new CLine();
        for (const char16_t c : row + u"\n") {
            line->charSets()->Add(CCharSet(static_cast<uint16_t>(c), att, CCharSet::kText, 0));
        }
        record->lineList->insertAtTail(line);
    }
    AppStatic().clipboard = std::move(record);
}

// Rows of a column block go into the lines below the caret under its column, those left
// over become paragraphs at the text's end; the paste undoes to the stream byte for byte.
TEST_F(Clipboard, AColumnBlockGoesUnderTheCaretsColumnLineByLine)
{
    const struct {
        const char* name;
        std::vector<std::u16string> text;
        int at;
        std::u16string expected;
    } rows[] = {
        {"three rows into three lines", {u"xxxxxx", u"xxxxxx", u"xxxxxx"}, 2, u"xx12xxxx\nxx34xxxx\nxx56xxxx\n"},
        {"on the last line: two whole lines after it", {u"xxxxxx", u"xxxxxx"}, 9, u"xxxxxx\nxx12xxxx\n34\n56\n"},
        {"an empty paragraph takes its row at its start", {u"xxxxxx", u"", u"xxxxxx"}, 2, u"xx12xxxx\n34\nxx56xxxx\n"},
    };
    for (const auto& row : rows) {
        Start(row.text);
        BlockClipboard({u"12", u"34", u"56"}, att);
        Place(row.at);
        undo().resetUndoData();
        const std::string before = Stream();
        ASSERT_EQ(Paste(), 1) << row.name;
        EXPECT_EQ(BodyText(), row.expected) << row.name;
        EXPECT_EQ(Offset(caret().line, caret().column), row.at) << row.name << ": the caret at the first row";
        ExpectUndoAllAndRedoAll(before, row.name);
    }
}

// Every heap request of a column block paste refused in turn: the block goes in whole or
// not at all, and a paste that fails leaves the stream and the history as they were.
TEST_F(Clipboard, ARefusedRequestAtEachStepOfAColumnBlockPasteLosesNothing)
{
    for (long n = 1;; ++n) {
        Start({u"xxxxxx", u"xxxxxx"});
        BlockClipboard({u"12", u"34", u"56"}, att);
        Place(2);
        undo().resetUndoData();
        const std::string before = Stream();
        bool refused = false;
        const int pasted = RunRefusingRequest(
            n, [&] { return Paste(); }, refused);
        if (pasted != 0) {
            EXPECT_EQ(BodyText(), u"xx12xxxx\nxx34xxxx\n56\n") << "request " << n;
        } else {
            EXPECT_TRUE(Stream() == before) << "request " << n << ": " << Utf8(BodyText());
            EXPECT_EQ(undo().isUndoAvailable(), 0) << "request " << n;
        }
        if (!refused) {
            ASSERT_EQ(pasted, 1);
            break;
        }
    }
}

TEST_F(Clipboard, ZeroStringsAreNineDigitsAndALineEnd)
{
    const struct {
        int n;
        const char* expected;
    } rows[] = {{0, "000000000\r\n"}, {42, "000000042\r\n"}, {123456789, "123456789\r\n"}, {-5, "-00000005\r\n"}};
    for (const auto& row : rows) {
        char out[16];
        CDataTransfer::GetZeroString(row.n, out);
        EXPECT_STREQ(out, row.expected) << row.n;
    }
}

}  // namespace
}  // namespace wordproc_testing
