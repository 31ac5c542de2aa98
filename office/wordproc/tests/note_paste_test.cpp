// Notes carried by pasted and moved text: a column block's footnote and endnote references
// bring their notes into the note areas, numbered among the document's own, and the paste
// undoes and redoes to the page stream and the text export byte for byte; the frame that
// received pasted text is marked as holding modified text.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"
#include "clipboard_fixture.h"
#include "scratch_folder.h"
#include "tools_common/run_command.h"
#include "wordproc/app_static.h"
#include "wordproc/char_set.h"
#include "wordproc/data_transfer.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"
#include "ebase/bstring.h"

namespace wordproc_testing {
namespace {

// A paragraph's text: letters, and "^n" for footnote reference n, "~n" for endnote n (one
// digit), as a column row or body paragraph holds it.
struct NoteText {
    std::u16string text;
};

class NotePaste : public ClipboardTyping {
protected:
    // The entries of a marked-up text ("xx^1" a footnote reference, "~1" an endnote one).
    std::vector<CCharSet> Entries(const std::u16string& text) const
    {
        std::vector<CCharSet> out;
        for (size_t i = 0; i < text.size(); ++i) {
            if ((text[i] == u'^' || text[i] == u'~') && i + 1 < text.size()) {
                const int kind = text[i] == u'^' ? CTextProc::kFootnoteRef : CTextProc::kEndnoteRef;
                out.emplace_back(static_cast<uint16_t>(text[++i] - u'0'), att, CCharSet::kTypeset, kind);
            } else {
                out.emplace_back(static_cast<uint16_t>(text[i]), att, CCharSet::kText, 0);
            }
        }
        return out;
    }
    // A note line: its number mark of the kind, its text, the paragraph's end.
    CLine* NoteLine(int kind, int n, const std::u16string& text) const
    {
        auto* line = new CLine();
        line->charSets()->Add(CCharSet(static_cast<uint16_t>(n), att, CCharSet::kTypeset, kind));
        for (const char16_t c : text + u"\n") {
            line->charSets()->Add(CCharSet(static_cast<uint16_t>(c), att, CCharSet::kText, 0));
        }
        line->setStatus(CLine::kParaPosition, 3);
        line->setStatus(CLine::kDirty, 1);
        line->m_nNoteNum = n;
        return line;
    }
    // The body's paragraphs (marked up), footnotes 1.. and endnotes 1.. with their texts.
    void Build(const std::vector<std::u16string>& paragraphs, const std::vector<std::u16string>& footnotes,
               const std::vector<std::u16string>& endnotes)
    {
        Start({});
        // The notes of an earlier run go with their frames, on every page.
        for (uint32_t page = 1; page <= doc->bodyPages.count(); ++page) {
            CFrame* pageBody = doc->bodyPages.getPage(static_cast<int>(page))->getFirstBasic();
            for (CFrame* note = pageBody != nullptr ? CTextProc::getFootnoteFrame(pageBody) : nullptr; note != nullptr;
                 note = CTextProc::getFootnoteFrame(pageBody)) {
                while (CLine* l = note->getFirstLine()) {
                    note->lineList()->unLink(l);
                    delete l;
                }
                CTextProc::deleteEmptyFnoteFrame(note);
            }
        }
        CFrame* body = doc->bodyPages.getPage(1)->getFirstBasic();
        body->m_flags2 &= ~CFrame::kModifiedText;
        doc->editMode = 1;  // the document edited on screen, as the editor opens it
        for (const std::u16string& p : paragraphs) {
            CLine* line = AddParagraph(u"", att);
            const std::vector<CCharSet> entries = Entries(p);
            for (size_t i = 0; i < entries.size(); ++i) {
                line->charSets()->InsertAt(static_cast<uint32_t>(i), entries[i]);
            }
        }
        for (size_t n = 0; n < footnotes.size(); ++n) {
            AddFootnote(static_cast<int>(n) + 1, footnotes[n], att);
        }
        CLine* last = doc->getFirstLine();
        while (last->getNext() != nullptr) {
            last = last->getNext();
        }
        for (size_t n = 0; n < endnotes.size(); ++n) {
            CLine* note = NoteLine(CTextProc::kEndnoteNumber, static_cast<int>(n) + 1, endnotes[n]);
            last->m_pLineList->insertAfter(last, note);
            last = note;
        }
        doc->typesetInfo.m_footnote.m_nCount = static_cast<int>(footnotes.size());
        doc->typesetInfo.m_endnote.m_nCount = static_cast<int>(endnotes.size());
        Arrange();
        caret().moveToStartOfDoc(1);
        undo().resetUndoData();
    }
    // A column block on the clipboard: its rows (marked up, their references numbered from 1
    // in the block) and the block's own footnote and endnote texts.
    void ColumnBlock(const std::vector<std::u16string>& rows, const std::vector<std::u16string>& footnotes,
                     const std::vector<std::u16string>& endnotes)
    {
        auto record = std::make_unique<CDataTransfer>();
        record->kind = CDataTransfer::kTextLines;
        record->lineList = new CLineList();
        for (const std::u16string& row : rows) {
            auto* line = new CLine();
            for (const CCharSet& c : Entries(row + u"\n")) {
                line->charSets()->Add(c);
            }
            record->lineList->insertAtTail(line);
        }
        if (!footnotes.empty()) {
            record->footnoteLines = new CLineList();
            for (size_t n = 0; n < footnotes.size(); ++n) {
                record->footnoteLines->insertAtTail(
                    NoteLine(CTextProc::kFootnoteNumber, static_cast<int>(n) + 1, footnotes[n]));
            }
        }
        if (!endnotes.empty()) {
            record->endnoteLines = new CLineList();
            for (size_t n = 0; n < endnotes.size(); ++n) {
                record->endnoteLines->insertAtTail(
                    NoteLine(CTextProc::kEndnoteNumber, static_cast<int>(n) + 1, endnotes[n]));
            }
        }
        AppStatic().clipboard = std::move(record);
    }
    // The text of a note's lines without its number marks.
    static std::string NoteTextOf(CLine* first)
    {
        std::u16string text;
        for (CLine* l = first; l != nullptr && l->m_nNoteNum == first->m_nNoteNum; l = l->getNextInFrame()) {
            for (int i = 0; i < l->getCharNum(); ++i) {
                const CCharSet* c = l->getCharSet(i);
                if (c->isTypesetLink() == 0 && c->code != 10) {
                    text += static_cast<char16_t>(c->code);
                } else if (c->isTypesetLink() != 0) {
                    text += u"#" + std::u16string(1, static_cast<char16_t>(u'0' + c->code % 10));
                }
            }
        }
        return Utf8(text);
    }
    // The body's text with its references in order ("^n", "~n", "|" a paragraph's end),
    // then every footnote and endnote by number with its number marks, and the counts.
    std::string Notes()
    {
        std::u16string body;
        for (CLine* l = doc->getFirstLine(); l != nullptr && l->m_nNoteNum == 0; l = l->getNext()) {
            for (int i = 0; i < l->getCharNum(); ++i) {
                const CCharSet* c = l->getCharSet(i);
                const int kind = c->isTypesetLink();
                if (kind == CTextProc::kFootnoteRef || kind == CTextProc::kEndnoteRef) {
                    body += (kind == CTextProc::kFootnoteRef ? u"^" : u"~") +
                            std::u16string(1, static_cast<char16_t>(u'0' + c->code % 10));
                } else {
                    body += c->code == 10 ? u'|' : static_cast<char16_t>(c->code);
                }
            }
        }
        std::string out = Utf8(body);
        const CNote& f = doc->typesetInfo.m_footnote;
        const CNote& e = doc->typesetInfo.m_endnote;
        for (int n = 1; n <= f.m_nCount + 1; ++n) {
            if (CLine* note = CTextProc::getNoteLine(doc, CTextProc::kFootnoteRef, n); note != nullptr) {
                out += " f" + std::to_string(n) + ":" + NoteTextOf(note);
            }
        }
        for (int n = 1; n <= e.m_nCount + 1; ++n) {
            if (CLine* note = CTextProc::getNoteLine(doc, CTextProc::kEndnoteRef, n); note != nullptr) {
                out += " e" + std::to_string(n) + ":" + NoteTextOf(note);
            }
        }
        return out + " counts " + std::to_string(f.m_nCount) + "/" + std::to_string(e.m_nCount);
    }
    // Every page's footnote frames: their rectangles, and each note line's number, baseline
    // and dirty mark (a waiting note stands at kOverFrame).
    std::string NoteFrames()
    {
        std::ostringstream out;
        for (uint32_t p = 1; p <= doc->bodyPages.count(); ++p) {
            const CPage* page = doc->bodyPages.getPage(static_cast<int>(p));
            for (CFrame* f = page->m_pSpecialList != nullptr ? page->m_pSpecialList->getFirst() : nullptr; f != nullptr;
                 f = page->m_pSpecialList->getNext(f)) {
                if (f->m_nType != CFrame::kNote) {
                    continue;
                }
                out << "page " << p << " notes " << f->m_rcFrame.top << ".." << f->m_rcFrame.bottom << ":";
                for (CLine* l = f->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
                    out << " " << l->m_nNoteNum << "@" << l->m_nBase << (l->isDirty() ? " dirty" : "");
                }
                out << "\n";
            }
        }
        return out.str();
    }
    // The note scripts' text: 48 paragraphs over two pages, a footnote reference in every
    // sixth from the second on, an endnote one in every twelfth from the fifth on.
    static std::vector<std::u16string> ScriptParagraphs()
    {
        std::vector<std::u16string> paragraphs;
        for (int p = 0; p < 48; ++p) {
            std::u16string text = u"para" + std::u16string(1, static_cast<char16_t>(u'a' + p % 26));
            if (p % 6 == 1) {
                text += u"^" + std::u16string(1, static_cast<char16_t>(u'1' + p / 6));
            } else if (p % 12 == 4) {
                text += u"~" + std::u16string(1, static_cast<char16_t>(u'1' + p / 12));
            }
            paragraphs.push_back(text);
        }
        return paragraphs;
    }
    static std::vector<std::u16string> Numbered(const char16_t* stem, int count)
    {
        std::vector<std::u16string> out;
        for (int n = 1; n <= count; ++n) {
            out.push_back(stem + std::u16string(1, static_cast<char16_t>(u'0' + n)));
        }
        return out;
    }
    // Undo of every step gives back the notes, page stream and export of before, redo those
    // after, twice over.
    void ExpectUndoAllAndRedoAll(const std::string& wholeBefore, const std::string& notesBefore, const char* what)
    {
        const std::string wholeAfter = Whole();
        const std::string notesAfter = Notes();
        for (int round = 0; round < 2; ++round) {
            while (undo().isUndoAvailable() != 0) {
                ASSERT_EQ(engine().OnUndo(nullptr), 1) << what;
            }
            EXPECT_EQ(Notes(), notesBefore) << what << ", undone, round " << round;
            EXPECT_TRUE(Whole() == wholeBefore) << what << ", undone, round " << round;
            while (undo().isRedoAvailable() != 0) {
                ASSERT_EQ(engine().OnRedo(nullptr), 1) << what;
            }
            EXPECT_EQ(Notes(), notesAfter) << what << ", redone, round " << round;
            EXPECT_TRUE(Whole() == wholeAfter) << what << ", redone, round " << round;
        }
    }
};

// The rows of a column block go in under the caret's column; their references take the
// numbers of their places among the document's, the block's notes go in between the
// document's notes, the later ones number up, and the paste undoes and redoes whole.
TEST_F(NotePaste, AColumnBlocksNotesLandAmongTheDocumentsNotesNumberedInTextOrder)
{
    const struct {
        const char* name;
        std::vector<std::u16string> paragraphs, footnotes, endnotes;
        std::vector<std::u16string> rows, blockFootnotes, blockEndnotes;
        int at;
        std::string expected;
    } rows[] = {
        {"footnotes in two of three rows",
         {u"xxxx^1", u"xxxx", u"xxxx^2"},
         {u"one", u"two"},
         {},
         {u"A^1", u"B", u"C^2"},
         {u"new a", u"new c"},
         {},
         2,
         "xxA^1xx^2|xxBxx|xxC^3xx^4| f1:#1new a f2:#2one f3:#3new c f4:#4two counts 4/0"},
        {"two footnotes in one row, none before it",
         {u"xxxx", u"xxxx^1"},
         {u"one"},
         {},
         {u"A^1B^2", u"C"},
         {u"new a", u"new b"},
         {},
         0,
         "A^1B^2xxxx|Cxxxx^3| f1:#1new a f2:#2new b f3:#3one counts 3/0"},
        {"endnotes: after the endnote before, the later ones up",
         {u"xxxx~1", u"xxxx", u"xxxx~2"},
         {},
         {u"e one", u"e two"},
         {u"A", u"B~1", u"C"},
         {},
         {u"new b"},
         2,
         "xxAxx~1|xxB~2xx|xxCxx~3| e1:#1e one e2:#2new b e3:#3e two counts 0/3"},
        {"rows left over as paragraphs before the endnotes, their notes last",
         {u"xxxx~1", u"xxxx^1"},
         {u"one"},
         {u"e one"},
         {u"A", u"B", u"C^1~1"},
         {u"new c"},
         {u"new e"},
         2,
         "xxAxx~1|xxBxx^1|C^2~2| f1:#1one f2:#2new c e1:#1e one e2:#2new e counts 2/2"},
    };
    for (const auto& row : rows) {
        Build(row.paragraphs, row.footnotes, row.endnotes);
        ColumnBlock(row.rows, row.blockFootnotes, row.blockEndnotes);
        Place(row.at);
        const std::string wholeBefore = Whole();
        const std::string notesBefore = Notes();
        ASSERT_EQ(Paste(), 1) << row.name;
        EXPECT_EQ(Notes(), row.expected) << row.name;
        ExpectUndoAllAndRedoAll(wholeBefore, notesBefore, row.name);
    }
}

// Offsets below count the body's entries: a reference is one entry, a paragraph's end one.
// Copied, cut and dropped ranges holding references carry their notes: a copy pasted
// elsewhere brings copies of the notes, numbered at their new places; a cut takes them
// out and its paste brings them back; a drop renumbers them in text order; each step
// undoes and redoes to the notes, page stream and text export byte for byte.
TEST_F(NotePaste, CopiedCutAndDroppedRangesCarryTheirNotes)
{
    enum class Way { kCopy, kCut, kDrop };
    const struct {
        const char* name;
        Way way;
        int from, to, at;  // the range [from, to) and where it goes (offsets before the edit)
        std::string expected;
    } rows[] = {
        {"a footnote copied before the other", Way::kCopy, 4, 5, 6,
         "xxxx^1|^2yyyy^3|zz~1| f1:#1one f2:#2one f3:#3two e1:#1e one counts 3/1"},
        {"a footnote and an endnote copied to the end", Way::kCopy, 8, 15, 14,
         "xxxx^1|yyyy^2|zzyy^3|zz~1~2| f1:#1one f2:#2two f3:#3two e1:#1e one e2:#2e one counts 3/2"},
        {"a footnote cut and pasted after the other", Way::kCut, 4, 5, 11,
         "xxxx|yyyy^1^2|zz~1| f1:#1two f2:#2one e1:#1e one counts 2/1"},
        {"a footnote dropped after the other", Way::kDrop, 3, 5, 11,
         "xxx|yyyy^1x^2|zz~1| f1:#1two f2:#2one e1:#1e one counts 2/1"},
        {"a mark and an endnote dropped first", Way::kDrop, 11, 15, 0,
         "|zz~1xxxx^1|yyyy^2| f1:#1one f2:#2two e1:#1e one counts 2/1"},
    };
    for (const auto& row : rows) {
        Build({u"xxxx^1", u"yyyy^2", u"zz~1"}, {u"one", u"two"}, {u"e one"});
        const std::string wholeBefore = Whole();
        const std::string notesBefore = Notes();
        Select(row.from, row.to);
        if (row.way == Way::kDrop) {
            const CLocation at = At(row.at);
            engine().dropLine = at.line;
            engine().dropPos = at.index;
            engine().dropBidiPos = -1;
            engine().dropCaretShown = 1;
            ASSERT_EQ(engine().procDragDrop(nullptr, 0, 1, nullptr), 1) << row.name;
        } else {
            ASSERT_EQ(engine().OnEditCopy(), 1) << row.name;
            int at = row.at;
            if (row.way == Way::kCut) {
                ASSERT_EQ(engine().OnEditClear(nullptr), 1) << row.name;
                at -= row.to - row.from;
            }
            Place(at);
            ASSERT_EQ(Paste(), 1) << row.name;
        }
        EXPECT_EQ(Notes(), row.expected) << row.name;
        ExpectUndoAllAndRedoAll(wholeBefore, notesBefore, row.name);
    }
}

// Seeded scripts of copies and cuts of ranges holding footnote and endnote references,
// pasted anywhere in a text of two pages, so across the page end: after every step the body
// and every note follow the Python model of the same steps (note_scripts_model.py); undo of
// the whole script gives back the first page stream and text export, redo the last. One
// seed runs in CI; VANTOR_EDIT_EVERY_NOTE_SCRIPT=1 runs all of them.
TEST_F(NotePaste, SeededCopiesAndCutsOfNotesFollowThePythonModel)
{
    const bool every = std::getenv("VANTOR_EDIT_EVERY_NOTE_SCRIPT") != nullptr;
    for (unsigned seed = 1; seed <= (every ? 24u : 1u); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::vector<std::u16string> paragraphs = ScriptParagraphs();
        const std::vector<std::u16string> footnotes = Numbered(u"note ", 8);
        const std::vector<std::u16string> endnotes = Numbered(u"end ", 4);
        std::ostringstream script;
        for (const std::u16string& text : paragraphs) {
            script << "para " << Utf8(text) << "\n";
        }
        for (const std::u16string& text : footnotes) {
            script << "foot " << Utf8(text) << "\n";
        }
        for (const std::u16string& text : endnotes) {
            script << "end " << Utf8(text) << "\n";
        }
        Build(paragraphs, footnotes, endnotes);
        ASSERT_GE(doc->bodyPages.count(), 2u) << "the text spans pages";
        const std::string first = Whole();
        const std::string firstNotes = Notes();
        std::mt19937 rng(seed);
        std::vector<std::string> seen;
        // Four steps: a cut stores two undo groups, and the history keeps ten.
        for (int step = 0; step < 4; ++step) {
            int length = 0;
            for (CLine* l = doc->getFirstLine(); l != nullptr && l->m_nNoteNum == 0; l = l->getNext()) {
                length += l->getCharNum();
            }
            const bool cut = rng() % 2 == 0;
            const int a = static_cast<int>(rng() % static_cast<unsigned>(length - 2));
            const int b = a + 1 + static_cast<int>(rng() % static_cast<unsigned>(std::min(40, length - 1 - a)));
            const int left = cut ? length - (b - a) : length;
            const int at = static_cast<int>(rng() % static_cast<unsigned>(left));
            script << (cut ? "cut " : "copy ") << a << ' ' << b << ' ' << at << "\n";
            Select(a, b);
            ASSERT_EQ(engine().OnEditCopy(), 1) << step;
            if (cut) {
                ASSERT_EQ(engine().OnEditClear(nullptr), 1) << step;
            }
            Place(at);
            ASSERT_EQ(Paste(), 1) << step;
            seen.push_back(Notes());
        }
        base_testing::ScratchFolder folder;
        const std::string path = folder.path() + "/script.txt";
        std::ofstream(path) << script.str();
        const auto judged = vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) +
                                                     " " WORDPROC_TESTS_DIR "/note_scripts_model.py " + path);
        ASSERT_EQ(judged.exit_code, 0) << judged.out;
        std::istringstream expected(judged.out);
        for (size_t k = 0; k < seen.size(); ++k) {
            std::string line;
            std::getline(expected, line);
            EXPECT_EQ(seen[k], line) << "step " << k << "\n" << script.str();
        }
        const std::string last = Whole();
        while (undo().isUndoAvailable() != 0) {
            ASSERT_EQ(engine().OnUndo(nullptr), 1);
        }
        EXPECT_EQ(Notes(), firstNotes) << "undo all";
        EXPECT_TRUE(Whole() == first) << "undo all";
        while (undo().isRedoAvailable() != 0) {
            ASSERT_EQ(engine().OnRedo(nullptr), 1);
        }
        EXPECT_TRUE(Whole() == last) << "redo all";
    }
}

// Every heap request of a column block paste with notes refused in turn: the block goes in
// whole with its notes, or the document stands as it was, no note left behind or lost.
TEST_F(NotePaste, ARefusedRequestAtEachStepOfAColumnBlockWithNotesLosesNothing)
{
    for (long n = 1;; ++n) {
        Build({u"xxxx^1", u"xxxx~1"}, {u"one"}, {u"e one"});
        ColumnBlock({u"A^1", u"B~1"}, {u"new a"}, {u"new b"});
        Place(2);
        const std::string notesBefore = Notes();
        const std::string before = Stream();
        bool refused = false;
        const int pasted = RunRefusingRequest(
            n, [&] { return Paste(); }, refused);
        if (pasted != 0) {
            EXPECT_EQ(Notes(), "xxA^1xx^2|xxB~1xx~2| f1:#1new a f2:#2one e1:#1new b e2:#2e one counts 2/2")
                << "request " << n;
        } else {
            EXPECT_EQ(Notes(), notesBefore) << "request " << n;
            EXPECT_TRUE(Stream() == before) << "request " << n;
        }
        if (!refused) {
            ASSERT_EQ(pasted, 1);
            break;
        }
    }
}

// Every heap request of a paste and of a drop of text holding notes refused in turn: the
// edit stands whole with its notes, or the text and every note stand as they were. (The
// page stream is not judged here: a paste or drop cut short at this text's end leaves the
// layout otherwise than it was even without notes.)
TEST_F(NotePaste, ARefusedRequestAtEachStepOfAPasteOrDropWithNotesLosesNothing)
{
    const struct {
        const char* name;
        bool drop;
        std::string expected;
    } rows[] = {
        {"paste", false, "xxxx^1|yyyy^2|ww~1|zz^3|ww~2| f1:#1one f2:#2two f3:#3two e1:#1e one e2:#2e one counts 3/2"},
        {"drop", true, "xxxx^1|yyyy|zz^2|ww~1| f1:#1one f2:#2two e1:#1e one counts 2/1"},
    };
    for (const auto& row : rows) {
        for (long n = 1;; ++n) {
            Build({u"xxxx^1", u"yyyy^2", u"ww~1", u"zz"}, {u"one", u"two"}, {u"e one"});
            Select(10, 15);
            if (!row.drop) {
                ASSERT_EQ(engine().OnEditCopy(), 1);
            }
            const std::string notesBefore = Notes();
            rt::RefuseHeapPoolRequest(n);
            const int done = FennikEscapePoint(0, [&] {
                if (row.drop) {
                    const CLocation at = At(18);
                    engine().dropLine = at.line;
                    engine().dropPos = at.index;
                    engine().dropBidiPos = -1;
                    engine().dropCaretShown = 1;
                    return engine().procDragDrop(nullptr, 0, 1, nullptr);
                }
                Place(18);
                return Paste();
            });
            const bool refused = !rt::HeapPoolRefusalPending();
            rt::RefuseHeapPoolRequest(0);
            ClearEngineError();
            if (done != 0) {
                EXPECT_EQ(Notes(), row.expected) << row.name << ", request " << n;
            } else {
                EXPECT_EQ(Notes(), notesBefore) << row.name << ", request " << n;
            }
            if (!refused) {
                ASSERT_EQ(done, 1) << row.name;
                break;
            }
        }
    }
}

// The frame that takes pasted text is marked as holding modified text (bit 12, which the
// writers read), and a table's fitted mark keeps a bit of its own.
TEST_F(NotePaste, PastedTextMarksItsFrameAsModifiedText)
{
    EXPECT_EQ(CFrame::kModifiedText, 1u << 12);
    EXPECT_EQ(CFrame::kModifiedText & (CFrame::kTableResized | CFrame::kModifiedSize | CFrame::kModifiedAttribute |
                                       CFrame::kModifiedTextAttribute | CFrame::kModifiedParaAttribute),
              0u);
    const struct {
        const char* name;
        bool block;
    } rows[] = {{"running text", false}, {"a column block", true}};
    for (const auto& row : rows) {
        Build({u"xxxx", u"xxxx"}, {}, {});
        CFrame* body = doc->getFirstLine()->getFrame();
        EXPECT_FALSE(body->isModifiedText()) << row.name;
        if (row.block) {
            ColumnBlock({u"A", u"B"}, {}, {});
        } else {
            Select(0, 2);
            ASSERT_EQ(engine().OnEditCopy(), 1);
        }
        Place(3);
        ASSERT_EQ(Paste(), 1) << row.name;
        EXPECT_TRUE(body->isModifiedText()) << row.name;
        EXPECT_FALSE(body->isTableResized()) << row.name;
    }
    // Nothing pasted, nothing marked.
    Build({u"xxxx"}, {}, {});
    AppStatic().clipboard.reset();
    Place(1);
    EXPECT_EQ(Paste(), 0);
    EXPECT_FALSE(doc->getFirstLine()->getFrame()->isModifiedText());
}

}  // namespace
}  // namespace wordproc_testing

namespace wordproc_testing {
namespace {

// The layout of footnotes as the passes leave it: whatever edit laid the lines out, the notes
// stand as a fresh layout of every line places them.
class NoteLayout : public NotePaste {
protected:
    void ExpectEveryNotePlacedAndClean(const char* what)
    {
        for (int n = 1; n <= doc->typesetInfo.m_footnote.m_nCount; ++n) {
            const CLine* l = CTextProc::getNoteLine(doc, CTextProc::kFootnoteRef, n);
            ASSERT_NE(l, nullptr) << what << ", footnote " << n;
            EXPECT_NE(l->m_nBase, CLine::kOverFrame) << what << ", footnote " << n;
            EXPECT_FALSE(l->isDirty()) << what << ", footnote " << n;
        }
    }
};

// A pass that re-lays a line holding a footnote reference sends the frame's later notes back
// to wait for their own references. The line may end as it ended before; the pass must still
// go on to those references, or the notes stay waiting, the frame too short, and the next
// fresh layout (or an undo's) gives another page stream. A save lays the first line out
// again, so a save alone showed it.
TEST_F(NoteLayout, EditsAboveAPlacedNoteLeaveTheLayoutAFreshPassGives)
{
    const struct {
        const char* name;
        std::vector<std::u16string> paragraphs;
        int footnotes, endnotes;
        std::function<void()> edit;
        int longNote = 0;
    } rows[] = {
        {"a letter typed in the line of the first of two notes",
         {u"xxxx^1", u"yyyy", u"zzzz^2"},
         2,
         0,
         [this] {
             CaretAt(1);
             Type(u"a");
         }},
        {"a letter cut from it",
         {u"xxxx^1", u"yyyy", u"zzzz^2", u"wwww^3"},
         3,
         0,
         [this] {
             Select(1, 2);
             ASSERT_EQ(engine().OnEditClear(nullptr), 1);
         }},
        {"two notes, as first laid out (the save lays the first line out again)", {u"xxxx^1", u"yyyy^2"}, 2, 0, [] {}},
        {"a footnote and an endnote in one line, as first laid out", {u"xxxx^1~1", u"yyyy^2"}, 2, 1, [] {}},
        {"plain text cut and pasted above a page's last note, then undone", ScriptParagraphs(), 8, 4,
         [this] {
             Select(127, 131);
             ASSERT_EQ(engine().OnEditCopy(), 1);
             ASSERT_EQ(engine().OnEditClear(nullptr), 1);
             Place(156);
             ASSERT_EQ(Paste(), 1);
             while (undo().isUndoAvailable() != 0) {
                 ASSERT_EQ(engine().OnUndo(nullptr), 1);
             }
         }},
        {"a letter typed in the line of a note that goes on over the page", ScriptParagraphs(), 8, 4,
         [this] {
             CaretAt(195);
             Type(u"a");
         },
         6},
    };
    for (const auto& row : rows) {
        std::vector<std::u16string> footnotes = Numbered(u"note ", row.footnotes);
        if (row.longNote > 0) {
            std::u16string& text = footnotes[static_cast<size_t>(row.longNote - 1)];
            for (int word = 0; word < 100; ++word) {
                text += u" long";
            }
        }
        Build(row.paragraphs, footnotes, Numbered(u"end ", row.endnotes));
        row.edit();
        ExpectEveryNotePlacedAndClean(row.name);
        const std::string stream = Stream();
        ExpectEveryNotePlacedAndClean(row.name);
        const std::string layout = LayoutDump() + NoteFrames();
        FreshLayout();
        EXPECT_EQ(LayoutDump() + NoteFrames(), layout) << row.name;
        EXPECT_TRUE(Stream() == stream) << row.name;
    }
}

}  // namespace
}  // namespace wordproc_testing
