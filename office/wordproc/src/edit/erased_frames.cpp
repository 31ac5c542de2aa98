// Frames anchored in a deleted range: out of the document with their entries, back with them.
#include "erased_frames.h"

#include <memory>

#include "wordproc/char_pos.h"
#include "wordproc/char_set.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/run_around.h"
#include "wordproc/text_proc.h"
#include "copy_rules.h"
#include "paste_notes.h"

namespace {

CFrame* ErasedFrameOf(const FennikDoc* doc, const CCharSet* c)
{
    return c != nullptr && c->isAnchorLink() ? doc->frameList.getFrame(c->code) : nullptr;
}

// Each of the count entries from (line, index), over the following lines, as the range
// deletion takes them.
template <typename Visit>
void EachEntry(CLine* line, int index, int count, Visit visit)
{
    for (CLine* l = line; l != nullptr && count > 0; l = l->getNext(), index = 0) {
        for (int i = index; i < l->getCharNum() && count > 0; ++i, --count) {
            visit(l, i);
        }
    }
}

// The ids of the frames anchored in the frame's own text, at any depth (a group's members
// searched too); false when memory is short.
bool AddInnerFrames(FennikDoc* doc, CFrame* frame, BArray<uint16_t>& ids)
{
    if (frame->m_nType == CFrame::kGroup) {
        CFrameList* members = frame->getChildList();
        for (CFrame* m = members != nullptr ? members->getFirst() : nullptr; m != nullptr; m = members->getNext(m)) {
            if (!AddInnerFrames(doc, m, ids)) {
                return false;
            }
        }
        return true;
    }
    CLineList* lines = HoldsLines(frame->m_nType) ? frame->getLineList() : nullptr;
    for (CLine* l = lines != nullptr ? lines->getFirst() : nullptr; l != nullptr; l = lines->getNextInFrame(l)) {
        for (int i = 0; i < l->getCharNum(); ++i) {
            CFrame* inner = ErasedFrameOf(doc, l->getCharSet(i));
            if (inner != nullptr && (ids.Add(l->getCharSet(i)->code) == nullptr || !AddInnerFrames(doc, inner, ids))) {
                return false;
            }
        }
    }
    return true;
}

// The ids of the frames anchored in the text of the frames anchored in the range.
bool InnerFramesOf(FennikDoc* doc, CLine* line, int index, int count, BArray<uint16_t>& ids)
{
    bool made = true;
    EachEntry(line, index, count, [&](CLine* l, int i) {
        if (CFrame* frame = ErasedFrameOf(doc, l->getCharSet(i)); frame != nullptr && made) {
            made = AddInnerFrames(doc, frame, ids);
        }
    });
    return made;
}

}  // namespace

ErasedFrames::~ErasedFrames() { delete frames; }

int ErasedFrames::prepare(FennikDoc* doc, CLine* line, int index, int count, ErasedFrames*& made)
{
    made = nullptr;
    uint32_t anchored = 0;
    EachEntry(line, index, count,
              [&](CLine* l, int i) { anchored += ErasedFrameOf(doc, l->getCharSet(i)) != nullptr ? 1 : 0; });
    if (anchored == 0) {
        return 1;
    }
    std::unique_ptr<ErasedFrames> erased(new ErasedFrames());
    if (erased == nullptr || (erased->frames = new CFrameList()) == nullptr ||
        !InnerFramesOf(doc, line, index, count, erased->inner) ||
        erased->followers.resize(anchored + erased->inner.count()) == 0) {
        return 0;
    }
    made = erased.release();
    return 1;
}

int ErasedFrames::deleteUnrecorded(FennikDoc* doc, CLine* line, int index, int count, CCharSetArray* taken)
{
    ErasedFrames* erased = nullptr;
    if (prepare(doc, line, index, count, erased) == 0) {
        return 0;
    }
    CCharSetArray removed;
    CCharSetArray* into = taken != nullptr ? taken : &removed;
    const int deleted =
        CTextProc::deleteCharSet(doc, line, index, count, erased != nullptr || taken != nullptr ? into : nullptr);
    if (deleted != 0 && erased != nullptr) {
        erased->pull(doc, *into);
    }
    delete erased;
    return deleted;
}

int CTextProc::deleteCharSetAndFrames(FennikDoc* doc, CLine* line, int index, int count)
{
    return ErasedFrames::deleteUnrecorded(doc, line, index, count);
}

void ErasedFrames::takeOutCutShortPaste(FennikDoc* doc, const CCharPos& start, int count)
{
    CLocation back;
    if (start.getLocation(doc, back) != 0) {
        TakeOutEntriesWithNotes(doc, back.line, back.index, count);
        doc->cmdEngine.caret.update(back.line, back.index, CCaret::kCaret, 0, 0);
    }
}

void ErasedFrames::pull(FennikDoc* doc, const CCharSetArray& removed)
{
    if (frames == nullptr) {
        return;
    }
    const uint32_t room = followers.count();
    uint32_t made = 0;
    auto take = [&](CFrame* frame) {
        // Its follower as the list stands when it leaves, the ones before it gone already.
        const CFrame* next = doc->frameList.getNext(frame);
        *followers.at(made++) = next != nullptr ? next->anchorId() : 0;
        doc->cmdEngine.forgetFrame(frame, nullptr);
        if (frame->m_pPage != nullptr && frame->m_pPage->m_pRunAroundArray != nullptr) {
            frame->m_pPage->m_pRunAroundArray->remove(frame->m_nID);
        }
        doc->frameList.unLink(frame);
        frames->insertAtTail(frame);
    };
    for (int i = 0; i < removed.n() && made < room; ++i) {
        if (CFrame* frame = ErasedFrameOf(doc, removed.getCharSet(i)); frame != nullptr) {
            take(frame);
            frame->m_pAnchorLine = nullptr;
        }
    }
    for (uint32_t k = 0; k < inner.count() && made < room; ++k) {
        if (CFrame* frame = doc->frameList.getFrame(*inner.at(k)); frame != nullptr) {
            take(frame);
        }
    }
    followers.resize(made);
    CTextProc::resetAnchorPositionCache(doc);
}

void ErasedFrames::putBack(FennikDoc* doc, CLine* line, int index, int count)
{
    if (frames != nullptr) {
        // Last out first in: each one's follower is then back in the list already.
        for (uint32_t k = followers.count(); k > 0; --k) {
            CFrame* frame = frames->getLast();
            if (frame == nullptr) {
                break;
            }
            frames->unLink(frame);
            CFrame* follower = *followers.at(k - 1) != 0 ? doc->frameList.getFrame(*followers.at(k - 1)) : nullptr;
            if (follower != nullptr) {
                doc->frameList.insertBefore(follower, frame);
            } else {
                doc->frameList.insertAtTail(frame);
            }
            if (frame->wrapType() != 0 && frame->m_pPage != nullptr) {
                CTextProc::addOneRunAround(frame->m_pPage, frame);
            }
        }
        followers.resize(0);
    }
    EachEntry(line, index, count, [&](CLine* l, int i) {
        if (CFrame* frame = ErasedFrameOf(doc, l->getCharSet(i)); frame != nullptr) {
            frame->m_pAnchorLine = l;
            frame->m_nAnchorPos = static_cast<uint16_t>(i);
        }
    });
    CTextProc::resetAnchorPositionCache(doc);
}
