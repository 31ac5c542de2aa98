#include "list_marks.h"

#include <algorithm>

#include "bullet_edits.h"
#include "format_edits.h"
#include "wordproc/bullet.h"
#include "wordproc/char_set.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_engine.h"
#include "wordproc/undo_mark_records.h"

namespace list_marks {

namespace {

using bullet_edits::ListPlaces;

constexpr uint16_t kSeparator = 32;
constexpr uint16_t kTab = 9;

void SetDirection(CTextAtt& att, bool rtl)
{
    att.scriptBits =
        static_cast<uint16_t>(rtl ? att.scriptBits | CTextAtt::kScriptRtl : att.scriptBits & ~CTextAtt::kScriptRtl);
}

// Marks carry no underline, shadow or shading.
void Plain(CTextAtt& att)
{
    att.styleBits =
        static_cast<uint16_t>(att.styleBits & ~(CTextAtt::kUnderline | CTextAtt::kShadow | CTextAtt::kShadowOptions));
    att.backColorSet = 0;
}

// A paragraph of nothing but its mark (and bookmarks or old marks before it).
bool LoneMark(const CLine* p)
{
    const CCharSet* first = p->getFirstReadableLink(true);
    return first == nullptr || (first->isCRLink() && p->isParaEnd());
}

// The number text of an outline paragraph as it stands in its marks.
bool MarksRead(const CLine* p, const uint16_t* text, int n)
{
    int at = 0;
    if (bullet_edits::LeadingMarks(p, at) != n + 1 || p->getCharSet(at + n)->code != kTab) {
        return false;
    }
    for (int i = 0; i < n; ++i) {
        if (p->getCharSet(at + i)->code != text[i]) {
            return false;
        }
    }
    return true;
}

int MarkText(CCmdEngine& engine, CLine* p, const CBullet* bullet, bool outline, int startValue, uint16_t* text)
{
    int n = 0;
    if (outline) {
        n = engine.makeOutlineString(p, bullet, startValue, text, 1, 1);
    } else if (const CBulletItem* item = bullet->getBulletItem(0); item != nullptr) {
        n = item->makeItemString(text, 0, 1, 1);
    }
    return std::min(n, CCmdEngine::kOutlineUnits);
}

}  // namespace

int PutMarks(CCmdEngine& engine, CLine* p, const CBullet* bullet, bool outline, int depth, int startValue,
             int continuing, const CTextAtt& markAtt, const CTextAtt& separatorAtt, ListPlaces* places)
{
    FennikDoc* doc = engine.document;
    const int id = doc->bulletArray.getAttrID(*bullet);
    if (id < 0) {
        return 0;
    }
    const int savedReference = p->m_nBulletID;
    const int savedDepth = p->bulletDepth();
    const int savedNumber = p->m_nBulletNum;
    auto refuse = [&] {
        p->m_nBulletID = savedReference;
        p->setBulletDepth(savedDepth);
        p->m_nBulletNum = savedNumber;
        return 0;
    };
    if (continuing == 0) {
        // The number is counted among the paragraphs of this definition at this depth.
        p->m_nBulletID = id + 1;
        p->setBulletDepth(depth);
    }
    uint16_t text[CBulletItem::kItemUnits];
    const int n = MarkText(engine, p, bullet, outline, startValue, text);
    CCharSetArray entries;
    if (n <= 0 || entries.resize(static_cast<uint32_t>(n + 1)) == 0) {
        return refuse();
    }
    const uint16_t markId = doc->textAttArray.getAttrID(markAtt);
    for (int i = 0; i < n; ++i) {
        // A definition read from a file must not end the paragraph or break its line.
        const uint16_t code = text[i] < kSeparator ? kSeparator : text[i];
        entries[static_cast<uint32_t>(i)] = CCharSet(code, markId, CCharSet::kText, CCharSet::kBulletSubType);
    }
    entries[static_cast<uint32_t>(n)] =
        CCharSet(kSeparator, doc->textAttArray.getAttrID(separatorAtt), CCharSet::kText, CCharSet::kBulletSubType);
    int at = CTextProc::getFirstBookmarkCount(p);
    const int old = continuing == 0 ? bullet_edits::LeadingMarks(p, at) : 0;
    // The new marks go in before the old ones come out, so that a refusal leaves the
    // paragraph as it was.
    if (CTextProc::insertCharSetArray(doc, p, at, &entries[0], n + 1, nullptr) == 0) {
        return refuse();
    }
    if (old > 0) {
        CTextProc::deleteCharSet(doc, p, at + n + 1, old, nullptr);
    }
    if (continuing == 0) {
        engine.convertParaAttr(p, bullet, depth);
        engine.setIndentUsingSpaceBullet(p, n + 1);
    }
    p->getCharSet(at + n)->code = kTab;
    format_edits::MarkForLayout(p, p->getLastLineOfPara());
    if (places != nullptr) {
        places->replaceRun(doc, p, at, old, n + 1);
    }
    return n + 1;
}

namespace {

// Outline paragraphs from `from` on take the numbers their places give them (restarting ones
// 1 again). A restart does not end the run: a deeper one shows its parents' numbers, which
// may have changed.
CLine* RenumberFrom(CCmdEngine& engine, CLine* from, bool& refused, ListPlaces* places)
{
    refused = false;
    FennikDoc* doc = engine.document;
    CLine* changed = nullptr;
    for (CLine* p = from; p != nullptr; p = bullet_edits::NextParagraph(p)) {
        const CBullet* bullet = bullet_edits::BulletOf(doc, p);
        const bool restarts = p->restartsOutline();
        if (bullet == nullptr || !bullet->isOutlineType()) {
            continue;
        }
        const int startValue = restarts ? 1 : 0;
        const int depth = bullet_edits::UsableDepth(p->bulletDepth(), 0);
        uint16_t text[CBulletItem::kItemUnits];
        const int n = depth == p->bulletDepth() ? MarkText(engine, p, bullet, true, startValue, text) : 0;
        if (n > 0 && MarksRead(p, text, n)) {
            continue;
        }
        CTextAtt look;
        doc->textAttArray.getAttr(look, p->getFirstReadableLink(false)->attrId);
        if (PutMarks(engine, p, bullet, true, depth, startValue, 0, look, look, places) == 0) {
            refused = true;
            break;
        }
        changed = p;
    }
    // One run of lines to lay out: a pass stops at the first line it need not touch.
    if (changed != nullptr) {
        format_edits::MarkForLayout(from, changed->getLastLineOfPara());
    }
    return changed;
}

// A selection with both ends, as opposed to the bare caret.
bool Selects(const CCaret& caret) { return caret.status == CCaret::kSelection && caret.anchorLine != nullptr; }

}  // namespace

CLine* Renumber(CCmdEngine& engine, CLine* line, bool& refused, ListPlaces* places)
{
    CLine* from = line != nullptr ? bullet_edits::NextParagraph(line->getStartLineOfPara()) : nullptr;
    CLine* changed = RenumberFrom(engine, from, refused, places);
    return changed != nullptr ? changed : line;
}

int RenumberRange(CCmdEngine& engine, CLine* first, CLine*)
{
    bool refused = false;
    RenumberFrom(engine, first->getStartLineOfPara(), refused, nullptr);
    return refused ? 0 : 1;
}

bool ListCommand::paragraphs(CLine*& first, CLine*& last) const
{
    int start = 0;
    int end = 0;
    engine_.caret.orderedSpan(first, start, last, end);
    first = first != nullptr ? first->getStartLineOfPara() : nullptr;
    last = last != nullptr ? last->getStartLineOfPara() : nullptr;
    return first != nullptr && last != nullptr;
}

bool ListCommand::editable(CLine*& first, CLine*& last) const
{
    const CCaret& caret = engine_.caret;
    return engine_.document != nullptr && (caret.status == CCaret::kCaret || caret.status == CCaret::kSelection) &&
           paragraphs(first, last);
}

bool ListCommand::marksLook(CLine* p, const CBullet* bullet, bool continuing, CTextAtt& mark, CTextAtt& separator) const
{
    FennikDoc* doc = engine_.document;
    const CCharSet* own = p->getFirstReadableLink(true);
    if (own == nullptr) {
        return false;
    }
    CLine* before = p->getPrev() != nullptr ? p->getPrev()->getStartLineOfPara() : nullptr;
    const CCharSet* previous = continuing && before != nullptr && bullet_edits::BulletOf(doc, before) != nullptr
                                   ? before->getFirstReadableLink(false)
                                   : nullptr;
    const bool rtl = doc->paraAttArray.getAttr(p->m_nParaAttrID)->isRtl();
    if (kind_ == kBullet) {
        const bool fromMark = previous != nullptr && previous->isBulletLink();
        doc->textAttArray.getAttr(mark, fromMark ? previous->attrId : own->attrId);
        doc->textAttArray.getAttr(separator, own->attrId);
        SetDirection(mark, rtl);
        SetDirection(separator, rtl);
        bullet->setApplyTextAttr(mark, fromMark ? 1 : 0);
        Plain(separator);
        return true;
    }
    if (previous != nullptr) {
        doc->textAttArray.getAttr(mark, previous->attrId);
    } else if (own->isCRLink()) {
        mark = engine_.caret.typingAttr;
    } else {
        doc->textAttArray.getAttr(mark, own->attrId);
    }
    mark.hanFontId = mark.engFontId = 0;
    Plain(mark);
    SetDirection(mark, rtl);
    separator = mark;
    return true;
}

namespace {

// The history entry of a list command: stored once the command stands, dropped when it
// is refused; a record that could not be made empties the history then.
class ListRecord {
public:
    // Over the caret's place or selection.
    ListRecord(CCmdEngine& engine, int recordUndo) : doc_(engine.document)
    {
        CLine* startLine = nullptr;
        int start = 0;
        CLine* endLine = nullptr;
        int end = 0;
        engine.caret.orderedSpan(startLine, start, endLine, end);
        make(recordUndo, startLine, start, endLine, end);
    }
    // Over one paragraph.
    ListRecord(CCmdEngine& engine, int recordUndo, CLine* paragraph) : doc_(engine.document)
    {
        make(recordUndo, paragraph, 0, paragraph, 0);
    }
    ListRecord(const ListRecord&) = delete;
    ListRecord& operator=(const ListRecord&) = delete;
    ~ListRecord() { delete record_; }
    // False when the record was lost (the history emptied).
    bool store()
    {
        if (record_ != nullptr) {
            followTheMarks();
            // The record stays this one's until the history holds it: a refusal unwinding
            // out of the store frees it here.
            if (doc_->undoEngine.storeUndoData(kUndoInsertBullet, record_) != 0) {
                record_ = nullptr;
                return true;
            }
            delete record_;
            record_ = nullptr;
            doc_->undoEngine.resetUndoData();
            return false;
        }
        if (lost_) {
            doc_->undoEngine.resetUndoData();
        }
        return !lost_;
    }

private:
    void make(int recordUndo, CLine* startLine, int start, CLine* endLine, int end)
    {
        if (format_edits::RecordsUndo(recordUndo)) {
            record_ = doc_->undoEngine.makeUndoInsertBullet(doc_, startLine, start, endLine, end);
            lost_ = record_ == nullptr;
            startBefore_ = startLine->getParaCharNum();
            endBefore_ = endLine->getParaCharNum();
            oneLine_ = startLine == endLine;
        }
    }
    // The record's places moved with their paragraphs' marks, as its undo and redo move them:
    // a place behind marks taken away would else lie past its paragraph's end.
    void followTheMarks()
    {
        CCharPos startPara = record_->start;
        CCharPos endPara = record_->end;
        startPara.paraColumn = endPara.paraColumn = 0;
        CLocation start;
        CLocation end;
        if (startPara.getLocation(doc_, start) == 0 || endPara.getLocation(doc_, end) == 0) {
            return;
        }
        const int startMoved = start.line->getParaCharNum() - startBefore_;
        record_->start.paraColumn = std::max(record_->start.paraColumn + startMoved, 0);
        record_->end.paraColumn =
            std::max(record_->end.paraColumn + (oneLine_ ? startMoved : end.line->getParaCharNum() - endBefore_), 0);
    }

    FennikDoc* doc_ = nullptr;
    CUndoInsertBullet* record_ = nullptr;
    bool lost_ = false;
    int startBefore_ = 0;
    int endBefore_ = 0;
    bool oneLine_ = false;
};

}  // namespace

int RenumberAfterEdit(CCmdEngine& engine, CLine* line, int recordUndo)
{
    CLine* p = line != nullptr ? line->getStartLineOfPara() : nullptr;
    if (engine.document == nullptr || p == nullptr) {
        return 0;
    }
    bullet_edits::ListRollback rollback;
    if (!rollback.take(p)) {
        return 0;
    }
    ListRecord record(engine, recordUndo, p);
    bool refused = false;
    const CLine* changed = Renumber(engine, p, refused, nullptr);
    if (refused) {
        rollback.restore(engine.document);
        return 0;
    }
    if (changed != p) {
        record.store();
    }
    return 1;
}

bool RecordRenumbering(CCmdEngine& engine, CLine* line, int recordUndo)
{
    if (engine.document == nullptr || line == nullptr) {
        return false;
    }
    ListRecord record(engine, recordUndo, line->getStartLineOfPara());
    return record.store();
}

int ListCommand::apply(const CBullet* bullet, int startValue, int continuing, int recordUndo)
{
    FennikDoc* doc = engine_.document;
    CCaret& caret = engine_.caret;
    CLine* first = nullptr;
    CLine* last = nullptr;
    if (bullet == nullptr || !editable(first, last)) {
        return 0;
    }
    const bool selection = Selects(caret);
    bullet_edits::ListRollback rollback;
    if (!rollback.take(first)) {
        return 0;
    }
    ListPlaces places;
    places.keep(doc, caret);
    const ListPlaces before = places;
    ListRecord record(engine_, recordUndo);
    caret.hide();
    bool refused = false;
    CLine* lastDone = nullptr;
    for (CLine* p = first; p != nullptr; p = bullet_edits::NextParagraph(p)) {
        CTextAtt mark;
        CTextAtt separator;
        if ((!selection || !LoneMark(p)) && marksLook(p, bullet, continuing != 0, mark, separator)) {
            const int depth = bullet_edits::UsableDepth(p->bulletDepth(), 0);
            // The first paragraph takes the value given; a later one that restarts keeps
            // counting from 1, as every renumbering after this counts it.
            const bool given = lastDone == nullptr;
            const int start = given ? startValue : p->restartsOutline() ? 1 : 0;
            if (PutMarks(engine_, p, bullet, kind_ == kOutline, depth, start, continuing, mark, separator, &places) ==
                0) {
                refused = true;
                break;
            }
            // The restart is kept in the paragraph (a selection's first one too), or the
            // next renumbering from an earlier paragraph would count over it.
            if (continuing == 0 && (kind_ == kBullet || given)) {
                p->setRestartsOutline(kind_ == kOutline && startValue == 1);
            }
            lastDone = p;
        }
        if (p == last) {
            break;
        }
    }
    if (lastDone != nullptr) {
        format_edits::MarkForLayout(first, lastDone->getLastLineOfPara());
    }
    // A list continued in its middle numbers the paragraphs after the new one on.
    if (!refused && lastDone != nullptr && (continuing == 0 || kind_ == kOutline)) {
        Renumber(engine_, lastDone, refused, &places);
    }
    if (refused || lastDone == nullptr) {
        if (lastDone != nullptr || refused) {
            rollback.restore(doc);
        }
        before.settle(caret, first);
        caret.show();
        return 0;
    }
    record.store();
    places.settle(caret, first);
    caret.show();
    return 1;
}

int ListCommand::remove()
{
    FennikDoc* doc = engine_.document;
    CCaret& caret = engine_.caret;
    CLine* first = nullptr;
    CLine* last = nullptr;
    if (!editable(first, last)) {
        return 0;
    }
    const bool selection = Selects(caret);
    bullet_edits::ListRollback rollback;
    if (!rollback.take(first)) {
        return 0;
    }
    ListPlaces places;
    places.keep(doc, caret);
    const ListPlaces before = places;
    ListRecord record(engine_, 1);
    caret.hide();
    const int fallbackDepth = kind_ == kBullet && !selection ? 0 : 1;
    CLine* lastDone = nullptr;
    bool outlineRemoved = false;
    for (CLine* p = first; p != nullptr; p = bullet_edits::NextParagraph(p)) {
        const CBullet* bullet = bullet_edits::BulletOf(doc, p);
        const bool taken =
            bullet != nullptr && (!selection || (kind_ == kBullet ? bullet->isBulletType() : bullet->isOutlineType()));
        if (taken) {
            outlineRemoved = outlineRemoved || bullet->isOutlineType();
            int at = 0;
            bullet_edits::LeadingMarks(p, at);
            places.replaceRun(doc, p, at, bullet_edits::TakeMarks(doc, p), 0);
            engine_.recoverParaAttr(p, bullet_edits::UsableDepth(p->bulletDepth(), fallbackDepth));
            p->setRestartsOutline(false);
            format_edits::MarkForLayout(p, p->getLastLineOfPara());
            lastDone = p;
        }
        if (p == last) {
            break;
        }
    }
    bool refused = false;
    if (lastDone != nullptr) {
        format_edits::MarkForLayout(first, lastDone->getLastLineOfPara());
    }
    if (lastDone != nullptr && outlineRemoved) {
        Renumber(engine_, lastDone, refused, &places);
    }
    if (refused || lastDone == nullptr) {
        if (refused) {
            rollback.restore(doc);
        }
        before.settle(caret, first);
        caret.show();
        return 0;
    }
    record.store();
    places.settle(caret, first);
    caret.show();
    return 1;
}

}  // namespace list_marks
