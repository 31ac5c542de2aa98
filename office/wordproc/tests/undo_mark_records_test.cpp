// Undo records of bookmarks, bullets, bullet depths and frame alignments: each undone and
// redone through the history gives back the saved document byte for byte, and a refused
// heap request leaves the text and the bookmark table wholly before or wholly after.
#include <functional>
#include <sstream>
#include <string>

#include "base_fixture.h"
#include "rt/engine_context.h"
#include "typing_fixture.h"
#include "wordproc/bookmark.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_mark_records.h"

namespace wordproc_testing {
namespace {

class MarkUndo : public Typing {
public:
    using Typing::Arrange;
    using Typing::engine;
    using Typing::undo;

    // The document as the history must give it back: the saved stream, every character
    // with its attribute, each line's bullet fields and the bookmark table.
    std::string State()
    {
        std::ostringstream out;
        out << Dump();
        for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
            out << "para " << l->m_nParaAttrID << " bullet " << l->m_nBulletID << " depth " << LineBulletDepth(l)
                << " marks " << l->getStatus(CLine::kBookmarks) << '\n';
        }
        for (uint32_t id = 0; id < static_cast<uint32_t>(doc->bookmarkArray.nextId); ++id) {
            if (const CBookMark* b = doc->bookmarkArray.getItem(static_cast<int>(id)); b != nullptr) {
                out << "bookmark " << b->id << ' ' << b->name.latin1() << '\n';
            }
        }
        return out.str() + Stream();
    }
    void Put(int offset, const CCharSet& entry)
    {
        const CLocation at = At(offset);
        ASSERT_EQ(CTextProc::insertCharSetArray(doc, at.line, at.index, &entry, 1, nullptr), 1);
    }
    // A bookmark's marks at two offsets of the text without them; the offsets of the marks.
    std::pair<int, int> AddBookmark(const char* name, int from, int to)
    {
        CBookMark* entry = doc->bookmarkArray.addItem(BString(name), CLocation(), CLocation());
        const auto id = static_cast<uint16_t>(entry->id);
        Put(to, CCharSet(id, att, CCharSet::kBookmark, 2));
        Put(from, CCharSet(id, att, CCharSet::kBookmark, 1));
        At(from).line->setStatus(CLine::kBookmarks, 1);
        At(to + 1).line->setStatus(CLine::kBookmarks, 1);
        Arrange();
        return {from, to + 1};
    }
    // The recorded action undone and redone twice, the state compared each time.
    void RoundTrip(const std::string& before, const std::string& after)
    {
        for (int round = 0; round < 2; ++round) {
            ASSERT_EQ(engine().OnUndo(nullptr), 1) << "round " << round;
            EXPECT_EQ(State(), before) << "round " << round;
            ASSERT_EQ(engine().OnRedo(nullptr), 1) << "round " << round;
            EXPECT_EQ(State(), after) << "round " << round;
        }
    }
    CUndoBookmark* RecordDeletion(std::pair<int, int> marks)
    {
        const CLocation start = At(marks.first);
        const CLocation end = At(marks.second);
        CUndoBookmark* record = undo().makeUndoDeleteBookmark(doc, start.line, start.index, end.line, end.index);
        if (record != nullptr) {
            // As the deleting command does: the marks and the entry out, the end mark first.
            const uint16_t id = start.getCharacterOfLocation()->code;
            CTextProc::deleteCharSet(doc, end.line, end.index, 1, nullptr);
            CTextProc::deleteCharSet(doc, start.line, start.index, 1, nullptr);
            start.line->setStatus(CLine::kBookmarks, 0);
            end.line->setStatus(CLine::kBookmarks, 0);
            EXPECT_EQ(doc->bookmarkArray.takeItem(id), record->entry);
            Arrange();
        }
        return record;
    }

    // The history, the text and the bookmark table emptied, ids from 0 again.
    void Release()
    {
        undo().resetUndoData();
        Start({});
        for (int id = 0; id < doc->bookmarkArray.nextId; ++id) {
            delete doc->bookmarkArray.takeItem(id);
        }
        doc->bookmarkArray.nextId = 0;
    }
    // As the bullet command does on the first two paragraphs, recorded first: a bullet and a
    // space in front, depth 1.
    void InsertBullets()
    {
        CTextAtt bulletAtt = *doc->textAttArray.getAttr(att);
        bulletAtt.subType = 0x8;
        const uint16_t bullet = doc->textAttArray.getAttrID(bulletAtt);
        CLine* first = doc->getFirstLine();
        CLine* last = first->getLastLine();
        CUndoInsertBullet* record = undo().makeUndoInsertBullet(doc, first, 3, last->getPrev(), 2);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->snapshot->getTotalLine(), 2u) << "one snapshot per paragraph";
        for (CLine* l = first; l != last; l = l->getNext()) {
            if (l->isParaStart()) {
                const CCharSet entries[] = {CCharSet(0x2022, bullet, CCharSet::kText, 0x8),
                                            CCharSet(' ', bullet, CCharSet::kText, 0x8)};
                ASSERT_EQ(CTextProc::insertCharSetArray(doc, l, 0, entries, 2, nullptr), 1);
            }
            SetLineBulletDepth(l, 1);
        }
        Arrange();
        ASSERT_EQ(undo().storeUndoData(kUndoInsertBullet, record), 1);
    }

    const std::vector<std::u16string> text_ = {u"alpha beta gamma", u"second paragraph", u"end"};
};

struct BookmarkCase {
    const char* name;
    int from;
    int to;
};
// Offsets in the text without marks: around a word, empty, over a paragraph mark.
const BookmarkCase kBookmarks[] = {{"a word", 6, 10}, {"empty", 3, 3}, {"two paragraphs", 11, 24}};

TEST_F(MarkUndo, AnInsertedBookmarkIsTakenOutAndPutBack)
{
    for (const BookmarkCase& c : kBookmarks) {
        SCOPED_TRACE(c.name);
        Start(text_);
        const std::string before = State();
        const std::pair<int, int> marks = AddBookmark(c.name, c.from, c.to);
        const CLocation start = At(marks.first);
        const CLocation end = At(marks.second);
        CUndoBookmark* record = undo().makeUndoInsertBookmark(doc, start.line, start.index, end.line, end.index);
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(undo().storeUndoData(kUndoInsertBookmark, record), 1);
        const std::string after = State();
        ASSERT_NE(after, before);
        RoundTrip(before, after);
        // Undone, the history dropped: the record frees the marks and the entry it holds.
        ASSERT_EQ(engine().OnUndo(nullptr), 1);
        undo().resetUndoData();
    }
}

TEST_F(MarkUndo, ADeletedBookmarkIsPutBackAndTakenOut)
{
    for (const BookmarkCase& c : kBookmarks) {
        SCOPED_TRACE(c.name);
        Start(text_);
        const std::pair<int, int> marks = AddBookmark(c.name, c.from, c.to);
        const std::string before = State();
        CUndoBookmark* record = RecordDeletion(marks);
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(undo().storeUndoData(kUndoDeleteBookmark, record), 1);
        const std::string after = State();
        ASSERT_NE(after, before);
        RoundTrip(before, after);
        undo().resetUndoData();
    }
}

TEST_F(MarkUndo, ABookmarkRecordWhoseMarksAreGoneFailsWithoutChangingTheText)
{
    Start(text_);
    const std::pair<int, int> marks = AddBookmark("gone", 6, 10);
    const CLocation start = At(marks.first);
    const CLocation end = At(marks.second);
    ASSERT_EQ(undo().storeUndoData(kUndoInsertBookmark,
                                   undo().makeUndoInsertBookmark(doc, start.line, start.index, end.line, end.index)),
              1);
    // Someone else took the end mark out; undo must not take out a letter in its place.
    CTextProc::deleteCharSet(doc, end.line, end.index, 1, nullptr);
    Arrange();
    const std::string now = State();
    EXPECT_EQ(engine().OnUndo(nullptr), 0);
    EXPECT_EQ(State(), now);
    EXPECT_EQ(undo().isUndoAvailable(), 0) << "the failed undo clears the history";
}

// Each heap request of the recorded action's undo and redo refused in turn: the document is
// wholly before or after, and a history kept still runs.
void SweepUndoAndRedo(MarkUndo& t, const std::function<void()>& setUp, const std::function<void()>& act)
{
    for (const int phase : {1, 2}) {
        SCOPED_TRACE(phase == 1 ? "undo" : "redo");
        setUp();
        const std::string before = t.State();
        act();
        const std::string after = t.State();
        const std::string& done = phase == 1 ? before : after;
        const std::string& undone = phase == 1 ? after : before;
        auto step = [&t, phase] { return phase == 1 ? t.engine().OnUndo(nullptr) : t.engine().OnRedo(nullptr); };
        base_testing::FailureSweep sweep;
        sweep.prepare = [&] {
            setUp();
            act();
            if (phase == 2) {
                t.engine().OnUndo(nullptr);
            }
        };
        sweep.operation = [&] { step(); };
        sweep.check = [&] {
            g_FennikThreadAtom = FennikThreadAtom{};
            Tqcontext.fatalErrorPending = 0;
            t.Arrange();
            const std::string now = t.State();
            ASSERT_TRUE(now == done || now == undone) << "a partial change:\n" << now;
            if (now == undone && (phase == 1 ? t.undo().isUndoAvailable() : t.undo().isRedoAvailable()) != 0) {
                ASSERT_EQ(step(), 1) << "the history kept runs once memory is back";
                EXPECT_EQ(t.State(), done);
            }
        };
        sweep.release = [&] { t.Release(); };
        sweep.release();
        EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
    }
}

TEST_F(MarkUndo, RefusedRequestsOfBookmarkAndBulletUndoAndRedoChangeAllOrNothing)
{
    {
        SCOPED_TRACE("bookmark");
        std::pair<int, int> marks;
        SweepUndoAndRedo(
            *this,
            [&] {
                Start(text_);
                marks = AddBookmark("swept", 6, 24);
            },
            [&] { ASSERT_EQ(undo().storeUndoData(kUndoDeleteBookmark, RecordDeletion(marks)), 1); });
    }
    {
        SCOPED_TRACE("bullets");
        SweepUndoAndRedo(
            *this, [&] { Start(text_); }, [&] { InsertBullets(); });
    }
}

TEST_F(MarkUndo, GetBulletDepthTakesOneDepthPerParagraph)
{
    // The first paragraph wraps over several lines; its later lines carry no depth of their own.
    Start({std::u16string(400, u'w'), u"b", u"c"});
    int depth = 0;
    for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
        depth += l->isParaStart() ? 1 : 0;
        SetLineBulletDepth(l, l->isParaStart() ? depth : 9);
    }
    CLine* first = doc->getFirstLine();
    ASSERT_NE(first->getNext(), nullptr);
    ASSERT_FALSE(first->getNext()->isParaStart()) << "the fixture's first paragraph wraps";
    CLine* last = doc->getFirstLine()->getLastLine();
    struct Row {
        const char* name;
        CLine* from;
        CLine* to;
        std::vector<uint16_t> depths;
    };
    const Row rows[] = {
        {"whole text", first, last, {1, 2, 3}},
        {"one line", first, first, {1}},
        {"from a wrapped line", first->getNext(), last, {9, 2, 3}},
        {"to the second paragraph", first, last->getPrev(), {1, 2}},
    };
    for (const Row& r : rows) {
        BArray<uint16_t> got;
        ASSERT_EQ(CUndoEngine::GetBulletDepth(r.from, r.to, got), 1);
        EXPECT_EQ(std::vector<uint16_t>(got.GetAt(0), got.GetAt(0) + got.count()), r.depths) << r.name;
    }
}

TEST_F(MarkUndo, BulletDepthsAreExchangedAtEachRun)
{
    Start({std::u16string(300, u'w'), u"second", u"third", u"untouched"});
    CLine* first = doc->getFirstLine();
    CLine* third = first;
    for (int para = 0; para < 3; third = third->getNext()) {
        para += third->getNext()->isParaStart() ? 1 : 0;
    }
    CUndoBulletDepth* record = undo().makeUndoIncDecBulletDepth(doc, first, third, 2, 1, 1);
    ASSERT_NE(record, nullptr);
    const std::string before = State();
    // As the command does: each paragraph of the range one level deeper.
    for (CLine* l = first; l != third->getNext(); l = l->getNext()) {
        SetLineBulletDepth(l, LineBulletDepth(l) + 1 + (l->getStartLineOfPara() == third ? 1 : 0));
    }
    ASSERT_EQ(undo().storeUndoData(kUndoBulletDepth, record), 1);
    const std::string after = State();
    ASSERT_NE(after, before);
    RoundTrip(before, after);
    EXPECT_EQ(record->increase, 1) << "flipped at every run";
}

TEST_F(MarkUndo, BulletSnapshotsGoBackWithTheirParagraphs)
{
    Start(text_);
    const std::string before = State();
    InsertBullets();
    const std::string after = State();
    ASSERT_NE(after, before);
    RoundTrip(before, after);
}

TEST_F(MarkUndo, VerticalAlignmentsAreExchangedWithTheFramesStillThere)
{
    Start(text_);
    CFrame* frame = doc->getFirstLine()->getFrame();
    ASSERT_NE(CTextProc::findObjectWithID(doc, frame->m_nID), nullptr) << "the body frame has an id";
    CUndoVerticalAlign* record = undo().makeUndoVerticalAlign();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->frames.count(), 0u);
    record->frames.Add(CUndoFrameInfo{frame->m_nID, 0});
    record->frames.Add(CUndoFrameInfo{0x7FFF, 3});  // a frame deleted since
    frame->m_flags[0] = static_cast<uint8_t>(frame->m_flags[0] | (2 << 2));
    const std::string after = State();
    ASSERT_EQ(undo().storeUndoData(kUndoVerticalAlign, record), 1);
    ASSERT_EQ(engine().OnUndo(nullptr), 1);
    EXPECT_EQ(frame->verticalAlign(), 0);
    EXPECT_EQ(record->frames[0u].verticalAlign, 2);
    EXPECT_EQ(record->frames[1u].verticalAlign, 3) << "an entry whose frame is gone is left alone";
    ASSERT_EQ(engine().OnRedo(nullptr), 1);
    EXPECT_EQ(frame->verticalAlign(), 2);
    EXPECT_EQ(State(), after);
}

}  // namespace
}  // namespace wordproc_testing
