// The node lists of the right-to-left reordering: one item node per character and one head
// node per segment of equal class, held in two pools inside one scratch block of the heap
// that every reordering reuses (grown when too small, never shrunk).
#pragma once

#include <cstddef>
#include <cstdint>

struct BIDIItemNode {
    int16_t used;
    uint16_t code;  // the character, later its display form
    int16_t mark;   // the character's search mark
    BIDIItemNode* prev;
    BIDIItemNode* next;
    uint16_t display;  // the shaped code
    int8_t form;       // the contextual form the letter took (ArabicFormKind)
};

struct BIDIHeadNode {
    BIDIHeadNode* prev;  // neighbouring heads in display order
    BIDIHeadNode* next;
    BIDIItemNode* items;
    BIDIItemNode* tail;
    const void* key;  // the text run or string of the segment; null: the entry is free
    uint32_t classType;
};

// Forgets the scratch block without freeing it (the heap it lived in is gone).
void InitBidiMemBlock();

// The two pools of one reordering, sized for a number of characters. Every taking of a
// node is bounded by the pool's count: a pool that runs out answers null.
class BidiLists {
public:
    // Takes and clears the scratch block for n characters; false when it cannot be had.
    bool Reset(uint32_t n);

    BIDIItemNode* GetNewItemNode(uint16_t code, int16_t mark);
    // Items are handed out in the order asked for, one per character walked: an item's
    // place in the pool is its character's place in the text.
    uint32_t ItemIndex(const BIDIItemNode* item) const { return static_cast<uint32_t>(item - items_); }
    static void MoveToTopNode(BIDIHeadNode* head, BIDIItemNode* item);
    static void MoveToTailNode(BIDIHeadNode* head, BIDIItemNode* item);
    static BIDIItemNode* GetTailNode(const BIDIHeadNode* head) { return head->tail; }

    BIDIHeadNode* GetTopHead() const { return top_; }
    BIDIHeadNode* GetLastHead() const { return last_; }
    static BIDIHeadNode* GetBlockTopHead(BIDIHeadNode* head);
    BIDIHeadNode* GetNewHead(BIDIHeadNode* head, const void* key);
    void MoveToBlockTopHead(BIDIHeadNode* head);
    void MoveToBlockTopHeadInBound(BIDIHeadNode* bound, BIDIHeadNode* head) { MoveToPrevHead(bound, head); }
    void MoveToPrevHead(BIDIHeadNode* before, BIDIHeadNode* head);
    void MoveToNextHead(BIDIHeadNode* after, BIDIHeadNode* head);
    BIDIHeadNode* MoveToTailHead(BIDIHeadNode* head) const;
    // head itself when its class and key are these; else a new head of the class, put at
    // the top of its block when the class changes or is right-to-left, else after head.
    BIDIHeadNode* GetNewHeadByCode(BIDIHeadNode* head, const void* key, uint32_t classType);
    // The same inside a segment whose first head is bound: a head that goes to the top goes
    // before bound and is the segment's first head from then on.
    BIDIHeadNode* GetNewHeadByCodeInBound(BIDIHeadNode*& bound, BIDIHeadNode* head, const void* key,
                                          uint32_t classType);

    // Pool sizes for n characters (every character may start a head of its own).
    static uint32_t PoolCount(uint32_t n) { return n + 16; }

private:
    static constexpr uint32_t kRightToLeftClass = 1;

    void Unlink(BIDIHeadNode* head);
    // head itself, or a new head of the class; toTop when it must go to the top of its
    // block (its class changed or is right-to-left), else it was put after head.
    BIDIHeadNode* NewHeadOfClass(BIDIHeadNode* head, const void* key, uint32_t classType, bool& toTop);

    BIDIHeadNode* heads_ = nullptr;
    BIDIItemNode* items_ = nullptr;
    uint32_t poolCount_ = 0;
    uint32_t headsTaken_ = 0;
    uint32_t itemsTaken_ = 0;
    BIDIHeadNode* top_ = nullptr;
    BIDIHeadNode* last_ = nullptr;
};

namespace bidi_testing {
// The scratch block's size in bytes, and whether it is held (for the tests of its upkeep).
size_t ScratchBlockSize();
}  // namespace bidi_testing
