// Arabic shaping over the reordering's lists: contextual forms and lam-alef ligatures.
#include "model/bidi_arrange.h"
#include "model/bidi_lists.h"
#include "model/script_arabic.h"

namespace {

// An item with the head that holds it, for walking across heads in display order.
struct Cursor {
    BIDIHeadNode* head;
    BIDIItemNode* item;
};

Cursor DisplayLeft(Cursor at)
{
    if (at.item->prev != nullptr) {
        return {at.head, at.item->prev};
    }
    for (BIDIHeadNode* h = at.head->prev; h != nullptr; h = h->prev) {
        if (h->tail != nullptr) {
            return {h, h->tail};
        }
    }
    return {nullptr, nullptr};
}

Cursor DisplayRight(Cursor at)
{
    if (at.item->next != nullptr) {
        return {at.head, at.item->next};
    }
    for (BIDIHeadNode* h = at.head->next; h != nullptr; h = h->next) {
        if (h->items != nullptr) {
            return {h, h->items};
        }
    }
    return {nullptr, nullptr};
}

// The neighbour on one side, passing over one harakat, which does not break a join.
BIDIItemNode* NeighbourPastHarakat(Cursor at, Cursor (*step)(Cursor))
{
    Cursor n = step(at);
    if (n.item != nullptr && IsArabicHarakat(n.item->code)) {
        n = step(n);
    }
    return n.item;
}

BIDIHeadNode* LastHead(BIDIHeadNode* top)
{
    BIDIHeadNode* h = top;
    while (h != nullptr && h->next != nullptr) {
        h = h->next;
    }
    return h;
}

}  // namespace

void ChangeToDisplayArabicCodes(BIDIHeadNode* topHead)
{
    for (BIDIHeadNode* head = LastHead(topHead); head != nullptr; head = head->prev) {
        for (BIDIItemNode* item = head->tail; item != nullptr; item = item->prev) {
            if (GetCharIndex(item->code) < 0) {
                continue;
            }
            Cursor at{head, item};
            BIDIItemNode* following = NeighbourPastHarakat(at, DisplayLeft);
            BIDIItemNode* preceding = NeighbourPastHarakat(at, DisplayRight);
            int kind = kFormNone;
            item->display = GetArabicCodeToDisplay(item->code, preceding != nullptr ? preceding->code : 0,
                                                   following != nullptr ? following->code : 0, &kind);
            item->form = static_cast<int8_t>(kind);
            if (preceding != nullptr && preceding->code == kArabicLam && preceding->display != 0) {
                uint16_t ligature = GetLigature(item->code, preceding->form);
                if (ligature != 0) {
                    item->display = ligature;
                    preceding->display = 0;  // the lam is drawn inside the ligature
                }
            }
        }
    }
}

void SetChangedArabicCodes(BIDIHeadNode* topHead)
{
    for (BIDIHeadNode* head = topHead; head != nullptr; head = head->next) {
        for (BIDIItemNode* item = head->items; item != nullptr; item = item->next) {
            item->code = item->display;
        }
    }
}

