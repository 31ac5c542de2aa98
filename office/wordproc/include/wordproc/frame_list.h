// Rings of frames: a page's basic and special frames, the document's anchored objects, a
// group's children (stacking order, back to front); and the set of selected frames.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "ebase/brect.h"
#include "wordproc/frame.h"
#include "wordproc/pool_object.h"

class CDataTransfer;
class CPage;
class FennikDoc;

class CFrameList : public WpPoolObject {
public:
    CFrameList();
    virtual ~CFrameList();
    CFrameList(const CFrameList&) = delete;
    CFrameList& operator=(const CFrameList&) = delete;

    void insertAtHead(CFrame* frame);
    void insertAtTail(CFrame* frame, int32_t order = -99999);
    void insertAfter(CFrame* position, CFrame* frame);
    void insertBefore(CFrame* position, CFrame* frame);
    void insertAtHead(CFrameList* list);
    void insertAtTail(CFrameList* list);
    void unLink(CFrame* frame);
    void remove(CFrame* frame);
    void removeAll();

    CFrame* getFirst() const;
    CFrame* getLast() const;
    CFrame* getNext(const CFrame* frame) const;
    CFrame* getPrev(const CFrame* frame) const;
    int count() const;
    bool isEmpty() const { return getFirst() == nullptr; }
    // The frame whose 16-bit id is `id`, here or in a group's children, depth first.
    CFrame* getFrame(uint16_t id) const;
    void setPage(CPage* page, int mode);
    void getFrameListRect(BRect& rect) const;
    // Whether the frames give something to transfer (copy_frame_set.cpp): `mode` bit 1
    // counts text frames holding a character of text, bit 2 frames that are no text frame.
    bool hasText(int mode) const;

    CFrame* m_pHead;
    CPage* m_pPage = nullptr;

private:
    void Link(CFrame* after, CFrame* frame);
    void Listed(CFrame* frame) const;
    void Unlisted(CFrame* frame) const;
    CFrame* Found(uint16_t id) const;
    CFrame* Searched(uint16_t id) const;
    CFrame sentinel;
    // The frames of this ring (not a group's children) by the id they had when found: a
    // frame leaves it as it leaves the ring, and an entry whose frame now has another id is
    // dropped when met, so that a layout's lookup of each anchor does not walk the ring.
    mutable std::unordered_map<uint16_t, CFrame*> listed_;
    // For the insert by stacking order: the frames each of whose order is above every one
    // before it in the ring, with those orders, as the last such insert left them; only
    // while the ring has had no other change (`changes_` at `recordsAt_`).
    struct Record {
        int32_t order;
        CFrame* frame;
    };
    void Records();
    std::vector<Record> records_;
    uint64_t changes_ = 0;
    uint64_t recordsAt_ = ~uint64_t{0};
};

struct CElement : WpPoolObject {
    CFrame* frame = nullptr;
    CElement* prev = this;
    CElement* next = this;
};

class CFrameSet : public WpPoolObject {
public:
    CFrameSet();
    virtual ~CFrameSet();
    CFrameSet(const CFrameSet&) = delete;
    CFrameSet& operator=(const CFrameSet& other);

    void insertBefore(CElement* element, CElement* added);
    void insertAfter(CElement* element, CElement* added);
    void insertAtHead(CElement* element) { insertAfter(m_pHead, element); }
    void insertAtTail(CElement* element) { insertBefore(m_pHead, element); }
    void unlink(CElement* element);
    // 1, or 0 for a null frame or when memory is short.
    int insertAtHead(CFrame* frame);
    int insertAtTail(CFrame* frame);
    CElement* getFirst() const { return m_pHead->next != m_pHead ? m_pHead->next : nullptr; }
    CElement* getLast() const { return m_pHead->prev != m_pHead ? m_pHead->prev : nullptr; }
    CElement* getNext(const CElement* e) const { return e->next != m_pHead ? e->next : nullptr; }
    CElement* getPrev(const CElement* e) const { return e->prev != m_pHead ? e->prev : nullptr; }
    CFrame* getFirstFrame() const { return getFirst() != nullptr ? getFirst()->frame : nullptr; }
    int count() const;
    // Deletes the elements; with the flag also their frames.
    void removeAll(int deleteFrames);
    // The nearest later (earlier) frame of the list, on the frame's page, whose rectangle
    // overlaps the frame's; null when none (frame_overlaps.cpp).
    CFrame* chkOverlapNextFrame(const CFrameList* list, const CFrame* frame) const;
    CFrame* chkOverlapPrevFrame(const CFrameList* list, const CFrame* frame) const;
    // A transfer copy of every selected frame appended to `list`, in selection order; 0
    // when memory fails or a frame cannot be copied (the list then as it was).
    int copy2FrameList(FennikDoc* doc, CFrameList* list, CDataTransfer* transfer) const;
    // The frames, made apart from any list, become the members of one group frame of the
    // document around them, in their order, and the set is emptied; null when it holds none
    // or no frame id is left (the frames then stay in the set). The group is the caller's to
    // place.
    CFrame* makeGroupFrame(FennikDoc* doc);
    // The group of the frames, moved by `shift` twips with its members, floating on the first
    // one's page at the frame list's z-order place `zOrder` (-99999 at the tail); null when
    // not made.
    CFrame* doGroup(FennikDoc* doc, int32_t zOrder, const BPoint& shift);

    // changeFrameAttr's kinds.
    enum FrameAttribute : int { kFlip = 1, kMirror = 2, kLineWidth = 6, kFillColour = 7, kLineColour = 8 };
    // The frame flipped or mirrored (refused, 0, for a locked frame), or given the fill colour,
    // line colour (-1: no line) or line width in twips (frame_set_attributes.cpp): a drawing
    // object's own pen and brush, a text frame's outline shape, made as a plain rectangle when
    // it has none. 1 changed, 0 for other kinds and frames or when memory is short.
    static int changeFrameAttr(CFrame* frame, int kind, int32_t value);
    static int fillColorChange(CFrame* frame, uint32_t colour);
    static int lineColorChange(CFrame* frame, uint32_t colour);
    static int lineWidthChange(CFrame* frame, int32_t width);

    CElement* m_pHead;

private:
    CElement sentinel;
};
